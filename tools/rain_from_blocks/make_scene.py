#!/usr/bin/env python3
"""Writes the Rain From Blocks scene (assets/scenes/rain_from_blocks.json) and its templates.

The arena is a square of floor cubes (the columns) under a parent scaled down in height, so that
each block, two scale units smaller than the column top it lands on, is a slab a little lower and
narrower than the one below: the stacks grow into stepped towers that bots and the player climb.
Run it from anywhere: python3 tools/rain_from_blocks/make_scene.py
"""
import os
import sys
from functools import partial

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import scene_kit  # noqa: E402
from scene_kit import (SAFE, box, canvas as screen_canvas, coin_flight, image, label, matchmaking_screen,  # noqa: E402
                       merge_build_entry, merge_materials, rect, rgba, sounds, ui, wall, wearing_stored_skin, write)

COLS = 4            # columns across and along
PITCH = 10.0        # column spacing = floor cube width
FLOOR_SCALE = [40.0, 20.0, 40.0]   # floor cube local scale (world 10 x 1 x 10 under the arena)
ARENA_SCALE = [0.25, 0.05, 0.25]   # the arena parent: each level is half a unit narrower and 0.1 lower
HALF = COLS * PITCH / 2.0
PODIUM_Z = HALF + 45.0

BLOCK_COLORS = {"Red": "#F0433A", "Blue": "#3A7BFF", "Yellow": "#FFD23F", "Green": "#3CCB5A",
                "Purple": "#A24DF5", "Orange": "#FF8A1F"}
FLOOR_A = "#CDEFFF"
FLOOR_B = "#78C4FA"


def lighter(hexstr, t=0.35):
    return [round(v + (1 - v) * t, 4) for v in rgba(hexstr)[:3]] + [1.0]


# A click on the round's manager.
call = partial(scene_kit.call, "GameManager", "GameManagerRainingBlocks")

# The end panel's row of pill buttons, anchored to the bottom of its card.
button = partial(scene_kit.button, amin=(0.5, 0), amax=(0.5, 0), font=32, icon_at=(40, 44),
                 caption_at=((30, 0), (-76, -12)))


def end_panel(name, title, title_color, icon, card_color, again_name):
    """A light dimming with a card along the bottom (the line-up shows above it): title ribbon,
    icon and coin totals, and a row of three buttons. The restart button gets its click from the
    round manager at start-up."""
    return ui(name, rect((0, 0), (1, 1)), [image([0.05, 0.05, 0.15, 0.2], "Square")], [
        ui("Card", rect((0.5, 0), (0.5, 0), (0, 0), (660, 300), (0.5, 0)), [image(card_color, "Panel"), SAFE], [
            ui("Ribbon", rect((0.5, 1), (0.5, 1), (0, -14), (500, 90), (0.5, 1)), [image(title_color, "Pill")],
               [label("Title", title, 54, sz=(-40, -16))]),
            ui("Icon", rect((0.5, 1), (0.5, 1), (-240, -160), (70, 70)), [image("#FFD23F", icon)]),
            label("TotalCoins", "Total Coins: 0", 30, (0.5, 1), (0.5, 1), (40, -138), (440, 40)),
            label("CollectedCoins", "Collected Coins: 0", 26, (0.5, 1), (0.5, 1), (40, -180), (440, 34), "#FFF3B0"),
            button(again_name, "Play Again", "#2FCC4A", "Restart", (-215, 60), (200, 80), None),
            button("HubButton", "Hub", "#2E6BFF", "Home", (0, 60), (200, 80), [call("LoadSceneByIndex", 1)]),
            button("SkipButton", "Skip", "#FF8A1F", "Skip", (215, 60), (200, 80), [call("SkipLevel")]),
        ]),
    ], active=False)


def canvas():
    hearts = ui("HeartCard", rect((0, 1), (0, 1), (0, 0), (220, 84), (0, 1)),
                [image([0.18, 0.2, 0.45, 0.9], "Pill")],
                [ui("Heart%d" % (i + 1), rect((0, 0.5), (0, 0.5), (48 + 62 * i, 0), (56, 56)),
                    [image("#FF4F6A", "Heart")]) for i in range(3)])
    alive = ui("AliveCard", rect((0, 1), (0, 1), (0, -94), (220, 70), (0, 1)),
               [image([0.93, 0.3, 0.25, 1.0], "Pill")],
               [label("AliveText", "Alive: 21/21", 32, sz=(-30, -10))])
    controls = ui("Controls", rect((0, 0), (1, 1)), [], [
        ui("Joystick", rect((0, 0), (0, 0), (0, 0), (250, 250), (0, 0)), [{"type": "TouchJoystick"}]),
        ui("JumpButton", rect((1, 0), (1, 0), (-10, 10), (160, 160), (1, 0)),
           [image([1.0, 0.55, 0.12, 0.9], "Circle", raycast=True), {"type": "TouchButton", "buttonName": "Jump"}],
           [label("Label", "JUMP", 38, sz=(-40, -40))]),
    ])
    # The controls belong to play: they go with the head-up display when the round ends.
    play = ui("GamePlayPanel", rect((0, 0), (1, 1)), [SAFE], [hearts, alive, controls], active=False)
    coin_bar = ui("CoinBar", rect((1, 1), (1, 1), (0, 0), (250, 84), (1, 1)), [image([0.18, 0.2, 0.45, 0.9], "Pill"), SAFE], [
        ui("CoinIcon", rect((0, 0.5), (0, 0.5), (44, 0), (56, 56)), [image("#FFD23F", "Coin")]),
        label("CoinText", "Coins: 0", 34, pos=(36, 0), sz=(-96, -12)),
    ])
    lobby = ui("LobbyPanel", rect((0.5, 1), (0.5, 1), (0, -100), (600, 160), (0.5, 1)),
               [image([0.18, 0.2, 0.45, 0.92], "Panel"), SAFE], [
        label("Title", "Waiting for players...", 42, (0, 1), (1, 1), (0, -45), (-40, 60)),
        label("NpcCounter", "Player Joined: 0/20", 38, (0, 0), (1, 0), (0, 48), (-40, 54), "#FFE02E"),
    ])
    countdown = ui("CountdownPanel", rect((0.5, 0.5), (0.5, 0.5), (0, 60), (560, 140)),
                   [image([0.93, 0.17, 0.17, 0.9], "Pill"), SAFE], [
        label("StartTimer", "Starting in: 5s", 60, sz=(-60, -20)),
    ], active=False)
    flash = ui("HitFlash", rect((0, 0), (1, 1)), [image([0.95, 0.1, 0.15, 0.0], "Square"),
                                                  {"type": "LifeLostFlash", "peakAlpha": 0.45, "fadeTime": 0.6}])
    return screen_canvas([flash, play, coin_bar, lobby, countdown,
                          end_panel("GameOverPanel", "Crushed!", "#EE2B2B", "HeartEmpty", [0.25, 0.2, 0.5, 0.97],
                                    "RestartButton"),
                          end_panel("WinPanel", "You Win!", "#2FCC4A", "Trophy", [0.2, 0.35, 0.7, 0.97],
                                    "PlayAgainButton"),
                          coin_flight()], order=None)


def columns():
    out = []
    for r in range(COLS):
        for c in range(COLS):
            x = (c - (COLS - 1) / 2.0) * PITCH
            z = (r - (COLS - 1) / 2.0) * PITCH
            mat = "RB_FloorA" if (r + c) % 2 == 0 else "RB_FloorB"
            out.append({"name": "Column_%d_%d" % (r, c), "position": [x / ARENA_SCALE[0], -FLOOR_SCALE[1] / 2.0, z / ARENA_SCALE[2]],
                        "scale": FLOOR_SCALE, "static": True,
                        "components": [{"type": "MeshRenderer", "mesh": "Cube", "materials": [mat]},
                                       {"type": "BoxCollider"}]})
    return out


def podium():
    # The line-up of display bots behind the arena, seen by the end camera.
    steps = [(-4.5, 1.2, "RB_PodiumB"), (-1.5, 2.0, "RB_PodiumA"), (1.5, 1.6, "RB_PodiumC"), (4.5, 0.8, "RB_PodiumD")]
    children = [box("Base", [0, -0.5, 0], [14, 1, 5], "RB_PodiumBase", collider=False)]
    points = []
    for i, (x, h, mat) in enumerate(steps):
        children.append(box("Step%d" % (i + 1), [x, h / 2.0, 0], [2.6, h, 2.6], mat, collider=False))
        children.append({"name": "Spot%d" % (i + 1), "position": [x, h, 0], "rotation": [0, 180, 0]})
        points.append("Podium/Spot%d" % (i + 1))
    children.append({"name": "LineUp", "components": [{
        "type": "NPCSpawner", "npcPrefabs": [{"template": "RBDisplayBot%d" % i} for i in (1, 2, 3)],
        "spawnPoints": points, "minPosition": 1, "maxPosition": 100000}]})
    for i, col in enumerate(["#FF4F8B", "#FFE02E", "#2FCC4A", "#3A7BFF", "#A24DF5"]):
        x = -7 + i * 3.5
        children.append(box("Balloon%d" % i, [x, 5.5 + (i % 2), 2.5], [1.2, 1.5, 1.2], col, collider=False, mesh="Sphere"))
    return {"name": "Podium", "position": [0, 0, PODIUM_Z], "children": children}


def decorations():
    out = []
    # A bright frame around the arena (drawn only) and invisible walls that keep everyone on it.
    t = 1.0
    out.append(box("FrameN", [0, -0.3, HALF + t / 2], [2 * HALF + 2 * t, 1.0, t], "RB_Frame", collider=False))
    out.append(box("FrameS", [0, -0.3, -HALF - t / 2], [2 * HALF + 2 * t, 1.0, t], "RB_Frame", collider=False))
    out.append(box("FrameE", [HALF + t / 2, -0.3, 0], [t, 1.0, 2 * HALF], "RB_Frame", collider=False))
    out.append(box("FrameW", [-HALF - t / 2, -0.3, 0], [t, 1.0, 2 * HALF], "RB_Frame", collider=False))
    out.append(wall("WallN", [0, 8, HALF + 0.5], [2 * HALF + 2, 20, 1]))
    out.append(wall("WallS", [0, 8, -HALF - 0.5], [2 * HALF + 2, 20, 1]))
    out.append(wall("WallE", [HALF + 0.5, 8, 0], [1, 20, 2 * HALF + 2]))
    out.append(wall("WallW", [-HALF - 0.5, 8, 0], [1, 20, 2 * HALF + 2]))
    out.append(box("Sea", [0, -8, 0], [400, 1, 400], "RB_Sea", collider=False))
    out.append(box("Pillar", [0, -4.5, 0], [2 * HALF - 4, 7, 2 * HALF - 4], "RB_Pillar", collider=False))
    bright = list(BLOCK_COLORS.values())
    for i in range(8):
        side = -1 if i % 2 == 0 else 1
        z = -HALF + 6 + (i // 2) * 12
        out.append(box("Balloon%d" % i, [side * (HALF + 5 + (i % 3)), 4 + (i % 3), z], [1.6, 2.0, 1.6],
                       bright[i % len(bright)], collider=False, mesh="Sphere"))
    return out


def scene():
    floor = columns()
    column_paths = ["Arena/" + c["name"] for c in floor]
    objects = [
        {"name": "GameManager", "components": [{
            "type": "GameManagerRainingBlocks",
            "existingBlocks": column_paths,
            "Coins": [],
            "blockPrefabs": [{"template": "RBBlock" + c} for c in BLOCK_COLORS],
            "gameOverPanel": "Canvas/GameOverPanel", "gamePlayPanel": "Canvas/GamePlayPanel",
            "lobbyPanel": "Canvas/LobbyPanel", "gameWinPanel": "Canvas/WinPanel",
            "npcCounterText": "Canvas/LobbyPanel/NpcCounter",
            "npcCounterInGame": "Canvas/GamePlayPanel/AliveCard/AliveText",
            "StartTimer": "Canvas/CountdownPanel/StartTimer",
            "coinText": "Canvas/CoinBar/CoinText",
            "coinPrefab": {"template": "RBCoin"},
            "restartButton": "Canvas/GameOverPanel/Card/RestartButton",
            "startNewGameButton": "Canvas/WinPanel/Card/PlayAgainButton",
            "heartImages": ["Canvas/GamePlayPanel/HeartCard/Heart%d" % i for i in (1, 2, 3)],
            "fullHeartSprite": "Heart", "dullHeartSprite": "HeartEmpty",
            "npcPrefabs": [{"template": "RBBot%d" % i} for i in (1, 2, 3)],
            "PlayerCam": "PlayerCamera", "WinCam": "WinCamera",
            "CoinsParticle": "Canvas/CoinFlight",
            "player": "Player",
            "navMeshSurface": "Navigation",
            "coinText1": "Canvas/GameOverPanel/Card/TotalCoins", "coinText2": "Canvas/WinPanel/Card/TotalCoins",
            "CurrentCount": "Canvas/GameOverPanel/Card/CollectedCoins",
            "CurrentCount1": "Canvas/WinPanel/Card/CollectedCoins"}]},
        sounds("Music_RainFromBlocks"),
        {"name": "Sun", "rotation": [55, -35, 0], "components": [{
            "type": "Light", "intensity": 1.0, "color": rgba("#FFF4E0")}]},
        {"name": "Lighting", "components": [{
            "type": "RenderSettings", "skyTop": rgba("#4A7BFF"), "skyHorizon": rgba("#FFD6F0"),
            "skyGround": rgba("#7FC8FF"), "fog": True, "fogColor": rgba("#E8DFFF"), "fogStart": 70, "fogEnd": 200,
            "shadowGroundY": 0}]},
        {"name": "PlayerCamera", "tag": "MainCamera", "position": [0, 15, -14], "rotation": [48, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 55, "farClipPlane": 400},
                        {"type": "FollowCamera", "target": "Player", "offset": [0, 17.0, -13.0],
                         "lookOffset": [0, 0, 3], "smoothTime": 0.15}]},
        {"name": "WinCamera", "tag": "MainCamera", "active": False, "position": [0, 3.3, PODIUM_Z - 12.5],
         "rotation": [14, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 50, "farClipPlane": 400}]},
        wearing_stored_skin({"name": "Player", "tag": "Player", "layer": "Player", "position": [0, 1.0, -3.0],
         "components": [
             {"type": "Rigidbody", "mass": 1, "interpolation": "Interpolate"},
             {"type": "CapsuleCollider", "radius": 0.4, "height": 2.0},
             {"type": "ThirdPersonController", "moveSpeed": 6.5, "sprintSpeed": 6.5, "jumpHeight": 1.6},
             {"type": "ThirdPersonInput"},
             {"type": "PlayerCollisionHandler", "isPlayer": True},
             {"type": "Animator", "controller": "Bot"},
             {"type": "CharacterRenderer", "skin": 0, "number": 1, "footOffset": 1.0},
             {"type": "CFPlayerAnimation"}]}),
        {"name": "Navigation", "components": [{"type": "NavMeshSurface", "agentRadius": 0.55, "agentHeight": 2.0,
                                               "stepHeight": 1.05, "cellSize": 0.4}]},
        {"name": "Arena", "scale": ARENA_SCALE, "static": True, "children": floor},
        podium(),
    ]
    objects += decorations()
    objects.append(canvas())
    objects.append(matchmaking_screen(wait_time=4, max_players=20))
    return {"name": "RainFromBlocks", "objects": objects}


def block(color):
    return {"name": "RBBlock" + color,
            "comment": "A raining block: deadly while it falls, then a step of the stack it lands on.",
            "components": [{"type": "MeshRenderer", "mesh": "Cube", "materials": ["RB_Block" + color]},
                           {"type": "BoxCollider"},
                           {"type": "Rigidbody", "mass": 4, "interpolation": "Interpolate",
                            "constraints": ["FreezeRotation"]},
                           {"type": "CubeColor", "spritePrefab": {"template": "RBMarker"},
                            "smoothMoveDuration": 1.0, "spriteScaleDuration": 0.5}],
            "children": [{"name": "Top", "position": [0, 0.5, 0], "scale": [0.94, 0.06, 0.94],
                          "components": [{"type": "MeshRenderer", "mesh": "Cube", "materials": ["RB_BlockTop" + color]}]}]}


def marker():
    # Spawned on the top of the column a block is heading for; grows from a dot to the block's footprint.
    return {"name": "RBMarker", "position": [0, 0.52, 0], "children": [
        {"name": "Shadow", "scale": [196, 4, 196],
         "components": [{"type": "MeshRenderer", "mesh": "Cube", "materials": ["RB_Shadow"]}]},
        {"name": "Target", "position": [0, 4, 0], "scale": [120, 4, 120],
         "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "materials": ["RB_Target"]}]},
        {"name": "Bullseye", "position": [0, 7, 0], "scale": [50, 4, 50],
         "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "materials": ["RB_TargetInner"]}]},
    ]}


def coin():
    return {"name": "RBCoin", "tag": "Coin", "layer": "NoNav",
            "comment": "Scaled down inside its block; RainCoin keeps the picture and the pick-up volume a fixed size.",
            "components": [{"type": "BoxCollider", "isTrigger": True},
                           {"type": "RainCoin", "size": 1.4, "hover": 1.0, "spinSpeed": 150}],
            "children": [{"name": "Spin", "children": [
                {"name": "Disc", "rotation": [90, 0, 0], "scale": [1.0, 0.12, 1.0],
                 "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "materials": ["RB_Coin"]}]},
                {"name": "Face", "rotation": [90, 0, 0], "scale": [0.66, 0.14, 0.66],
                 "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "materials": ["RB_CoinFace"]}]}]}]}


def bot(i, skin, number):
    return {"name": "RBBot%d" % i,
            "comment": "A Rain From Blocks bot: climbs towards the highest reachable point, dodges blocks now and then.",
            "components": [
                {"type": "NavMeshAgent", "radius": 0.55, "height": 2, "baseOffset": 1.0, "speed": 3.5,
                 "angularSpeed": 360, "acceleration": 20},
                {"type": "Rigidbody", "mass": 1, "constraints": ["FreezeRotation"], "interpolation": "Interpolate"},
                {"type": "CapsuleCollider", "radius": 0.4, "height": 2.0},
                {"type": "Animator", "controller": "Bot"},
                {"type": "NPCNavigation"},
                {"type": "CharacterRenderer", "skin": skin, "number": number, "footOffset": 1.0}]}


def display_bot(i, skin, number):
    name = "RBDisplayBot%d" % i
    label = {"type": "WorldLabel", "text": "", "worldHeight": 0.3, "color": [1.0, 1.0, 1.0, 1.0],
             "outlineColor": [0.1, 0.1, 0.2, 0.9], "faceCamera": False}
    rank = dict(label, worldHeight=0.5, color=rgba("#FFD23F"))
    return {"name": name, "comment": "A bot of the end line-up: stands and poses under its rank.",
            "components": [{"type": "Animator", "controller": "Bot"},
                           {"type": "CharacterRenderer", "skin": skin, "number": number}],
            "children": [
                {"name": "Info", "position": [0, 2.45, 0],
                 "components": [label, {"type": "NPCInfo", "positionText": name + "/Rank",
                                        "playerNumberText": name + "/Info", "AssignPosition": False}]},
                {"name": "Rank", "position": [0, 2.95, 0], "components": [rank]}]}


def materials():
    m = {"RB_Block" + c: {"color": rgba(h)} for c, h in BLOCK_COLORS.items()}
    m.update({"RB_BlockTop" + c: {"color": lighter(h)} for c, h in BLOCK_COLORS.items()})
    m.update({
        "RB_FloorA": {"color": rgba(FLOOR_A)},
        "RB_FloorB": {"color": rgba(FLOOR_B)},
        "RB_Frame": {"color": rgba("#FF4F8B")},
        "RB_Pillar": {"color": rgba("#6A5ACD")},
        "RB_Sea": {"color": rgba("#3B6FE0"), "texture": "Water"},
        "RB_Shadow": {"color": [0.05, 0.02, 0.15, 0.38], "renderQueue": 3000,
                      "ints": {"_SrcBlend": 5, "_DstBlend": 10, "_ZWrite": 0}, "unlit": True},
        "RB_Target": {"color": rgba("#FF2E4C", 0.8), "renderQueue": 3001,
                      "ints": {"_SrcBlend": 5, "_DstBlend": 10, "_ZWrite": 0}, "unlit": True},
        "RB_TargetInner": {"color": rgba("#FFF3B0", 0.9), "renderQueue": 3002,
                           "ints": {"_SrcBlend": 5, "_DstBlend": 10, "_ZWrite": 0}, "unlit": True},
        "RB_Coin": {"color": rgba("#FFFFFF"), "texture": "Stripes", "textureTint": rgba("#FFC61A"),
                    "emission": rgba("#6B4A00")},
        "RB_CoinFace": {"color": rgba("#FFFFFF"), "texture": "Checker", "textureTint": rgba("#FFE36A"),
                        "emission": rgba("#7A5800")},
        "RB_PodiumA": {"color": rgba("#FFD23F")},
        "RB_PodiumB": {"color": rgba("#C9D3E0")},
        "RB_PodiumC": {"color": rgba("#E39A5B")},
        "RB_PodiumD": {"color": rgba("#8FE3FF")},
        "RB_PodiumBase": {"color": rgba("#FFFFFF")},
    })
    return m


if __name__ == "__main__":
    write("assets/scenes/rain_from_blocks.json", scene())
    for c in BLOCK_COLORS:
        write("assets/templates/RBBlock%s.json" % c, block(c))
    write("assets/templates/RBMarker.json", marker())
    write("assets/templates/RBCoin.json", coin())
    for i, (skin, number) in enumerate([(1, 11), (3, 23), (5, 37)], start=1):
        write("assets/templates/RBBot%d.json" % i, bot(i, skin, number))
    for i, (skin, number) in enumerate([(2, 4), (4, 8), (7, 15)], start=1):
        write("assets/templates/RBDisplayBot%d.json" % i, display_bot(i, skin, number))
    merge_materials(materials())
    merge_build_entry(3, "RainFromBlocks", "rain_from_blocks.json")
