#!/usr/bin/env python3
"""Writes the Glass Bridge scene (assets/scenes/glass_bridge.json), its templates (three bot skins,
the coin, the shattered glass), its animation clips, its materials and its build-table entry.

The bridge runs along +z from the start platform to the finish platform: ROWS rows of two glass
tiles, each tile's origin on its top surface (so feet and landing points sit on it) with the
highlight marker as its first child. Run it from anywhere: python3 tools/glass_bridge/make_scene.py
"""
import os
import random
import sys
from functools import partial

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import scene_kit  # noqa: E402
from scene_kit import (SAFE, box, canvas as screen_canvas, coin_flight, image, matchmaking_screen,  # noqa: E402
                       merge_build_entry, merge_materials, rect, rgba, sky, sounds, ui, visual, wall,
                       wearing_stored_skin, win_bursts, write)

ROWS = 14
TILE_W = 2.6       # across (x)
TILE_D = 2.4       # along (z)
TILE_T = 0.16      # thickness
COL_X = 1.6        # tile centres at -COL_X (left, even index) and +COL_X (right, odd index)
ROW_GAP = 1.0      # open gap between rows, and between the platforms and the first/last row
PITCH = TILE_D + ROW_GAP
START_EDGE_Z = 0.0                      # front edge of the start platform
FIRST_ROW_Z = START_EDGE_Z + ROW_GAP + TILE_D / 2
LAST_ROW_Z = FIRST_ROW_Z + (ROWS - 1) * PITCH
FINISH_EDGE_Z = LAST_ROW_Z + TILE_D / 2 + ROW_GAP   # back edge of the finish platform
END_Z = FINISH_EDGE_Z + 4.5
SPAWN = [0.0, 0.0, -8.0]
PLATFORM_W = 14.0
START_DEPTH = 14.0
FINISH_DEPTH = 12.0
BOTS = 9
HIGHLIGHT_STEP = 0.5
CATCHER_Y = -16.0

SKINS = [(1, 7), (2, 12), (3, 23)]


# The screen layout rule (see the README): an Expand canvas, at least 1280x720 units and turned in a
# portrait window; panels anchored to the window's edges measure from a safe margin; labels shrink
# to fit rather than being cut off.
NAVY = [0.16, 0.2, 0.46, 0.92]

# This scene's labels shrink to 16 units at the smallest and wear a deeper blue outline.
TEXT_STYLE = {"min_size": 16, "outline_color": [0.08, 0.1, 0.25, 0.9]}
label = partial(scene_kit.label, **TEXT_STYLE)

# A click on the round's manager.
call = partial(scene_kit.call, "GameManager", "GameManagerGlassBridge")

# The end panels' pill buttons, anchored to the bottom of their card.
button = partial(scene_kit.button, amin=(0.5, 0), amax=(0.5, 0), font=32, icon_at=(44, 46),
                 caption_at=((30, 0), (-76, -12)), **TEXT_STYLE)


def end_panel(name, title, title_color, icon, icon_color, card_color, restart_calls, effects=()):
    """A full-window dimming with a centred card: title ribbon, icon, coin totals and three buttons."""
    return ui(name, rect((0, 0), (1, 1)), [image([0.05, 0.07, 0.18, 0.6], "Square", raycast=True)], [
        ui("Card", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (600, 600)), [image(card_color, "Panel"), SAFE], [
            ui("Ribbon", rect((0.5, 1), (0.5, 1), (0, -18), (500, 100), (0.5, 1)), [image(title_color, "Pill")],
               [label("Title", title, 56, sz=(-40, -16))]),
            ui("Icon", rect((0.5, 1), (0.5, 1), (0, -132), (130, 130), (0.5, 1)), [image(icon_color, icon)]),
            label("TotalCoins", "Total Coins: 0", 34, (0.5, 1), (0.5, 1), (0, -285), (540, 44)),
            label("CollectedCoins", "Collected Coins: 0", 30, (0.5, 1), (0.5, 1), (0, -330), (540, 40), "#FFF3B0"),
            button("RestartButton", "Restart", "#2FCC4A", "Restart", (-140, 145), (264, 88), restart_calls),
            button("HubButton", "Hub", "#2E6BFF", "Home", (140, 145), (264, 88), [call("LoadSceneByIndex", 1)]),
            button("SkipButton", "Skip Level", "#FF8A1F", "Skip", (0, 50), (340, 76), [call("SkipLevel")]),
        ]),
    ] + list(effects), active=False)


def pill_card(name, rt, icon_name, sprite, icon_color, text_name, value, size, extra=()):
    """A dark pill with an icon on its left and a label filling the rest."""
    return ui(name, rt, [image(NAVY, "Pill")] + list(extra), [
        ui(icon_name, rect((0, 0.5), (0, 0.5), (40, 0), (50, 50)), [image(icon_color, sprite)]),
        label(text_name, value, size, pos=(34, 0), sz=(-92, -12)),
    ])


def top_card(name, height, children, active=True):
    """A card under the top row, centred: the lobby, the walk's banner."""
    return ui(name, rect((0.5, 1), (0.5, 1), (0, -96), (600, height), (0.5, 1)), [image(NAVY, "Panel"), SAFE],
              children, active=active)


def canvas():
    # The top row fits 672 units (a portrait window less its margins): place, time, coins.
    gameplay = ui("GamePlayPanel", rect((0, 0), (1, 1)), [SAFE], [
        pill_card("PositionCard", rect((0, 1), (0, 1), (0, 0), (172, 76), (0, 1)), "Trophy", "Trophy", "#FFD23F",
                  "PositionText", "1/%d" % (BOTS + 1), 36),
        ui("TimerCard", rect((0.5, 1), (0.5, 1), (0, 0), (206, 76), (0.5, 1)), [image([1, 1, 1, 0.94], "Pill")], [
            label("TimerText", "Time: 01:00", 34, sz=(-28, -12), color="#E23B4E"),
        ]),
        ui("ProgressCard", rect((0.5, 1), (0.5, 1), (0, -96), (560, 86), (0.5, 1)), [image(NAVY, "Panel")], [
            ui("StartIcon", rect((0, 0.5), (0, 0.5), (32, -14), (40, 40)), [image("#7ED957", "Play")]),
            ui("FinishIcon", rect((1, 0.5), (1, 0.5), (-32, -14), (44, 44)), [image("#FFD23F", "Trophy")]),
            # The track: the markers move along its width, 30 units above its middle.
            ui("Track", rect((0.5, 0.5), (0.5, 0.5), (0, -14), (430, 20)), [image([0.05, 0.06, 0.2, 0.85], "Pill")], [
                ui("Fill", rect((0, 0), (1, 1)), [image("#3DE0FF", "Pill", fillMethod="Horizontal", fillAmount=0)]),
            ]),
        ]),
    ], active=False)
    coin_bar = pill_card("CoinBar", rect((1, 1), (1, 1), (0, 0), (214, 76), (1, 1)), "CoinIcon", "Coin", "#FFFFFF",
                         "CoinText", "Coins: 0", 32, extra=[SAFE])
    lobby = top_card("LobbyPanel", 190, [
        label("Title", "Waiting for players...", 40, (0, 1), (1, 1), (0, -40), (-40, 56)),
        label("NpcCounter", "Players Joined: 0/%d" % BOTS, 38, (0, 0.5), (1, 0.5), (0, -2), (-40, 52), "#FFE02E"),
        label("Hint", "Watch closely: the safe glass lights up!", 26, (0, 0), (1, 0), (0, 34), (-40, 40), "#9FF3FF"),
    ])
    # Shown by the manager while the safe tiles light up.
    banner = top_card("HighlightBanner", 120, [
        label("Title", "Remember the glowing glass!", 38, (0, 1), (1, 1), (0, -40), (-40, 50), "#7DFF8E"),
        label("Hint", "Only the lit tile of each row holds", 26, (0, 0), (1, 0), (0, 32), (-40, 36), "#FFFFFF"),
    ], active=False)
    controls = ui("Controls", rect((0, 0), (1, 1)), [SAFE], [
        ui("Joystick", rect((0, 0), (0, 0), (0, 0), (250, 250), (0, 0)), [{"type": "TouchJoystick"}]),
        ui("JumpButton", rect((1, 0), (1, 0), (-10, 10), (170, 170), (1, 0)),
           [image([1.0, 0.55, 0.12, 0.9], "Circle", raycast=True), {"type": "TouchButton", "buttonName": "Jump"}],
           [label("Label", "JUMP", 40, sz=(-40, -40))]),
    ])
    return screen_canvas([gameplay, coin_bar, lobby, banner, controls,
                          # The manager binds the game-over panel's restart button itself.
                          end_panel("GameOverPanel", "Time's Up!", "#EE2B4E", "Heart", "#FF4F6A",
                                    [0.25, 0.2, 0.5, 0.97], []),
                          end_panel("WinPanel", "You Win!", "#2FCC4A", "Trophy", "#FFD23F", [0.2, 0.35, 0.7, 0.97],
                                    [call("RestartGame")], win_bursts()),
                          coin_flight()], order=None)


def matchmaking():
    return matchmaking_screen(wait_time=4, max_players=BOTS + 1)


# ---------------------------------------------------------------- the world

def tile(name, x, z):
    """A glass tile: origin on its top surface, collider below it; the marker is its first child."""
    return {"name": name, "position": [x, 0.0, z], "static": True,
            "components": [{"type": "BoxCollider", "center": [0, -TILE_T / 2, 0], "size": [TILE_W, TILE_T, TILE_D]},
                           {"type": "GlassTile"}],
            "children": [
                {"name": "Highlight", "active": False, "children": [
                    visual("Glow", [0, 0.025, 0], [TILE_W - 0.2, 0.05, TILE_D - 0.2], "GB_Highlight"),
                    visual("Beam", [0, 1.5, 0], [1.1, 1.5, 1.1], "GB_Beam", mesh="Cylinder"),
                    visual("Beacon", [0, 3.2, 0], [0.8, 0.8, 0.8], "GB_Highlight", mesh="Sphere"),
                ]},
                visual("Glass", [0, -TILE_T / 2, 0], [TILE_W, TILE_T, TILE_D], "GB_Glass"),
                visual("EdgeBack", [0, -0.04, -TILE_D / 2 + 0.05], [TILE_W, 0.1, 0.1], "GB_GlassEdge"),
                visual("EdgeFront", [0, -0.04, TILE_D / 2 - 0.05], [TILE_W, 0.1, 0.1], "GB_GlassEdge"),
                visual("EdgeLeft", [-TILE_W / 2 + 0.05, -0.04, 0], [0.1, 0.1, TILE_D - 0.2], "GB_GlassEdge"),
                visual("EdgeRight", [TILE_W / 2 - 0.05, -0.04, 0], [0.1, 0.1, TILE_D - 0.2], "GB_GlassEdge"),
                # Two diagonal glints, so the pane reads as glass from any height.
                visual("Glint", [-0.35, 0.004, 0.1], [0.16, 0.01, 1.9], "GB_Glint", rotation=[0, 35, 0]),
                visual("GlintSmall", [0.15, 0.004, 0.35], [0.08, 0.01, 1.0], "GB_Glint", rotation=[0, 35, 0]),
            ]}


def bridge():
    tiles = []
    for r in range(ROWS):
        z = FIRST_ROW_Z + r * PITCH
        tiles.append(tile("Tile_%02d_L" % r, -COL_X, z))
        tiles.append(tile("Tile_%02d_R" % r, COL_X, z))
    # The steel frame under the glass, drawn only: it must not carry anyone across.
    length = FINISH_EDGE_Z - START_EDGE_Z
    mid = (FINISH_EDGE_Z + START_EDGE_Z) / 2
    frame = [visual("Rail_%d" % i, [x, -0.32, mid], [0.22, 0.3, length], "GB_Steel")
             for i, x in enumerate((-COL_X - TILE_W / 2 - 0.12, 0.0, COL_X + TILE_W / 2 + 0.12))]
    for r in range(ROWS + 1):
        z = FIRST_ROW_Z + (r - 0.5) * PITCH
        frame.append(visual("Cross_%02d" % r, [0, -0.36, z], [2 * COL_X + TILE_W + 0.5, 0.2, 0.2], "GB_Steel"))
    for i, z in enumerate((START_EDGE_Z + 0.2, mid, FINISH_EDGE_Z - 0.2)):
        for side in (-1, 1):
            frame.append(visual("Post_%d%s" % (i, "L" if side < 0 else "R"),
                                [side * (COL_X + TILE_W / 2 + 0.12), -8.0, z], [0.4, 16, 0.4], "GB_Steel"))
    return {"name": "Bridge", "children": tiles + frame}


def platforms():
    out = []
    start_mid = START_EDGE_Z - START_DEPTH / 2
    out.append(box("StartPlatform", [0, -1.5, start_mid], [PLATFORM_W, 3, START_DEPTH], "GB_Platform", children=[]))
    out.append(visual("StartTop", [0, 0.005, start_mid], [PLATFORM_W - 0.6, 0.02, START_DEPTH - 0.6], "GB_PlatformTop"))
    out.append(visual("StartEdge", [0, 0.01, START_EDGE_Z - 0.2], [PLATFORM_W, 0.03, 0.4], "GB_Edge"))
    # Railings around the start platform; the gate wall on its bridge side.
    for side in (-1, 1):
        out.append(box("RailSide%s" % ("L" if side < 0 else "R"), [side * (PLATFORM_W / 2 - 0.15), 0.6, start_mid],
                       [0.3, 1.2, START_DEPTH], "GB_Railing", layer="NoNav"))
        out.append(wall("RailSideHigh%s" % ("L" if side < 0 else "R"), [side * (PLATFORM_W / 2 - 0.15), 2.0, start_mid],
                        [0.3, 4, START_DEPTH]))
        w = PLATFORM_W / 2 - (COL_X + TILE_W / 2 + 0.3)
        out.append(box("GateWall%s" % ("L" if side < 0 else "R"),
                       [side * (PLATFORM_W / 2 - w / 2), 1.5, START_EDGE_Z - 0.25], [w, 3, 0.5], "GB_Platform",
                       layer="NoNav"))
        out.append(box("ArchPillar%s" % ("L" if side < 0 else "R"), [side * (COL_X + TILE_W / 2 + 0.6), 1.9, START_EDGE_Z - 0.25],
                       [0.6, 3.8, 0.7], "GB_Arch", layer="NoNav"))
    out.append(box("RailBack", [0, 0.6, START_EDGE_Z - START_DEPTH + 0.15], [PLATFORM_W, 1.2, 0.3], "GB_Railing", layer="NoNav"))
    out.append(wall("RailBackHigh", [0, 2.0, START_EDGE_Z - START_DEPTH + 0.15], [PLATFORM_W, 4, 0.3]))
    gate_w = COL_X + TILE_W / 2 + 0.3
    for side, nm in ((-1, "GateLeft"), (1, "GateRight")):
        out.append(box(nm, [side * gate_w / 2, 1.5, START_EDGE_Z - 0.3], [gate_w, 3, 0.25], "GB_Gate", layer="NoNav"))

    finish_mid = FINISH_EDGE_Z + FINISH_DEPTH / 2
    out.append({"name": "Finish", "position": [0, 0, 0], "children": [
        box("FinishPlatform", [0, -1.5, finish_mid], [PLATFORM_W, 3, FINISH_DEPTH], "GB_Platform"),
        visual("FinishTop", [0, 0.005, finish_mid], [PLATFORM_W - 0.6, 0.02, FINISH_DEPTH - 0.6], "GB_FinishTop"),
        visual("FinishEdge", [0, 0.01, FINISH_EDGE_Z + 0.2], [PLATFORM_W, 0.03, 0.4], "GB_Edge"),
        {"name": "EndPoint", "position": [0, 0, END_Z]},
        visual("GoalRing", [0, 0.02, END_Z], [6, 0.03, 6], "GB_Goal", mesh="Cylinder"),
        box("FinishPillarL", [-PLATFORM_W / 2 + 1, 2.5, END_Z + 3], [0.8, 5, 0.8], "GB_Arch"),
        box("FinishPillarR", [PLATFORM_W / 2 - 1, 2.5, END_Z + 3], [0.8, 5, 0.8], "GB_Arch"),
        {"name": "FinishBanner", "position": [0, 5.3, END_Z + 3], "scale": [PLATFORM_W - 1.2, 1.0, 0.6],
         "components": [{"type": "MeshRenderer", "mesh": "Cube", "materials": ["GB_Finish"]}]},
        {"name": "FinishLabel", "position": [0, 5.3, END_Z + 2.6],
         "components": [{"type": "WorldLabel", "text": "FINISH", "worldHeight": 0.75, "color": rgba("#FFFFFF"),
                         "outlineColor": rgba("#B35C00"), "faceCamera": False}]},
        box("FinishRailL", [-PLATFORM_W / 2 + 0.15, 0.6, finish_mid], [0.3, 1.2, FINISH_DEPTH], "GB_Railing"),
        box("FinishRailR", [PLATFORM_W / 2 - 0.15, 0.6, finish_mid], [0.3, 1.2, FINISH_DEPTH], "GB_Railing"),
        box("FinishRailBack", [0, 0.6, FINISH_EDGE_Z + FINISH_DEPTH - 0.15], [PLATFORM_W, 1.2, 0.3], "GB_Railing"),
    ]})
    # The towers under both platforms, down to the water.
    for nm, z, d in (("StartTower", start_mid, START_DEPTH), ("FinishTower", finish_mid, FINISH_DEPTH)):
        out.append(visual(nm, [0, (CATCHER_Y - 3) / 2, z], [PLATFORM_W - 2, -CATCHER_Y - 3, d - 2], "GB_Tower"))
    return out


def decorations():
    rng = random.Random(424242)
    out = []
    colors = ["GB_BalloonPink", "GB_BalloonYellow", "GB_BalloonCyan", "GB_BalloonPurple", "GB_BalloonOrange"]
    for i in range(14):
        side = -1 if i % 2 == 0 else 1
        z = -6 + i * (END_Z + 6) / 13.0
        x = side * (9 + rng.random() * 6)
        y = 1 + rng.random() * 5
        out.append(visual("Balloon_%02d" % i, [x, y, z], [1.3, 1.6, 1.3], colors[i % len(colors)], mesh="Sphere"))
        out.append(visual("BalloonString_%02d" % i, [x, y - 2.2, z], [0.05, 2.8, 0.05], "GB_GlassEdge"))
    for i in range(8):
        side = -1 if i % 2 == 0 else 1
        z = 4 + i * 6.5
        out.append(visual("Cloud_%d" % i, [side * (22 + rng.random() * 8), -6 - rng.random() * 4, z],
                          [7 + rng.random() * 4, 1.6, 4 + rng.random() * 2], "GB_Cloud", mesh="Sphere"))
    return out


def scene():
    tile_paths = []
    for r in range(ROWS):
        tile_paths += ["Bridge/Tile_%02d_L" % r, "Bridge/Tile_%02d_R" % r]
    glide = ROWS * HIGHLIGHT_STEP
    objects = [
        {"name": "GameManager", "components": [{
            "type": "GameManagerGlassBridge",
            "player": "Player",
            "npcPrefabs": [{"template": "GBBot%d" % (i + 1)} for i in range(len(SKINS))],
            "numberOfNPCs": BOTS, "spawnInterval": 1.0,
            "gateLeft": "GateLeft", "gateRight": "GateRight",
            "bridgeTiles": tile_paths,
            "npcSpawnRadius": 2.0,
            "lobbyPanel": "Canvas/LobbyPanel", "gamePlayPanel": "Canvas/GamePlayPanel",
            "highlightBanner": "Canvas/HighlightBanner",
            "gameOverPanel": "Canvas/GameOverPanel", "winPanel": "Canvas/WinPanel",
            "restartButton": "Canvas/GameOverPanel/Card/RestartButton",
            "npcSpawnText": "Canvas/LobbyPanel/NpcCounter",
            "brokenGlassPrefab": {"template": "GBShatteredGlass"},
            "endPoint": "Finish/EndPoint",
            "progressFillImage": "Canvas/GamePlayPanel/ProgressCard/Track/Fill",
            "playerSprite": "Star", "npcSprite": "Circle",
            "playerMarkerColor": rgba("#FFD23F"), "npcMarkerColor": rgba("#FF7BC8"),
            "playerPositionText": "Canvas/GamePlayPanel/PositionCard/PositionText",
            "timerText": "Canvas/GamePlayPanel/TimerCard/TimerText",
            "coinText": "Canvas/CoinBar/CoinText",
            "coinPrefab": {"template": "GBCoin"},
            "StartCamera": "StartCamera",
            "CoinsParticle": "Canvas/CoinFlight",
            "gameTimeLimit": 60,
            "PlayerCamera": "PlayerCamera", "WinCamera": "WinCamera",
            "coinText1": "Canvas/GameOverPanel/Card/TotalCoins", "coinText2": "Canvas/WinPanel/Card/TotalCoins",
            "CurrentCount": "Canvas/GameOverPanel/Card/CollectedCoins",
            "CurrentCount1": "Canvas/WinPanel/Card/CollectedCoins"}]},
        sounds("Music_GlassBridge"),
        *sky(top="#4A7DFF", horizon="#D8E8FF", ground="#8FD0FF", fog_start=55, fog_end=150),
        {"name": "PlayerCamera", "tag": "MainCamera", "position": [SPAWN[0], 7.0, SPAWN[2] - 8],
         "rotation": [32, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 58, "farClipPlane": 300},
                        {"type": "FollowCameraSnap", "snapDistance": 4},
                        {"type": "FollowCamera", "target": "Player", "offset": [0, 6.2, -7.2],
                         "lookOffset": [0, 0.5, 4.5], "smoothTime": 0.15}]},
        # The overview camera glides along the bridge while the safe tiles light up one row at a time.
        {"name": "StartCamera", "tag": "MainCamera", "active": False,
         "position": [0, 9.0, FIRST_ROW_Z - 7.5], "rotation": [50, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 55, "farClipPlane": 300},
                        {"type": "Animation", "clip": "GBOverviewGlide", "playAutomatically": True}]},
        {"name": "WinCamera", "tag": "MainCamera", "active": False, "position": [0, 3.5, END_Z + 6],
         "components": [{"type": "Camera", "fieldOfView": 50, "farClipPlane": 300},
                        {"type": "FollowCamera", "target": "Player", "offset": [0, 3.0, 6.5],
                         "lookOffset": [0, 1.2, 0], "smoothTime": 0.4}]},
        wearing_stored_skin({"name": "Player", "tag": "Player", "layer": "Player", "position": SPAWN,
         "components": [
             {"type": "Rigidbody", "mass": 1, "interpolation": "Interpolate"},
             {"type": "CapsuleCollider", "center": [0, 1.0, 0], "radius": 0.4, "height": 2.0},
             {"type": "ThirdPersonController", "moveSpeed": 5.5, "sprintSpeed": 5.5, "jumpHeight": 1.1,
              "groundedOffset": 0.1},
             {"type": "ThirdPersonInput"},
             {"type": "PlayerCollisionHandler", "isPlayer": True, "IsGlassMode": True},
             {"type": "Animator", "controller": "Bot"},
             {"type": "CharacterRenderer", "skin": 0, "number": 1, "footOffset": 0.0},
             {"type": "CFPlayerAnimation"}]}),
        bridge(),
    ]
    objects += platforms()
    # The catchers: water far below everything, and a net just under the bridge's sides.
    water = box("Water", [0, CATCHER_Y, (SPAWN[2] + END_Z) / 2], [160, 1, 200], "GB_Water", tag="Fail", layer="NoNav")
    water["components"].append({"type": "WaterOffset", "scrollSpeed": [0.03, 0.02]})  # the water drifts
    objects.append(water)
    objects += decorations()
    objects.append(canvas())
    objects.append(matchmaking())
    return {"name": "GlassBridge", "objects": objects}, glide


# ---------------------------------------------------------------- templates

def bot(i):
    skin, number = SKINS[i]
    return {"name": "GBBot%d" % (i + 1),
            "comment": "A Glass Bridge bot: walks and jumps along the tiles by itself, falls through a breaking one.",
            "components": [
                {"type": "Rigidbody", "mass": 1, "isKinematic": True, "constraints": ["FreezeRotation"],
                 "interpolation": "Interpolate"},
                {"type": "CapsuleCollider", "center": [0, 0.95, 0], "radius": 0.38, "height": 1.8},
                {"type": "Animator", "controller": "Bot"},
                {"type": "NPCGlassController", "moveSpeed": 2.4, "jumpForce": 2, "jumpDuration": 0.5,
                 "wanderRadius": 2.5, "wanderInterval": 2, "tileOffsetRadius": 0.3},
                {"type": "CharacterRenderer", "skin": skin, "number": number}]}


def coin():
    return {"name": "GBCoin", "tag": "Coin",
            "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 0.6}],
            "children": [{"name": "Visual",
                          "components": [{"type": "Animation", "clip": "GBCoinSpin", "playAutomatically": True}],
                          "children": [visual("Disc", [0, 0, 0], [0.75, 0.06, 0.75], "GB_Coin", mesh="Cylinder",
                                              rotation=[90, 0, 0])]}]}


def shattered():
    rng = random.Random(777)
    shards = []
    for gx in range(4):
        for gz in range(4):
            x = (gx - 1.5) * TILE_W / 4 + (rng.random() - 0.5) * 0.2
            z = (gz - 1.5) * TILE_D / 4 + (rng.random() - 0.5) * 0.2
            s = 0.35 + rng.random() * 0.35
            shards.append(visual("Shard_%d%d" % (gx, gz), [x, -TILE_T / 2, z], [s, TILE_T, s * (0.6 + rng.random())],
                                 "GB_Shard", rotation=[0, rng.random() * 90, 0]))
    return {"name": "GBShatteredGlass",
            "comment": "Spawned where a breaking tile was: its shards burst, tumble and fall, then it removes itself.",
            "components": [{"type": "GlassShatter", "lifetime": 2.5, "burstSpeed": 2.5}],
            "children": shards}


def clips(glide):
    cam_start = [0, 9.0, FIRST_ROW_Z - 7.5]
    cam_end = [0, 9.0, LAST_ROW_Z - 7.5]
    return {
        "GBCoinSpin": {"name": "GBCoinSpin", "length": 1.6, "loop": True, "curves": [
            {"property": "rotation", "keys": [[0, [0, 0, 0]], [0.4, [0, 90, 0]], [0.8, [0, 180, 0]],
                                              [1.2, [0, 270, 0]], [1.6, [0, 360, 0]]]},
            {"property": "position", "interpolation": "smooth",
             "keys": [[0, [0, 0, 0]], [0.8, [0, 0.15, 0]], [1.6, [0, 0, 0]]]}]},
        "GBOverviewGlide": {"name": "GBOverviewGlide", "length": glide + 0.5, "loop": False, "curves": [
            # In step with the walk: over row k while its tile is lit, from k x 0.5 s on.
            {"property": "position",
             "keys": [[0, cam_start], [glide - HIGHLIGHT_STEP, cam_end], [glide + 0.5, cam_end]]}]},
    }


def materials():
    blend = {"_SrcBlend": 5, "_DstBlend": 10, "_ZWrite": 0}
    return {
        "GB_Glass": {"color": rgba("#8FE6FF", 0.6), "renderQueue": 3000, "ints": blend, "emission": rgba("#0E4A60")},
        "GB_Glint": {"color": rgba("#FFFFFF", 0.75), "renderQueue": 3001, "ints": blend, "unlit": True},
        "GB_GlassEdge": {"color": rgba("#F4FBFF")},
        "GB_Shard": {"color": rgba("#C8F6FF", 0.7), "renderQueue": 3000, "ints": blend, "emission": rgba("#184050")},
        "GB_Highlight": {"color": rgba("#3DFF5C"), "unlit": True},
        "GB_Beam": {"color": rgba("#7DFF8E", 0.35), "renderQueue": 3000, "ints": blend, "unlit": True},
        "GB_Steel": {"color": rgba("#8A93B8")},
        "GB_Platform": {"color": rgba("#B46BFF")},
        "GB_PlatformTop": {"color": rgba("#FF9AD5"), "texture": "Checker"},
        "GB_FinishTop": {"color": rgba("#FFE27A"), "texture": "Checker"},
        "GB_Edge": {"color": rgba("#FFFFFF")},
        "GB_Railing": {"color": rgba("#FFFFFF")},
        "GB_Arch": {"color": rgba("#FF5FA2")},
        "GB_Gate": {"color": rgba("#FF4F6A"), "texture": "Stripes"},
        "GB_Finish": {"color": rgba("#FF9F1C")},
        "GB_Goal": {"color": rgba("#FFD23F"), "emission": rgba("#5A4300")},
        "GB_Tower": {"color": rgba("#8E5BE0")},
        "GB_Water": {"color": rgba("#2F7DE1"), "texture": "Water"},
        "GB_Coin": {"color": rgba("#FFC61A"), "emission": rgba("#6B4A00")},
        "GB_Cloud": {"color": rgba("#FFFFFF")},
        "GB_BalloonPink": {"color": rgba("#FF7BC8")},
        "GB_BalloonYellow": {"color": rgba("#FFE02E")},
        "GB_BalloonCyan": {"color": rgba("#1FE0F0")},
        "GB_BalloonPurple": {"color": rgba("#9B3DF2")},
        "GB_BalloonOrange": {"color": rgba("#FF8A1F")},
    }


if __name__ == "__main__":
    doc, glide = scene()
    write("assets/scenes/glass_bridge.json", doc)
    for i in range(len(SKINS)):
        write("assets/templates/GBBot%d.json" % (i + 1), bot(i))
    write("assets/templates/GBCoin.json", coin())
    write("assets/templates/GBShatteredGlass.json", shattered())
    for name, clip in clips(glide).items():
        write("assets/animations/%s.json" % name, clip)
    merge_materials(materials())
    merge_build_entry(4, "GlassBridge", "glass_bridge.json")
