#!/usr/bin/env python3
"""Writes the Colored Floor scene (assets/scenes/color_floor.json) and its coin template.

The field of tiles is laid out on a grid between the start and the finish platforms; each tile
gets one of the eleven colours from a fixed-seed shuffle, so the field is the same on every run
of this tool. Run it from anywhere: python3 tools/color_floor/make_scene.py
"""
import os
import random
import sys
from functools import partial

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import scene_kit  # noqa: E402
from scene_kit import (SAFE, box, canvas as screen_canvas, coin_flight, image, matchmaking_screen,  # noqa: E402
                       merge_build_entry, merge_materials, rect, rgba, sounds, ui, wall, wearing_stored_skin,
                       win_bursts, write)

COLORS = ["Black", "Blue", "Cyan", "Green", "Grey", "Orange", "Pink", "Purple", "Red", "White", "Yellow"]
# Tile looks: bright, clearly told apart (also used by the colour swatch of the top bar).
HEX = {
    "Black": "#262633", "Blue": "#2E6BFF", "Cyan": "#1FE0F0", "Green": "#2FCC4A", "Grey": "#767C88",
    "Orange": "#FF8A1F", "Pink": "#FF7BC8", "Purple": "#9B3DF2", "Red": "#EE2B2B", "White": "#F7F7F2",
    "Yellow": "#FFE02E",
}

# Every colour also has its own symbol, on its tiles and on the called-colour swatch, so that the
# colours can be told apart without seeing them (the sprites and meshes "Sym" + name). Light
# symbols on the dark colours, dark ones on the light colours.
SYMBOL = {
    "Black": "Square", "Blue": "Circle", "Cyan": "Ring", "Green": "Triangle", "Grey": "Cross", "Orange": "Star",
    "Pink": "Heart", "Purple": "Diamond", "Red": "Plus", "White": "Hexagon", "Yellow": "Spark",
}
LIGHT_SYMBOL = {"Black", "Blue", "Grey", "Purple", "Red"}
SYMBOL_LIGHT = "#FFFFFF"
SYMBOL_DARK = "#23233A"


def symbol_color(col):
    return SYMBOL_LIGHT if col in LIGHT_SYMBOL else SYMBOL_DARK


# Backdrop and the pit below the field, chosen far (CIELAB distance above 37) from all eleven
# tile colours, so that the tiles left standing after a call stand out: an azure sky between the
# Blue and Cyan tiles, and a deep green slime.
SKY_TOP = "#08A0F8"
SKY_HORIZON = "#40B4F8"
SLIME = "#1E5A10"

BRIGHT = ["Blue", "Cyan", "Green", "Orange", "Pink", "Purple", "Red", "Yellow"]
# The field: tiles touch (the drawn top is slightly smaller, showing seams). A tile's four
# neighbours lie exactly 2 units from it, the bots' detour distance, so every turn may detour.
COLS = 9          # tiles across
ROWS = 18         # tiles along the course
PITCH = 2.0       # tile spacing and size
FIRST_ROW_Z = 3.0
START_Z = -4.0    # the player's start
FIELD_END_Z = FIRST_ROW_Z + (ROWS - 0.5) * PITCH  # far edge of the last row: the finish platform starts here
FINISH_DEPTH = 13.0
END_Z = FIELD_END_Z + 6.0  # the finish point, 6 units into the finish platform

# The screen layout rule (see the README): the canvas is at least 1280x720 units, turned in a
# portrait window; panels anchored to the window's edges measure from a safe margin. This scene's
# labels shrink to 16 units at the smallest.
label = partial(scene_kit.label, min_size=16)

# A click on the round's manager.
call = partial(scene_kit.call, "GameManager", "ColorFloorGameManager")

# The end panels' pill buttons, anchored to the bottom of their card.
button = partial(scene_kit.button, amin=(0.5, 0), amax=(0.5, 0), font=32, icon_at=(44, 46),
                 caption_at=((30, 0), (-76, -12)), min_size=16)


def end_panel(name, title, title_color, icon, icon_color, card_color, total_name, current_name, extra=(), effects=()):
    """A full-window dimming with a centred card: title ribbon, icon, coin totals and three buttons;
    effects go over the card."""
    return ui(name, rect((0, 0), (1, 1)), [image([0.05, 0.05, 0.15, 0.55], "Square")], [
        ui("Card", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (600, 600)), [image(card_color, "Panel"), SAFE], [
            ui("Ribbon", rect((0.5, 1), (0.5, 1), (0, -18), (500, 100), (0.5, 1)), [image(title_color, "Pill")],
               [label("Title", title, 58, sz=(-40, -16))]),
            ui("Icon", rect((0.5, 1), (0.5, 1), (0, -132), (130, 130), (0.5, 1)), [image(icon_color, icon)]),
            label(total_name, "Total Coins: 0", 34, (0.5, 1), (0.5, 1), (0, -285), (540, 44)),
            label(current_name, "Collected Coins: 0", 30, (0.5, 1), (0.5, 1), (0, -330), (540, 40), "#FFF3B0"),
            button("RestartButton", "Restart", "#2FCC4A", "Restart", (-140, 145), (264, 88), [call("RestartGame")]),
            button("HubButton", "Hub", "#2E6BFF", "Home", (140, 145), (264, 88), [call("LoadSceneByIndex", 1)]),
            button("SkipButton", "Skip Level", "#FF8A1F", "Skip", (0, 50), (340, 76), [call("SkipLevel")]),
        ] + list(extra)),
    ] + list(effects), active=False)


def pill_card(name, rt, icon_name, sprite, icon_color, text_name, value, size, safe):
    """A dark pill with an icon on its left and a label filling the rest."""
    return ui(name, rt, [image([0.18, 0.2, 0.45, 0.9], "Pill")] + ([SAFE] if safe else []), [
        ui(icon_name, rect((0, 0.5), (0, 0.5), (42, 0), (54, 54)), [image(icon_color, sprite)]),
        label(text_name, value, size, pos=(36, 0), sz=(-96, -12)),
    ])


def canvas():
    top_bar = ui("GamePlayPanel", rect((0, 0), (1, 1)), [SAFE], [
        pill_card("PositionCard", rect((0, 1), (0, 1), (0, 0), (210, 84), (0, 1)), "Trophy", "Trophy", "#FFD23F",
                  "PositionText", "1/1", 42, safe=False),
        ui("ColorCard", rect((0.5, 1), (0.5, 1), (0, -100), (460, 150), (0.5, 1)), [image([1, 1, 1, 0.94], "Panel")], [
            ui("ColorSwatch", rect((0, 0.5), (0, 0.5), (85, 0), (110, 110)), [image("#FFFFFF", "Rounded")], [
                ui("Symbol", rect((0, 0), (1, 1), (0, 0), (-44, -44)),
                   [image([1, 1, 1, 0], "SymSquare"),
                    {"type": "ColorSymbol", "colors": COLORS, "symbols": ["Sym" + SYMBOL[c] for c in COLORS],
                     "symbolColors": [rgba(symbol_color(c)) for c in COLORS]}]),
            ]),
            label("ColorName", "", 54, (0, 0.5), (0, 0.5), (300, 22), (280, 64), "#303048"),
            label("TimerText", "5s", 44, (0, 0.5), (0, 0.5), (300, -36), (280, 54), "#EE2B2B"),
        ]),
    ], active=False)
    coin_bar = pill_card("CoinBar", rect((1, 1), (1, 1), (0, 0), (240, 84), (1, 1)), "CoinIcon", "Coin", "#FFFFFF",
                         "CoinText", "Coins: 0", 34, safe=True)
    lobby = ui("LobbyPanel", rect((0.5, 1), (0.5, 1), (0, -100), (600, 160), (0.5, 1)),
               [image([0.18, 0.2, 0.45, 0.92], "Panel"), SAFE], [
        label("Title", "Waiting for players...", 42, (0, 1), (1, 1), (0, -45), (-40, 60)),
        label("NpcCounter", "Players Joined: 0/20", 38, (0, 0), (1, 0), (0, 48), (-40, 54), "#FFE02E"),
    ])
    countdown = ui("CountdownPanel", rect((0.5, 0.5), (0.5, 0.5), (0, 60), (600, 140)),
                   [image([0.93, 0.17, 0.17, 0.9], "Pill"), SAFE], [
        label("TimerStart", "Starting in: 5s", 60, sz=(-60, -20)),
    ], active=False)
    controls = ui("CF2_Panel", rect((0, 0), (1, 1)), [SAFE], [
        ui("Joystick", rect((0, 0), (0, 0), (0, 0), (250, 250), (0, 0)), [{"type": "TouchJoystick"}]),
        ui("JumpButton", rect((1, 0), (1, 0), (-10, 10), (170, 170), (1, 0)),
           [image([1.0, 0.55, 0.12, 0.9], "Circle", raycast=True), {"type": "TouchButton", "buttonName": "Jump"}],
           [label("Label", "JUMP", 40, sz=(-40, -40))]),
    ])
    return screen_canvas([top_bar, coin_bar, lobby, countdown, controls,
                          end_panel("GameOverPanel", "You Fell!", "#EE2B2B", "Heart", "#FF9980",
                                    [0.25, 0.2, 0.5, 0.97], "TotalCoins", "CollectedCoins"),
                          end_panel("WinPanel", "You Win!", "#2FCC4A", "Trophy", "#FFFFFF", [0.2, 0.35, 0.7, 0.97],
                                    "TotalCoins", "CollectedCoins", effects=win_bursts()),
                          coin_flight()], order=None)


def scrolling(o):
    """The same surface, its texture drifting slowly (water and slime move)."""
    o["components"].append({"type": "WaterOffset", "scrollSpeed": [0.03, 0.02]})
    return o


def barrier(width):
    """Holds the contestants on the start platform until the round opens. It is on "NoNav" and
    carves the navigation mesh while it stands, so the bots' paths stop at it as well."""
    b = box("Barrier", [0, 1.5, FIRST_ROW_Z - PITCH / 2 - 0.3], [width + 2, 3, 0.3], "CF_Barrier", layer="NoNav")
    b["components"].append({"type": "NavMeshObstacle", "carving": True})
    return b


def tiles():
    rng = random.Random(20261223)
    out = []
    half = (COLS - 1) / 2.0
    for r in range(ROWS):
        row = COLORS[:]
        rng.shuffle(row)
        for c in range(COLS):
            col = row[c] if rng.random() < 0.8 else rng.choice(COLORS)
            x = (c - half) * PITCH
            z = FIRST_ROW_Z + r * PITCH
            out.append({"name": "Tile_%02d_%d" % (r, c), "position": [x, -0.25, z], "static": True,
                        "components": [{"type": "BoxCollider", "size": [PITCH, 0.5, PITCH]},
                                       {"type": "CubeColor", "color": col}],
                        "children": [{"name": "Top", "scale": [PITCH - 0.16, 0.5, PITCH - 0.16],
                                      "components": [{"type": "MeshRenderer", "mesh": "Cube",
                                                      "materials": ["CF_" + col]}]},
                                     tile_symbol(col)]})
    return out


def tile_symbol(col):
    """The colour's symbol lying on the tile's top face, drawn only."""
    mat = "CF_SymLight" if col in LIGHT_SYMBOL else "CF_SymDark"
    return {"name": "Symbol", "position": [0, 0.26, 0], "scale": [PITCH * 0.55, 0.02, PITCH * 0.55],
            "components": [{"type": "MeshRenderer", "mesh": "Sym" + SYMBOL[col], "materials": [mat]}]}


def with_ad_placements(c):
    """The medium banner shows while either end panel is open (the interstitial comes in the hub)."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    import ads_kit
    for child in c["children"]:
        if child["name"] in ("GameOverPanel", "WinPanel"):
            ads_kit.medium_banner_on(child)
    return c


def scene():
    width = COLS * PITCH
    field_len = ROWS * PITCH
    objects = [
        {"name": "GameManager", "components": [{
            "type": "ColorFloorGameManager",
            "player": "Player", "npcPrefabs": [{"template": "CFBot1"}, {"template": "CFBot2"}, {"template": "CFBot3"}], "endPoint": "Finish/EndPoint",
            "colorImage": "Canvas/GamePlayPanel/ColorCard/ColorSwatch",
            "colorNameText": "Canvas/GamePlayPanel/ColorCard/ColorName",
            "timerText": "Canvas/GamePlayPanel/ColorCard/TimerText",
            "TimerStart": "Canvas/CountdownPanel/TimerStart",
            "npcCounterText": "Canvas/LobbyPanel/NpcCounter",
            "playerPositionText": "Canvas/GamePlayPanel/PositionCard/PositionText",
            "coinText": "Canvas/CoinBar/CoinText",
            "coinPrefab": {"template": "CFCoin"}, "numCoinsToSpawn": 5,
            "lobbyPanel": "Canvas/LobbyPanel", "gamePlayPanel": "Canvas/GamePlayPanel", "CF2_Panel": "Canvas/CF2_Panel",
            "Barrier": "Barrier", "gameOverPanel": "Canvas/GameOverPanel", "winPanel": "Canvas/WinPanel",
            "colorSprites": [rgba(HEX[c]) for c in COLORS],
            "PlayerCamera": "PlayerCamera", "WinCamera": "WinCamera", "FailCamera": "FailCamera",
            "CoinsParticle": "Canvas/CoinFlight",
            "coinText1": "Canvas/GameOverPanel/Card/TotalCoins", "coinText2": "Canvas/WinPanel/Card/TotalCoins",
            "CurrentCount": "Canvas/GameOverPanel/Card/CollectedCoins",
            "CurrentCount1": "Canvas/WinPanel/Card/CollectedCoins"}]},
        sounds("Music_ColoredFloor"),
        {"name": "Sun", "rotation": [55, -30, 0], "components": [{
            "type": "Light", "intensity": 1.0, "color": rgba("#FFF6E6")}]},
        {"name": "Lighting", "components": [{
            "type": "RenderSettings", "skyTop": rgba(SKY_TOP), "skyHorizon": rgba(SKY_HORIZON),
            "skyGround": rgba(SKY_TOP), "fog": True, "fogColor": rgba(SKY_HORIZON), "fogStart": 60, "fogEnd": 160,
            "shadowGroundY": 0}]},
        {"name": "PlayerCamera", "tag": "MainCamera", "position": [0, 10.5, START_Z - 8], "rotation": [45, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 55, "farClipPlane": 300},
                        {"type": "FollowCamera", "target": "Player", "offset": [0, 10.5, -8.0],
                         "lookOffset": [0, 0, 5], "smoothTime": 0.12}]},
        # Close behind the player looking ahead at the finish arch: the camera-relative controls keep
        # forward as forward while the win panel is on its way.
        {"name": "WinCamera", "tag": "MainCamera", "active": False, "position": [0, 3.2, END_Z - 14],
         "components": [{"type": "Camera", "fieldOfView": 50, "farClipPlane": 300},
                        {"type": "FollowCamera", "target": "Player", "offset": [0, 3.2, -6.0],
                         "lookOffset": [0, 1.2, 4.0], "smoothTime": 0.4}]},
        {"name": "FailCamera", "tag": "MainCamera", "active": False, "position": [0, 14, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 300},
                        {"type": "FollowCamera", "target": "Player", "offset": [0, 13, -7],
                         "lookOffset": [0, -2, 0], "smoothTime": 0.5},
                        # The fall jolts the view as the fail camera takes over.
                        {"type": "CameraShake", "amplitude": 0.45, "duration": 0.7}]},
        wearing_stored_skin({"name": "Player", "tag": "Player", "layer": "Player", "position": [0, 1.0, START_Z],
         "components": [
             {"type": "Rigidbody", "mass": 1, "interpolation": "Interpolate"},
             {"type": "CapsuleCollider", "radius": 0.4, "height": 2.0},
             {"type": "ThirdPersonController", "moveSpeed": 6.0, "sprintSpeed": 6.0, "jumpHeight": 1.4},
             {"type": "ThirdPersonInput"},
             {"type": "PlayerCollisionHandler", "isPlayer": True, "IsColorFloorMode": True},
             {"type": "Animator", "controller": "Bot"},
             {"type": "CharacterRenderer", "skin": 0, "number": 1, "footOffset": 1.0},
             {"type": "CFPlayerAnimation"}]}),
        {"name": "Navigation", "components": [{"type": "NavMeshSurface", "agentRadius": 0.35, "agentHeight": 2.0,
                                               "stepHeight": 0.4, "cellSize": 0.25}]},
        box("StartPlatform", [0, -0.25, (START_Z - 7 + FIRST_ROW_Z - PITCH / 2) / 2], [width + 2, 0.5, FIRST_ROW_Z - PITCH / 2 - START_Z + 7], "CF_Start"),
        box("StartEdge", [0, 0.02, FIRST_ROW_Z - PITCH / 2 - 0.15], [width + 2, 0.06, 0.3], "#FFFFFF", collider=False),
        # Invisible walls keep the contestants on the start platform before the field opens.
        wall("StartWallLeft", [-width / 2 - 1.25, 1.5, (START_Z - 7 + FIRST_ROW_Z - PITCH / 2) / 2],
             [0.5, 3, FIRST_ROW_Z - PITCH / 2 - START_Z + 7]),
        wall("StartWallRight", [width / 2 + 1.25, 1.5, (START_Z - 7 + FIRST_ROW_Z - PITCH / 2) / 2],
             [0.5, 3, FIRST_ROW_Z - PITCH / 2 - START_Z + 7]),
        wall("StartWallBack", [0, 1.5, START_Z - 7.25], [width + 3, 3, 0.5]),
        barrier(width),
        {"name": "Finish", "position": [0, 0, END_Z], "children": [
            # Flush with the last row, so that the navigation mesh runs on from the tiles.
            box("FinishPlatform", [0, -0.25, FIELD_END_Z - END_Z + FINISH_DEPTH / 2], [width + 2, 0.5, FINISH_DEPTH],
                "CF_Finish"),
            {"name": "EndPoint", "position": [0, 0, 0]},
            box("PillarLeft", [-width / 2 - 0.5, 3, 3], [1, 6, 1], "#FF4F8B", static=True),
            box("PillarRight", [width / 2 + 0.5, 3, 3], [1, 6, 1], "#FF4F8B", static=True),
            box("ArchTop", [0, 6.3, 3], [width + 2, 1.0, 1.0], "#FFE02E", collider=False),
            box("Checker", [0, 0.02, FIELD_END_Z - END_Z + 0.5], [width + 2, 0.06, 0.6], "#262633", collider=False),
        ]},
        scrolling(box("KillFloor", [0, -7, (START_Z + END_Z) / 2], [140, 1, 180], "CF_Water", tag="Fail", layer="NoNav")),
    ]
    # Side rails along the course (drawn only) and a few floating decorations.
    for side in (-1, 1):
        x = side * (width / 2 + 0.6)
        objects.append(box("Rail" + ("L" if side < 0 else "R"), [x, -0.6, (START_Z + END_Z) / 2],
                           [0.5, 0.6, END_Z - START_Z + 12], "#FFFFFF", collider=False))
        for i in range(6):
            z = FIRST_ROW_Z + i * field_len / 5.0
            objects.append(box("Balloon%s%d" % ("L" if side < 0 else "R", i), [side * (width / 2 + 4 + (i % 2) * 2), 3 + (i % 3), z],
                               [1.2, 1.5, 1.2], "CF_" + BRIGHT[(i * 3 + (side > 0)) % len(BRIGHT)], collider=False, mesh="Sphere"))
    objects += tiles()
    objects.append(with_ad_placements(canvas()))
    objects.append(matchmaking_screen())
    return {"name": "ColoredFloor", "objects": objects}


def coin():
    """A gold coin standing on its edge, spinning: a raised rim, an inset face and a star emblem on
    both sides. The tagged trigger stays still; its Spin child turns."""
    def disc(name, scale, material, mesh="Cylinder"):
        return {"name": name, "rotation": [90, 0, 0], "scale": scale,
                "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [material]}]}
    return {"name": "CFCoin", "children": [{
        "name": "Visual", "tag": "Coin", "position": [0, 2.6, 0], "scale": [40, 2, 40],
        "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1.4, 1.4, 1.2]}],
        "children": [{"name": "Spin", "components": [{"type": "Animation", "clip": "CF_CoinSpin",
                                                        "playAutomatically": True}],
                      "children": [disc("Rim", [1.0, 0.09, 1.0], "CF_CoinRim"),
                                   disc("Face", [0.8, 0.11, 0.8], "CF_Coin"),
                                   disc("Emblem", [0.46, 0.25, 0.46], "CF_CoinEmblem", mesh="SymStar")]}]}]}


def coin_spin():
    """One turn of the coin about its upright axis every 1.6 seconds."""
    keys = [[i * 0.4, [0, i * 90, 0]] for i in range(5)]
    return {"name": "CF_CoinSpin", "length": 1.6, "loop": True,
            "curves": [{"path": "", "property": "rotation", "interpolation": "linear", "keys": keys}]}


def materials():
    m = {"CF_" + c: {"color": rgba(h)} for c, h in HEX.items()}
    m.update({
        "CF_Start": {"color": rgba("#7ED957")},
        "CF_Finish": {"color": rgba("#FFD23F")},
        "CF_Barrier": {"color": rgba("#7FD3FF", 0.45)},
        "CF_Water": {"color": rgba(SLIME), "texture": "Water"},
        "CF_SymLight": {"color": rgba(SYMBOL_LIGHT), "unlit": True},
        "CF_SymDark": {"color": rgba(SYMBOL_DARK), "unlit": True},
        "CF_Coin": {"color": rgba("#FFC61A"), "emission": rgba("#6B4A00")},
        "CF_CoinRim": {"color": rgba("#E0951A"), "emission": rgba("#4A2E00")},
        "CF_CoinEmblem": {"color": rgba("#FFE680"), "emission": rgba("#7A5A10")},
    })
    return m


if __name__ == "__main__":
    write("assets/scenes/color_floor.json", scene())
    write("assets/templates/CFCoin.json", coin())
    write("assets/animations/CF_CoinSpin.json", coin_spin())
    merge_materials(materials())
    merge_build_entry(2, "ColoredFloor", "color_floor.json")
