#!/usr/bin/env python3
"""Writes the Falling Plates scene (assets/scenes/falling_plates.json), its coin and bot templates,
its materials (merged into assets/materials.json) and its build-table entry (index 5).

The arena is a tower of three floating layers of plates over a water floor that ends the round.
Each layer is a grid of plates in four groups (the bots hop within the group they stand on);
every group has its own bright colour, and every other plate is laid upside down (it looks the
same; its coin is placed the other way up). The layout is fixed, so this tool writes the same
files every time. Run it from anywhere: python3 tools/falling_plates/make_scene.py
"""
import math
import os
import sys
from functools import partial

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import scene_kit  # noqa: E402
from scene_kit import (SAFE, canvas as screen_canvas, coin_flight, image, label, matchmaking_screen,  # noqa: E402
                       merge_build_entry, merge_materials, rect, rgba, sounds, text, ui, visual, wearing_stored_skin,
                       write)

GRID = 8            # plates across and along each layer
PITCH = 3.0         # plate spacing
PLATE = 2.9         # collider width (a thin gap, so a dropping plate slides past its neighbours)
THICK = 0.5         # plate height
LAYER_Y = [0.0, -7.0, -14.0]
FLOOR_Y = -22.0
BOTS = 7
START = (1.5, 1.3, 1.5)   # on a plate next to the top layer's centre

# Group colours per layer (layer 1 first), bright and clearly told apart.
GROUP_COLORS = [
    ["#FF5FA2", "#2ED3F0", "#FFD23F", "#43D96B"],
    ["#FF8A1F", "#3F7BFF", "#A259FF", "#FF4F4F"],
    ["#00C9A7", "#FF6FD8", "#B8E62E", "#FFB020"],
]
GROUP_NAMES = ["NorthWest", "NorthEast", "SouthWest", "SouthEast"]
BOT_SKINS = [  # template, skin, number, speed, pause after a hop
    ("FPBot1", 1, 7, 3.2, 1.0),
    ("FPBot2", 2, 12, 3.0, 1.4),
    ("FPBot3", 3, 23, 3.4, 0.8),
    ("FPBot4", 5, 31, 3.6, 1.2),
]

# A click on the round's manager.
call = partial(scene_kit.call, "GameManager", "GameManagerFallingBlocks")

# The end panels' pill buttons: a 52-unit icon and the caption right of it.
button = partial(scene_kit.button, icon_at=(48, 52), caption_at=((40, 0), (-96, 0)))


def end_panel(name, title, title_color, icon, icon_color, card_color, subtitle):
    # Restart is bound by the round manager itself (its restart buttons); hub and skip by the scene.
    return ui(name, rect((0, 0), (1, 1)), [image([0.05, 0.05, 0.15, 0.55], "Square", raycast=True)], [
        ui("Card", rect((0.5, 0.5), (0.5, 0.5), (0, -10), (620, 640)), [image(card_color, "Panel")], [
            ui("Ribbon", rect((0.5, 1), (0.5, 1), (0, -10), (520, 110)), [image(title_color, "Pill")],
               [label("Title", title, 60)]),
            ui("Icon", rect((0.5, 1), (0.5, 1), (0, -190), (130, 130)), [image(icon_color, icon)]),
            label("Subtitle", subtitle, 28, (0.5, 1), (0.5, 1), (0, -278), (560, 36), "#DDE6FF"),
            label("TotalCoins", "Total Coins: 0", 34, (0.5, 1), (0.5, 1), (0, -322), (560, 44)),
            label("CollectedCoins", "Collected Coins: 0", 30, (0.5, 1), (0.5, 1), (0, -364), (560, 40), "#FFF3B0"),
            button("RestartButton", "Restart", "#2FCC4A", "Restart", (-150, -160), (270, 90), []),
            button("HubButton", "Hub", "#2E6BFF", "Home", (150, -160), (270, 90), [call("LoadSceneByIndex", 1)]),
            button("SkipButton", "Skip Level", "#FF8A1F", "Skip", (0, -262), (360, 80), [call("SkipLevel")]),
        ]),
    ], active=False)


def canvas():
    # The joystick and the jump button are part of play: they go with the gameplay panel, so the
    # end panels show alone.
    controls = ui("Controls", rect((0, 0), (1, 1)), [SAFE], [
        ui("Joystick", rect((0, 0), (0, 0), (166, 166), (260, 260)), [{"type": "TouchJoystick"}]),
        ui("JumpButton", rect((1, 0), (1, 0), (-146, 146), (170, 170)),
           [image([1.0, 0.55, 0.12, 0.9], "Circle", raycast=True), {"type": "TouchButton", "buttonName": "Jump"}],
           [label("Label", "JUMP", 40)]),
    ])
    gameplay = ui("GameplayPanel", rect((0, 0), (1, 1)), [], [
        controls,
        ui("AliveCard", rect((0, 1), (0, 1), (0, 0), (250, 84), (0, 1)), [image([0.18, 0.2, 0.45, 0.9], "Pill"), SAFE], [
            ui("Heart", rect((0, 0.5), (0, 0.5), (44, 0), (52, 52)), [image("#FF5F7A", "Heart")]),
            label("AliveText", "Alive: 1/1", 36, pos=(40, 0), sz=(-96, 0)),
        ]),
        ui("Hint", rect((0.5, 1), (0.5, 1), (0, -98), (540, 64), (0.5, 1)), [image([1, 1, 1, 0.88], "Pill"), SAFE], [
            ui("HintText", rect((0, 0), (1, 1)), [text("Keep moving! Touched plates drop", 28, "#303048", outline=False)]),
        ]),
    ], active=False)
    coin_bar = ui("CoinBar", rect((1, 1), (1, 1), (0, 0), (250, 84), (1, 1)), [image([0.18, 0.2, 0.45, 0.9], "Pill"), SAFE], [
        ui("CoinIcon", rect((0, 0.5), (0, 0.5), (44, 0), (58, 58)), [image("#FFD23F", "Coin")]),
        label("CoinText", "Coins: 0", 34, pos=(40, 0), sz=(-96, 0)),
    ])
    lobby = ui("LobbyPanel", rect((0.5, 1), (0.5, 1), (0, -98), (600, 160), (0.5, 1)), [image([0.18, 0.2, 0.45, 0.92], "Panel"), SAFE], [
        label("Title", "Waiting for players...", 40, (0, 1), (1, 1), (0, -42), (0, 56)),
        label("NpcCountText", "Players Joined: 0/%d" % BOTS, 38, (0, 0), (1, 0), (0, 46), (0, 54), "#FFE02E"),
    ])
    return screen_canvas([gameplay, coin_bar, lobby,
                          end_panel("FailPanel", "You Fell!", "#EE2B2B", "HeartEmpty", "#FF7A8A",
                                    [0.25, 0.2, 0.5, 0.97], "The water got you this time"),
                          end_panel("WinPanel", "You Win!", "#2FCC4A", "Trophy", "#FFD23F", [0.2, 0.35, 0.7, 0.97],
                                    "Last one standing!"),
                          coin_flight()], order=None)


def plates():
    """The three layers of plates in their groups, and the list of every plate's path."""
    layers, paths = [], []
    half = GRID // 2
    for li, y in enumerate(LAYER_Y):
        groups = []
        for gi, gname in enumerate(GROUP_NAMES):
            north = gi < 2
            east = gi % 2 == 1
            kids = []
            for r in range(half):
                for c in range(half):
                    row = r + (half if north else 0)
                    col = c + (half if east else 0)
                    x = (col - (GRID - 1) / 2.0) * PITCH
                    z = (row - (GRID - 1) / 2.0) * PITCH
                    name = "Plate_%d_%d" % (row, col)
                    flipped = (row + col) % 2 == 1
                    kids.append({
                        "name": name, "tag": "Cube", "layer": "Default", "position": [x, 0, z],
                        "rotation": [0, 0, 180] if flipped else [0, 0, 0],
                        "components": [
                            {"type": "BoxCollider", "size": [PLATE, THICK, PLATE]},
                            {"type": "Rigidbody", "mass": 2, "isKinematic": True, "interpolation": "Interpolate"},
                            {"type": "FallingCube"},
                            {"type": "TouchedPlateLook"}],
                        "children": [{"name": "Visual", "components": [
                            {"type": "MeshRenderer", "mesh": "FP_Plate", "materials": ["FP_L%dG%d" % (li + 1, gi + 1)]}]}],
                    })
                    paths.append("Layer%d/%s/%s" % (li + 1, gname, name))
            groups.append({"name": gname, "children": kids})
        layers.append({"name": "Layer%d" % (li + 1), "position": [0, y, 0], "children": groups})
    return layers, paths


def scenery():
    """Pillars holding up the tower, rings around its layers and balloons floating about; drawn only."""
    out = []
    edge = GRID * PITCH / 2.0 + 1.2
    top, bottom = LAYER_Y[0], FLOOR_Y
    height = top - bottom + 2.0
    for i, (sx, sz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        out.append(visual("Pillar%d" % (i + 1), [sx * edge, bottom + height / 2.0, sz * edge],
                          [1.0, height / 2.0, 1.0], "FP_Pillar", "Cylinder"))
        out.append(visual("PillarCap%d" % (i + 1), [sx * edge, top + 1.2, sz * edge], [1.8, 1.8, 1.8], "FP_Cap",
                          "Sphere"))
    for li, y in enumerate(LAYER_Y):
        for side, (px, pz, sx, sz) in enumerate([(0, -edge, 2 * edge, 0.35), (0, edge, 2 * edge, 0.35),
                                                 (-edge, 0, 0.35, 2 * edge), (edge, 0, 0.35, 2 * edge)]):
            out.append(visual("Rim%d_%d" % (li + 1, side + 1), [px, y - 0.45, pz], [sx, 0.25, sz], "FP_Rim"))
    balloons = ["FP_L1G1", "FP_L1G2", "FP_L1G3", "FP_L1G4", "FP_L2G1", "FP_L2G3"]
    for i in range(12):
        ang = i * 30.0
        r = edge + 7.0 + (i % 3) * 2.5
        out.append(visual("Balloon%d" % (i + 1), [r * math.cos(math.radians(ang)), 2.0 + (i % 4) * 1.6 - (i % 2) * 9.0,
                                                   r * math.sin(math.radians(ang))], [1.6, 2.0, 1.6],
                          balloons[i % len(balloons)], "Sphere"))
    return out


def scene():
    layers, paths = plates()
    objects = [
        {"name": "GameManager", "components": [{
            "type": "GameManagerFallingBlocks",
            "player": "Player",
            "npcPrefabs": [{"template": t[0]} for t in BOT_SKINS],
            "blocks": paths,
            "coinPrefab": {"template": "FPCoin"},
            "requiredNpcCount": BOTS, "maxCoinsToSpawn": 8,
            "gameplayPanel": "Canvas/GameplayPanel", "lobbyPanel": "Canvas/LobbyPanel",
            "failPanel": "Canvas/FailPanel", "winPanel": "Canvas/WinPanel",
            "npcCountText": "Canvas/LobbyPanel/NpcCountText",
            "npcCounterInGame": "Canvas/GameplayPanel/AliveCard/AliveText",
            "coinText": "Canvas/CoinBar/CoinText",
            "restartButtonFail": "Canvas/FailPanel/Card/RestartButton",
            "restartButtonWin": "Canvas/WinPanel/Card/RestartButton",
            "CoinsParticle": "Canvas/CoinFlight",
            "PlayerCam": "PlayerCamera", "WinCam": "WinCamera",
            "coinText1": "Canvas/FailPanel/Card/TotalCoins", "coinText2": "Canvas/WinPanel/Card/TotalCoins",
            "CurrentCount": "Canvas/FailPanel/Card/CollectedCoins",
            "CurrentCount1": "Canvas/WinPanel/Card/CollectedCoins",
            "CoinMaterial": "FP_Coin"}]},
        sounds("Music_FallingPlates"),
        {"name": "Sun", "rotation": [55, -35, 0], "components": [{
            "type": "Light", "intensity": 1.0, "color": rgba("#FFF6E6")}]},
        {"name": "Lighting", "components": [{
            "type": "RenderSettings", "skyTop": rgba("#4A7DFF"), "skyHorizon": rgba("#FFD9F2"),
            "skyGround": rgba("#8FC8FF"), "fog": True, "fogColor": rgba("#E6E0FF"), "fogStart": 55, "fogEnd": 150,
            "shadowGroundY": FLOOR_Y + 0.5}]},
        {"name": "PlayerCamera", "tag": "MainCamera", "position": [START[0], START[1] + 12, START[2] - 9],
         "rotation": [52, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 55, "farClipPlane": 300},
                        {"type": "FollowCamera", "target": "Player", "offset": [0, 12.0, -9.0],
                         "lookOffset": [0, 0, 2.5], "smoothTime": 0.12}]},
        {"name": "WinCamera", "tag": "MainCamera", "active": False, "position": [START[0], START[1] + 4, START[2] + 7],
         "components": [{"type": "Camera", "fieldOfView": 50, "farClipPlane": 300},
                        {"type": "FollowCamera", "target": "Player", "offset": [0, 3.5, 7.0],
                         "lookOffset": [0, 0.8, 0], "smoothTime": 0.5}]},
        wearing_stored_skin({"name": "Player", "tag": "Player", "layer": "Player", "position": list(START),
         "components": [
             {"type": "Rigidbody", "mass": 1, "interpolation": "Interpolate"},
             {"type": "CapsuleCollider", "radius": 0.4, "height": 2.0},
             {"type": "ThirdPersonController", "moveSpeed": 6.0, "sprintSpeed": 6.0, "jumpHeight": 1.4},
             {"type": "ThirdPersonInput"},
             {"type": "PlayerCollisionHandler", "isPlayer": True, "Cube": "FP_PlateCrackedPlayer"},
             {"type": "Animator", "controller": "Bot"},
             {"type": "CharacterRenderer", "skin": 0, "number": 1, "footOffset": 1.0},
             {"type": "CFPlayerAnimation"}]}),
        {"name": "Navigation", "components": [{"type": "NavMeshSurface", "agentRadius": 0.4, "agentHeight": 2.0,
                                               "stepHeight": 0.4, "cellSize": 0.3}]},
        {"name": "Floor", "tag": "Fail", "layer": "NoNav", "position": [0, FLOOR_Y, 0], "scale": [160, 1, 160],
         "static": True, "components": [{"type": "MeshRenderer", "mesh": "Cube", "materials": ["FP_Water"]},
                                        {"type": "BoxCollider"},
                                        {"type": "WaterOffset", "scrollSpeed": [0.03, 0.02]}]},
    ]
    objects += layers
    objects += scenery()
    objects.append(canvas())
    objects.append(matchmaking_screen(wait_time=4, max_players=BOTS + 1))
    return {"name": "FallingPlates", "objects": objects}


def coin():
    # Spawned as a child of a plate at a local scale of 0.02: drawn 50 times its size here.
    return {"name": "FPCoin", "children": [{
        "name": "Pickup", "tag": "Coin", "position": [0, 70, 0], "rotation": [-50, 0, 0],
        "components": [{"type": "BoxCollider", "isTrigger": True, "size": [70, 80, 70]}],
        "children": [
            {"name": "Disc", "scale": [60, 5, 60],
             "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "materials": ["FP_Coin"]}]},
            {"name": "Emboss", "position": [0, 5.6, 0], "scale": [34, 1.2, 34],
             "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "materials": ["FP_Coin"]}]},
        ]}]}


def bot(name, skin, number, speed, wait):
    return {
        "name": name,
        "comment": "A Falling Plates bot: hops from plate to plate of its group, moved by its rigid body.",
        "components": [
            {"type": "Rigidbody", "mass": 1, "constraints": ["FreezeRotation"], "interpolation": "Interpolate",
             "collisionDetectionMode": "Continuous"},
            {"type": "CapsuleCollider", "center": [0, 0.95, 0], "radius": 0.4, "height": 1.8},
            {"type": "Animator", "controller": "Bot"},
            {"type": "NPCFallingBlocks", "Cube": "FP_PlateCrackedBot", "speed": speed, "waitTime": wait},
            {"type": "CharacterRenderer", "skin": skin, "number": number},
        ]}


def materials():
    m = {}
    for li, colors in enumerate(GROUP_COLORS):
        for gi, c in enumerate(colors):
            m["FP_L%dG%d" % (li + 1, gi + 1)] = {"color": rgba(c), "floats": {"_Glossiness": 0.45}}
    m.update({
        # The coin starts as the lobby's ghost; the round manager makes it solid when play starts.
        "FP_Coin": {"color": [1, 1, 1, 0.7], "texture": "Stripes", "textureTint": rgba("#FFC61A"),
                    "emission": rgba("#5A3E00"), "renderQueue": 3000,
                    "ints": {"_SrcBlend": 5, "_DstBlend": 10, "_ZWrite": 0}},
        "FP_Water": {"color": rgba("#2A7BE0"), "texture": "Water", "textureScale": [12, 12]},
        "FP_Pillar": {"color": rgba("#FFFFFF"), "texture": "Stripes", "textureTint": rgba("#FF9AC8"),
                      "textureScale": [1, 6]},
        "FP_Cap": {"color": rgba("#FFD23F")},
        "FP_Rim": {"color": rgba("#FFFFFF")},
    })
    return m


if __name__ == "__main__":
    write("assets/scenes/falling_plates.json", scene())
    write("assets/templates/FPCoin.json", coin())
    for t in BOT_SKINS:
        write("assets/templates/%s.json" % t[0], bot(*t))
    merge_materials(materials())
    merge_build_entry(5, "FallingPlates", "falling_plates.json")
