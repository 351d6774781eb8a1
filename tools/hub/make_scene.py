#!/usr/bin/env python3
"""Writes the hub lobby (assets/scenes/hub.json, build index 1), its bot templates and materials.

The hub is a bright square with five portals along its far side, one per mini-game (build
indices 2 to 6). Every portal has a gate in front of its trigger volume that stays closed while the
build table has no scene for its game and opens by itself once it has. The hub opens with a short
camera sweep over the portals (its clip HUB_IntroSweep is written here too), after which the
on-screen controls appear. Run it from anywhere: python3 tools/hub/make_scene.py
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from scene_kit import (box, canvas, coin_bar, controls, icon_button, label, merge_build_entry,  # noqa: E402
                       merge_materials, player, rect, rgba, SAFE, sky, sounds, ui, wall, world_label, write, image, call)
import menu_panels  # noqa: E402
import ads_kit  # noqa: E402

# The five mini-games behind the portals: build index, name on the sign, signature colour.
GAMES = [
    (2, "COLORED FLOOR", "#2FCC4A"),
    (3, "RAIN FROM BLOCKS", "#2E6BFF"),
    (4, "GLASS BRIDGE", "#1FC8E0"),
    (5, "FALLING PLATES", "#FF8A1F"),
    (6, "PARKOUR", "#EE2B5B"),
]
HALF_W = 27.0       # the square's half width (x)
NEAR_Z = -14.0      # its near edge
FAR_Z = 12.0        # its far edge, where the portals stand
PORTAL_PITCH = 10.0
PORTAL_Z = FAR_Z - 1.5
OPENING = 4.0       # clear width between a portal's pillars
PORTAL_H = 4.5
PLAYER_START = (0.0, 1.0, -3.0)
# Low pads the bots' navigation marks as "Jump": a bot that steps onto one jumps.
JUMP_PADS = [(-8, 2), (8, 2), (0, 5), (-18, -4), (18, -4), (-6, -9), (6, -9)]
BOT_SKINS = [2, 3, 4]


def game_model(index, colour):
    """A small model of the game on the portal's roof, so the portal reads at a glance."""
    parts = []
    if index == 2:  # a patch of coloured tiles
        cols = ["#FFE02E", "#2E6BFF", "#EE2B2B", "#9B3DF2", "#2FCC4A", "#FF7BC8", "#1FE0F0", "#FF8A1F", "#F7F7F2"]
        for i, c in enumerate(cols):
            parts.append(box("Tile%d" % i, [(i % 3 - 1) * 0.75, 0, (i // 3 - 1) * 0.75], [0.7, 0.15, 0.7], c,
                             collider=False))
    elif index == 3:  # blocks raining onto a stack
        for i, (x, y, z, c) in enumerate([(-0.6, 0.3, 0, "#2E6BFF"), (0.6, 0.3, 0, "#FFE02E"), (0, 0.9, 0, "#EE2B2B"),
                                          (0.3, 2.1, 0, "#2FCC4A"), (-0.5, 2.9, 0, "#FF8A1F")]):
            parts.append(box("Block%d" % i, [x, y, z], [0.6, 0.6, 0.6], c, collider=False, rotation=[0, 20 * i, 0]))
    elif index == 4:  # two rows of glass panes
        for r in range(3):
            for s in (-1, 1):
                parts.append(box("Glass%d%s" % (r, "L" if s < 0 else "R"), [s * 0.45, 0, (r - 1) * 0.8], [0.8, 0.08, 0.7],
                                 "HUB_Glass", collider=False))
    elif index == 5:  # plates at different heights
        for i, (x, y, z) in enumerate([(-0.8, 0, 0), (0, 0.5, 0.3), (0.8, 0.2, -0.2), (0.2, 1.1, -0.6)]):
            parts.append(box("Plate%d" % i, [x, y, z], [0.8, 0.12, 0.8], ["#FF8A1F", "#FFE02E", "#FF7BC8", "#F7F7F2"][i],
                             collider=False, mesh="Cylinder"))
    else:  # a trampoline and a checkpoint flag
        parts.append(box("Trampoline", [-0.4, 0, 0], [1.2, 0.25, 1.2], "#2E6BFF", collider=False, mesh="Cylinder"))
        parts.append(box("Pole", [0.7, 0.8, 0], [0.08, 1.6, 0.08], "#F7F7F2", collider=False, mesh="Cylinder"))
        parts.append(box("Flag", [1.0, 1.35, 0], [0.6, 0.4, 0.05], "#EE2B5B", collider=False))
    return {"name": "Model", "position": [0, PORTAL_H + 1.0, 0], "children": parts}


def portal(index, name, colour):
    x = (index - 4) * PORTAL_PITCH
    half = OPENING / 2 + 0.5
    children = [
        box("PillarLeft", [-half, PORTAL_H / 2, 0], [1.0, PORTAL_H, 1.2], "HUB_Portal%d" % index),
        box("PillarRight", [half, PORTAL_H / 2, 0], [1.0, PORTAL_H, 1.2], "HUB_Portal%d" % index),
        box("Arch", [0, PORTAL_H + 0.4, 0], [OPENING + 2.0, 0.8, 1.4], "HUB_Portal%d" % index),
        # The glowing doorway (drawn only).
        box("Door", [0, PORTAL_H / 2, 0.2], [OPENING, PORTAL_H, 0.1], "HUB_Door%d" % index, collider=False),
        # A mat in front of the doorway, the colour of the game, its stripes drifting into the portal.
        box("Mat", [0, 0.02, -2.2], [OPENING + 1.0, 0.04, 3.0], "HUB_Mat%d" % index, collider=False,
            extra=[{"type": "TextureScroller", "materialIndex": 0, "scrollSpeed": [0, -0.5], "waveAmplitude": 0.0}]),
        # Walking into this volume loads the game.
        {"name": "Trigger", "position": [0, PORTAL_H / 2, 0], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [OPENING, PORTAL_H, 1.2]},
            {"type": "LoadSceneOnTrigger", "sceneIndexToLoad": index}]},
        world_label("Sign", name, [0, PORTAL_H + 2.8 + (0.8 if index == 3 else 0), 0], 0.75, "#FFFFFF"),
        world_label("Number", str(index - 1), [0, PORTAL_H + 0.4, -0.75], 0.6, "#FFE02E", face=False),
        game_model(index, colour),
    ]
    # The gate: a solid panel in front of the trigger, with bars and a "SOON" plate. It stands only
    # while the build table has no scene for this portal's game.
    children.append({"name": "Gate", "position": [0, 0, -0.9], "components": [{"type": "PortalGate", "sceneIndex": index}],
                     "children": [
        box("Panel", [0, PORTAL_H / 2, 0], [OPENING + 0.2, PORTAL_H, 0.3], "HUB_Gate", layer="NoNav"),
        box("BarLeft", [-1.0, PORTAL_H / 2, -0.2], [0.18, PORTAL_H, 0.18], "HUB_GateBar", collider=False),
        box("BarRight", [1.0, PORTAL_H / 2, -0.2], [0.18, PORTAL_H, 0.18], "HUB_GateBar", collider=False),
        box("BarCross", [0, PORTAL_H * 0.55, -0.2], [OPENING, 0.18, 0.18], "HUB_GateBar", collider=False),
        world_label("Soon", "SOON", [0, 1.6, -0.5], 0.6, "#FFE02E", face=False),
    ]})
    return {"name": "Portal%d" % index, "position": [x, 0, PORTAL_Z], "children": children}


def decorations():
    out = []
    bright = ["#2FCC4A", "#2E6BFF", "#FF8A1F", "#FF7BC8", "#9B3DF2", "#FFE02E", "#1FE0F0", "#EE2B2B"]
    # Trees at the corners and along the sides (solid, so the navigation goes round them).
    trees = [(-24, -11), (24, -11), (-24, 3), (24, 3), (-12, -12), (12, -12)]
    for i, (x, z) in enumerate(trees):
        out.append(box("Tree%d" % i, [x, 1.0, z], [0.6, 2.0, 0.6], "HUB_Trunk", mesh="Cylinder", children=[
            box("Crown", [0, 1.3, 0], [4.0, 1.6, 4.0], "HUB_Leaves", collider=False, mesh="Sphere", static=True)]))
    # Balloons floating above the square.
    for i in range(10):
        x = -24 + i * 5.3
        out.append(box("Balloon%d" % i, [x, 7 + (i % 3), FAR_Z + 4 + (i % 2) * 3], [1.4, 1.7, 1.4],
                       "HUB_B%d" % (i % len(bright)), collider=False, mesh="Sphere"))
    # A fountain in the middle of the square.
    out.append(box("Fountain", [14, 0.4, -7], [4.0, 0.8, 4.0], "HUB_Stone", mesh="Cylinder", children=[
        box("Water", [0, 0.45, 0], [0.85, 0.1, 0.85], "HUB_Water", collider=False, mesh="Cylinder",
            extra=[{"type": "WaterOffset", "scrollSpeed": [0.05, 0.03]}]),
        box("Spout", [0, 1.0, 0], [0.2, 1.6, 0.2], "HUB_Stone", collider=False, mesh="Cylinder"),
        box("Top", [0, 1.9, 0], [0.5, 0.3, 0.5], "HUB_Water", collider=False, mesh="Sphere")]))
    out.append(box("FlowerBed", [-14, 0.25, -7], [5.0, 0.5, 3.0], "HUB_Stone", children=[
        box("Soil", [0, 0.5, 0], [0.9, 0.2, 0.85], "HUB_Trunk", collider=False)] + [
        box("Flower%d" % i, [-0.35 + 0.175 * (i % 5), 1.1, -0.25 + 0.5 * (i // 5)], [0.12, 0.5, 0.2],
            "HUB_B%d" % (i % len(bright)), collider=False, mesh="Sphere") for i in range(10)]))
    for i, (x, z) in enumerate(JUMP_PADS):
        out.append(box("JumpPad%d" % i, [x, 0.05, z], [2.4, 0.1, 2.4], "HUB_JumpPad", mesh="Cylinder",
                       extra=[{"type": "NavMeshModifier", "area": "Jump"}]))
    return out


# The player camera's view of the start (where FollowCamera settles): the sweep ends there.
PLAYER_VIEW = ([0, 13.0, -13.0], [36.87, 0, 0])
INTRO_SWEEP = 2.0   # seconds along the portals
INTRO_LENGTH = 3.0  # then down behind the player


def intro():
    """The opening sweep: a camera glides along the portals, then down behind the player, and
    switches itself off; CamAnioff then shows the controls and HubIntro gives the player their
    input back. The camera itself (Lens) comes on in the first frame, after every label has found
    the player camera to face."""
    return {"name": "Intro", "components": [{"type": "Animation", "clip": "HUB_IntroSweep", "playAutomatically": True}],
            "children": [{"name": "IntroCamera", "position": [-22, 10, -9], "rotation": [16, 28, 0], "components": [
                {"type": "CamAnioff", "Controller": "Canvas/Controls"},
                {"type": "HubIntro", "intro": "Intro", "playerInput": "Player"}],
                "children": [{"name": "Lens", "tag": "MainCamera", "active": False, "components": [
                    {"type": "Camera", "fieldOfView": 55, "farClipPlane": 300}]}]}]}


def clips():
    pos, rot = PLAYER_VIEW
    return {"HUB_IntroSweep": {
        "name": "HUB_IntroSweep", "length": INTRO_LENGTH, "loop": False,
        "comment": "The hub's opening: along the portals from the left, then down behind the player; the camera "
                   "switches itself off at the end.",
        "curves": [
            {"path": "IntroCamera", "property": "position", "interpolation": "smooth",
             "keys": [[0, [-22, 10, -9]], [INTRO_SWEEP, [22, 10, -9]], [INTRO_LENGTH, pos]]},
            {"path": "IntroCamera", "property": "rotation", "interpolation": "smooth",
             "keys": [[0, [16, 28, 0]], [INTRO_SWEEP, [16, -28, 0]], [INTRO_LENGTH, rot]]},
            {"path": "IntroCamera", "property": "active", "keys": [[0, True], [INTRO_LENGTH, False]]},
            {"path": "IntroCamera/Lens", "property": "active", "keys": [[0, True]]},
        ]}}


SHOP_POS = (-19.0, 1.5, -2.0)


def shop_booth():
    """The shop's stall around its trigger volume: a counter, an awning and a sign."""
    x, _, z = SHOP_POS
    return {"name": "ShopBooth", "position": [x, 0, z + 2.6], "children": [
        box("Counter", [0, 0.6, 0], [3.6, 1.2, 1.0], "HUB_Stone"),
        box("PostLeft", [-1.7, 1.6, 0], [0.2, 3.2, 0.2], "HUB_Trunk", collider=False),
        box("PostRight", [1.7, 1.6, 0], [0.2, 3.2, 0.2], "HUB_Trunk", collider=False),
        box("Awning", [0, 3.3, -0.4], [4.0, 0.3, 2.0], "HUB_B2", collider=False),
        world_label("Sign", "SHOP", [0, 4.2, 0], height=0.8, color="#FFE02E"),
        {"name": "Mannequin", "position": [0, 1.2, 0], "rotation": [0, 180, 0], "components": [
            {"type": "Animator", "controller": "Bot"},
            {"type": "CharacterRenderer", "skin": 5, "number": -1, "size": 0.6}]},
    ]}


def hud():
    top_left = ui("TopLeft", rect((0, 1), (0, 1), (0, 0), (84, 84), (0, 1)), [SAFE], [
        icon_button("HomeButton", "#9B3DF2", "Home", (0, 0), 84,
                    [call("GameManager", "GameManagerLobby", "LoadSceneByIndex", 0)],
                    (0, 1), (0, 1), (0, 1)),
    ])
    # Under the top row of buttons, so that it fits between them in portrait too.
    hint = ui("Hint", rect((0.5, 1), (0.5, 1), (0, -100), (520, 60), (0.5, 1)), [image([0.18, 0.2, 0.45, 0.85], "Pill"), SAFE], [
        label("Text", "Walk into a portal to play!", 30, color="#FFFFFF"),
    ])
    return canvas([hint, top_left, coin_bar("0"), menu_panels.panel_buttons("right", -104),
                   controls(own_canvas=True)])


def scene():
    objects = []
    objects.append({"name": "GameManager", "components": [{
        "type": "GameManagerLobby", "npcCount": 5, "spawnRadius": 10, "player": "Player",
        "npcPrefabs": [{"template": "HUBBot%d" % (i + 1)} for i in range(len(BOT_SKINS))],
        "Coins": "Canvas/CoinBar/CoinText"}]})
    objects.append(sounds("Music_Hub"))
    objects += sky()
    objects.append(intro())
    objects.append({"name": "PlayerCamera", "tag": "MainCamera", "position": [0, 12, PLAYER_START[2] - 10],
                    "rotation": [45, 0, 0],
                    "components": [{"type": "Camera", "fieldOfView": 55, "farClipPlane": 300},
                                   {"type": "FollowCamera", "target": "Player", "offset": [0, 12, -10],
                                    "lookOffset": [0, 0, 6], "smoothTime": 0.15}]})
    objects.append(player(PLAYER_START))
    objects.append({"name": "Navigation", "components": [{"type": "NavMeshSurface", "agentRadius": 0.35,
                                                          "agentHeight": 2.0, "stepHeight": 0.4, "cellSize": 0.25}]})
    cz = (NEAR_Z + FAR_Z) / 2
    objects.append(box("Ground", [0, -0.5, cz], [2 * HALF_W, 1.0, FAR_Z - NEAR_Z], "HUB_Ground"))
    objects.append(box("Border", [0, -0.55, cz], [2 * HALF_W + 2, 1.0, FAR_Z - NEAR_Z + 2], "HUB_Border",
                       collider=False))
    objects.append(box("Lawn", [0, -1.2, cz], [220, 0.5, 200], "HUB_Lawn", layer="NoNav"))
    # Walls around the square: a low hedge to see, a taller invisible solid to stop.
    for name, pos, size in [("North", [0, 0, FAR_Z + 0.5], [2 * HALF_W + 2, 1, 1]),
                            ("South", [0, 0, NEAR_Z - 0.5], [2 * HALF_W + 2, 1, 1]),
                            ("West", [-HALF_W - 0.5, 0, cz], [1, 1, FAR_Z - NEAR_Z + 2]),
                            ("East", [HALF_W + 0.5, 0, cz], [1, 1, FAR_Z - NEAR_Z + 2])]:
        objects.append(box("Hedge" + name, [pos[0], 0.45, pos[2]], [size[0], 0.9, size[2]], "HUB_Hedge",
                           collider=False))
        objects.append(wall("Wall" + name, [pos[0], 2.0, pos[2]], [size[0], 4.0, size[2]]))
    objects.append({"name": "Portals", "children": [portal(i, n, c) for i, n, c in GAMES]})
    objects += decorations()
    objects.append(hud())
    # The shop booth by the square's west side: walking in opens the shop.
    objects += menu_panels.panels()
    objects.append(menu_panels.shop_canvas())
    objects += menu_panels.shop_stage((70, 0, 0))
    objects.append(menu_panels.shop_trigger("PlayerCamera", "Player", "Canvas", pos=SHOP_POS, size=(3, 3, 3)))
    objects.append(shop_booth())
    objects += ad_objects()
    return {"name": "Lobby", "objects": objects}


# Rewarded skin pads beside the start, off the walks to the portals: position, skin, ads needed.
REWARD_PADS = [((-5.0, 0, -3.5), 6, 2, "HUB_B6"), ((5.0, 0, -3.5), 7, 3, "HUB_B5")]


def ad_objects():
    """The ads a player meets in the hub: the interstitial on the way back from a round, two
    rewarded skin pads, and the offline notice under the hint."""
    pads = [ads_kit.reward_pad("RewardPad%d" % skin, pos, skin, n, colour, parent="RewardPads")
            for pos, skin, n, colour in REWARD_PADS]
    return [ads_kit.interstitial_on_arrival(second_call=True), {"name": "RewardPads", "children": pads},
            ads_kit.offline_notice(pos=(0, -196), amin=(0.5, 1), pivot=(0.5, 1))]


def bot(n):
    """A hub bot: wanders the square; its label floats over its head."""
    return {"name": "HUBBot%d" % (n + 1),
            "comment": "A hub bot: wanders the square, jumps on jump pads, shows a random number overhead.",
            "components": [
                {"type": "NavMeshAgent", "radius": 0.45, "height": 2, "speed": 2, "angularSpeed": 360,
                 "acceleration": 12, "stoppingDistance": 0, "autoBraking": True},
                {"type": "Rigidbody", "mass": 1, "constraints": ["FreezeRotation"], "interpolation": "Interpolate"},
                {"type": "CapsuleCollider", "center": [0, 0.95, 0], "radius": 0.4, "height": 1.8},
                {"type": "Animator", "controller": "Bot"},
                {"type": "NPCLobby", "wanderSpeed": 2, "wanderRange": 10, "wanderInterval": 5},
                {"type": "CharacterRenderer", "skin": BOT_SKINS[n], "number": 10 + n}],
            "children": [{"name": "Info", "position": [0, 2.55, 0], "components": [
                {"type": "WorldLabel", "text": "", "worldHeight": 0.42, "color": rgba("#FFFFFF"),
                 "outlineColor": [0.1, 0.1, 0.2, 0.9], "faceCamera": False},
                {"type": "NPCInfo", "playerNumberText": "HUBBot%d/Info" % (n + 1), "AssignPosition": False}]}]}


def materials():
    m = {
        "HUB_Ground": {"color": rgba("#7ED957"), "texture": "Grid"},
        "HUB_Border": {"color": rgba("#F7F7F2")},
        "HUB_Lawn": {"color": rgba("#5DBB4A")},
        "HUB_Hedge": {"color": rgba("#3E9E3A")},
        "HUB_Trunk": {"color": rgba("#9A6534")},
        "HUB_Leaves": {"color": rgba("#4CC25A")},
        "HUB_Stone": {"color": rgba("#E8E4DA")},
        "HUB_Water": {"color": rgba("#3FA9FF"), "texture": "Water"},
        "HUB_JumpPad": {"color": rgba("#FFE02E"), "texture": "Stripes"},
        "HUB_Gate": {"color": rgba("#4A4F63", 0.85), "renderQueue": 3000,
                     "ints": {"_SrcBlend": 5, "_DstBlend": 10, "_ZWrite": 0}},
        "HUB_GateBar": {"color": rgba("#2A2D3A")},
        "HUB_Glass": {"color": rgba("#BDF3FF", 0.6), "renderQueue": 3000,
                      "ints": {"_SrcBlend": 5, "_DstBlend": 10, "_ZWrite": 0}},
    }
    bright = ["#2FCC4A", "#2E6BFF", "#FF8A1F", "#FF7BC8", "#9B3DF2", "#FFE02E", "#1FE0F0", "#EE2B2B"]
    for i, c in enumerate(bright):
        m["HUB_B%d" % i] = {"color": rgba(c)}
    for index, _, c in GAMES:
        m["HUB_Portal%d" % index] = {"color": rgba(c)}
        m["HUB_Mat%d" % index] = {"color": rgba(c), "texture": "Stripes"}
        m["HUB_Door%d" % index] = {"color": rgba(c, 0.45), "renderQueue": 3000, "unlit": True,
                                   "ints": {"_SrcBlend": 5, "_DstBlend": 10, "_ZWrite": 0}}
    return m


if __name__ == "__main__":
    merge_materials(materials())
    merge_materials(menu_panels.materials())
    merge_materials(ads_kit.materials())
    for name, clip in clips().items():
        write("assets/animations/%s.json" % name, clip)
    for n in range(len(BOT_SKINS)):
        write("assets/templates/HUBBot%d.json" % (n + 1), bot(n))
    merge_build_entry(1, "Lobby", "hub.json")
    write("assets/scenes/hub.json", scene())
