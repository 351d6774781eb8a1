#!/usr/bin/env python3
"""Writes the Parkour course (assets/scenes/parkour.json), its coin template, clips and materials.

One long course along +z in three level sections. Every obstacle kind appears at least twice:
trampolines, bumpers, knock-back bumpers, swinging double gates, waving rope bridges, stone traps,
spinning windmills, moving platforms and a floating log bridge. Seven checkpoints (the last one at
the goal), four waypoint runners, and a hidden route ("Course/Route") that the autopilot follows:
each route point is named Rnn, with a suffix telling what to do there (J jump, G wait for the gate,
S wait for the spinner, M ride the moving platform, W walk on).
Run it from anywhere: python3 tools/parkour/make_scene.py
"""
import os
import sys
from functools import partial

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import scene_kit  # noqa: E402
from scene_kit import (SAFE, canvas as screen_canvas, coin_bar, coin_flight, controls, image, label,  # noqa: E402
                       matchmaking_screen, merge_build_entry, merge_materials, rect, rgba, sounds, ui,
                       wearing_stored_skin, write)

# A click on the course's manager.
call = partial(scene_kit.call, "GameManager", "GameManagerParkour")

# The end panels' pill buttons: a 48-unit icon, the caption over the whole button moved 22 units right.
button = partial(scene_kit.button, font=30, icon_at=(44, 48), caption_at=((22, 0), (0, 0)))


def card_panel(name, title, title_color, icon, card_color, buttons, total, current):
    return ui(name, rect((0, 0), (1, 1)), [image([0.05, 0.05, 0.15, 0.55], "Square", raycast=True)], [
        ui("Card", rect((0.5, 0.5), (0.5, 0.5), (0, -10), (620, 600)), [image(card_color, "Panel")], [
            ui("Ribbon", rect((0.5, 1), (0.5, 1), (0, -10), (540, 110)), [image(title_color, "Pill")],
               [label("Title", title, 54)]),
            ui("Icon", rect((0.5, 1), (0.5, 1), (0, -190), (130, 130)), [image("#FFD23F", icon)]),
            label(total, "Total Coins: 0", 32, (0.5, 1), (0.5, 1), (0, -290), (560, 44)),
            label(current, "Collected Coins: 0", 28, (0.5, 1), (0.5, 1), (0, -332), (560, 40), "#FFF3B0"),
        ] + buttons),
    ], active=False)


def with_medium_banner(panel):
    """The medium banner shows while an end panel is open (the interstitial comes in the hub)."""
    import ads_kit
    return ads_kit.medium_banner_on(panel)


def canvas():
    title = ui("CourseCard", rect((0, 1), (0, 1), (0, 0), (300, 90), (0, 1)), [image([0.18, 0.2, 0.45, 0.9], "Pill"), SAFE], [
        ui("Flag", rect((0, 0.5), (0, 0.5), (46, 0), (54, 54)), [image("#2FCC4A", "Trophy")]),
        label("CourseName", "Parkour", 38, pos=(26, 0)),
    ])
    skip = card_panel("SkipPanel", "You Fell!", "#EE2B2B", "Restart", [0.25, 0.2, 0.5, 0.97], [
        button("RestartButton", "Checkpoint", "#2FCC4A", "Restart", (-150, -110), (280, 84), [call("RestartGame")]),
        button("SkipCheckpointButton", "Skip", "#FF8A1F", "Skip", (150, -110), (280, 84), [call("SkipCheckPoint")]),
        button("SkipAdButton", "Skip (Ad)", "#9B3DF2", "Play", (-150, -210), (280, 84), [call("SkipLevel")]),
        button("HubButton", "Hub", "#2E6BFF", "Home", (150, -210), (280, 84), [call("LoadSceneByIndex", 1)]),
    ], "TotalCoins", "CollectedCoins")
    win = card_panel("WinPanel", "Course Complete!", "#2FCC4A", "Trophy", [0.2, 0.35, 0.7, 0.97], [
        button("RestartButton", "Again", "#2FCC4A", "Restart", (-150, -160), (280, 90), [call("RestartGame")]),
        button("HubButton", "Hub", "#2E6BFF", "Home", (150, -160), (280, 90), [call("LoadSceneByIndex", 1)]),
    ], "TotalCoins", "CollectedCoins")
    return screen_canvas([coin_bar("Coins: 0"), title, controls(), with_medium_banner(skip), with_medium_banner(win),
                          coin_flight()])


# ---------------------------------------------------------------- world helpers

# The course's solids are on "Ground", the layer the controller and the air assist stand on;
# layer=None leaves a piece on the default layer.
box = partial(scene_kit.box, layer="Ground")


def platform(name, z0, z1, y=0.0, x=0.0, width=8.0, material="PK_Ground"):
    """A walkable slab whose top is at height y, from z0 to z1."""
    edge = 0.3 / width
    trims = [{"name": "Trim" + side, "position": [sign * (0.5 - edge / 2), 0.52, 0], "scale": [edge, 0.06, 1.0],
              "components": [{"type": "MeshRenderer", "mesh": "Cube", "materials": ["PK_Trim"]}]}
             for side, sign in (("L", -1), ("R", 1))]
    return box(name, [x, y - 0.5, (z0 + z1) / 2], [width, 1.0, z1 - z0], material, children=trims)


def checkpoint(i, z, y=0.0, x=0.0):
    """A trigger with SpawnPoint; first child is the floating marker hidden once passed."""
    return {"name": "Checkpoint%d" % i, "tag": "Flag", "position": [x, y + 1.0, z], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [8, 2, 1.5]},
        {"type": "SpawnPoint", "GreenMat": "PK_Green"}], "children": [
        {"name": "Marker", "position": [0, 3.8, 0], "rotation": [90, 0, 0], "components": [
            {"type": "RotationOnEnable", "rotationSpeed": 120}], "children": [
            {"name": "Gem", "rotation": [45, 0, 45], "scale": [0.42, 0.42, 0.42], "components": [
                {"type": "MeshRenderer", "mesh": "Cube", "materials": ["PK_Marker"]}]}]},
        {"name": "Base_Ring", "position": [0, -0.95, 0], "scale": [3.2, 0.08, 3.2],
         "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "materials": ["PK_Checkpoint"]}]},
        {"name": "Pole", "position": [-3.6, 1.0, 0], "scale": [0.18, 2.0, 0.18],
         "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "materials": ["#F7F7F2"]}]},
        {"name": "Flag_Cloth", "position": [-2.9, 2.4, 0], "scale": [1.3, 0.8, 0.06], "components": [
            {"type": "MeshRenderer", "mesh": "Cube", "materials": ["PK_Checkpoint"]},
            {"type": "Animator", "controller": "PK_FlagWave", "enabled": False}]},
    ]}


def coin(name, pos):
    return {"name": name, "template": "PKCoin", "position": list(pos)}


def trampoline(name, z, y=0.0, x=0.0, force=11.0):
    return {"name": name, "position": [x, y + 0.2, z], "layer": "Ground", "static": True, "components": [
        {"type": "BoxCollider", "size": [3.0, 0.4, 3.0]},
        {"type": "Trampoline", "jumpForce": force, "forceMode": "Impulse"}], "children": [
        {"name": "Pad", "scale": [3.0, 0.4, 3.0], "components": [
            {"type": "MeshRenderer", "mesh": "Cylinder", "materials": ["PK_Trampoline"]}]},
        {"name": "Rim", "position": [0, -0.1, 0], "scale": [3.4, 0.3, 3.4], "components": [
            {"type": "MeshRenderer", "mesh": "Cylinder", "materials": ["#262633"]}]},
    ]}


def bumper(name, pos, knock=False, fail=False):
    comp = ({"type": "PushOnCollision", "pushForce": 9, "isFailTrigger": fail} if knock
            else {"type": "PushAway", "pushForce": 7})
    mat = "PK_Knock" if knock else "PK_Bumper"
    return {"name": name, "position": [pos[0], pos[1] + 1.0, pos[2]], "static": True, "components": [
        {"type": "CapsuleCollider", "radius": 0.9, "height": 2.0}, comp], "children": [
        {"name": "Body", "scale": [1.8, 1.0, 1.8], "components": [
            {"type": "MeshRenderer", "mesh": "Cylinder", "materials": [mat]}]},
        {"name": "Cap", "position": [0, 1.05, 0], "scale": [1.9, 0.2, 1.9], "components": [
            {"type": "MeshRenderer", "mesh": "Cylinder", "materials": ["#F7F7F2"]}]},
    ]}


def gate(name, z, y=0.0):
    """Swinging double doors: each door hinges at a side of the 8-wide path."""
    doors = []
    for side, sign in (("Left", -1), ("Right", 1)):
        doors.append({"name": "Door" + side, "position": [sign * 4.0, y + 1.25, z], "components": [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "RotateBetween", "initialDelay": 1.0, "rotateDuration": 2.0, "waitDuration": 1.0}], "children": [
            {"name": "Panel", "position": [-sign * 2.0, 0, 0], "scale": [4.0, 2.5, 0.35], "components": [
                {"type": "MeshRenderer", "mesh": "Cube", "materials": ["PK_Gate"]}, {"type": "BoxCollider"}]},
            {"name": "Hinge", "scale": [0.4, 2.7, 0.4], "components": [
                {"type": "MeshRenderer", "mesh": "Cylinder", "materials": ["#262633"]}]}]})
        doors.append(box("Post" + side, [sign * 4.3, y + 1.5, z], [0.4, 3.0, 0.4], "#262633", layer=None))
    return {"name": name, "children": doors}


def spinner(name, z, y=0.0, speed=90.0):
    """A windmill over the path: a bar turning about the course direction (its own z axis)."""
    return {"name": name, "children": [
        {"name": "Hub", "position": [0, y + 4.2, z], "components": [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "RotationOnEnable", "rotationSpeed": speed},
            {"type": "PushAway", "pushForce": 6}], "children": [
            {"name": "Bar", "scale": [9.0, 0.7, 0.7], "components": [
                {"type": "MeshRenderer", "mesh": "Cube", "materials": ["PK_Spinner"]}, {"type": "BoxCollider"}]},
            {"name": "Axle", "rotation": [90, 0, 0], "scale": [0.9, 0.6, 0.9], "components": [
                {"type": "MeshRenderer", "mesh": "Cylinder", "materials": ["#262633"]}]}]},
        box("Tower", [5.2, y + 2.1, z], [0.6, 4.2, 0.6], "#262633", layer=None),
        box("Beam", [2.6, y + 4.2, z + 0.6], [5.2, 0.4, 0.4], "#262633", layer=None, collider=False),
    ]}


def mover(name, clip, pos, size=(5.0, 0.6, 5.0)):
    return {"name": name, "tag": "Platform", "layer": "Ground", "position": list(pos), "components": [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "size": list(size)},
        {"type": "Animation", "clip": clip, "playAutomatically": True}], "children": [
        {"name": "Top", "scale": list(size), "components": [
            {"type": "MeshRenderer", "mesh": "Cube", "materials": ["PK_Mover"]}]}]}


def rope_bridge(name, z0, z1, y=0.0):
    length = z1 - z0
    return {"name": name, "children": [
        {"name": "Deck", "position": [0, y - 0.05, (z0 + z1) / 2], "rotation": [0, 90, 0],
         "scale": [length / 10.0, 1, 0.32], "components": [
             {"type": "SkinnedMeshRenderer", "mesh": "Plane", "materials": ["PK_Planks"]},
             {"type": "BridgeSway", "swayHeight": 0.25, "swaySpeed": 2.0, "waveLength": 1.5}]},
        box("Walk", [0, y - 0.3, (z0 + z1) / 2], [3.2, 0.5, length], "PK_Planks", collider=True),
        box("RopeL", [-1.7, y + 0.9, (z0 + z1) / 2], [0.08, 0.08, length], "#8A5A2B", layer=None, collider=False),
        box("RopeR", [1.7, y + 0.9, (z0 + z1) / 2], [0.08, 0.08, length], "#8A5A2B", layer=None, collider=False),
    ]}


def stone_trap(name, z, y=0.0, parent=""):
    """A trigger across the path releases three stones that roll down a ramp across it."""
    stones = []
    for i in range(3):
        stones.append({"name": "Stone%d" % i, "tag": "Stone", "position": [7.0 + i * 1.8, y + 4.2 + i * 0.6, z + 6.0 - i * 1.2],
                       "components": [
                           {"type": "Rigidbody", "isKinematic": True, "mass": 3},
                           {"type": "SphereCollider", "radius": 0.8},
                           {"type": "MeshRenderer", "mesh": "Sphere", "materials": ["PK_Stone"]},
                           {"type": "PushOnCollision", "pushForce": 8}],
                       "scale": [1.6, 1.6, 1.6]})
    ramp = box("Ramp", [8.5, y + 2.0, z + 5.0], [6.0, 0.5, 5.0], "PK_Rock", rotation=[0, 0, -22])
    paths = ["%s%s/Stone%d" % (parent, name, i) for i in range(3)]
    return {"name": name, "children": stones + [ramp, {
        "name": "Trigger", "position": [0, y + 1.0, z], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [8, 2, 1]},
            {"type": "StoneTrigger", "stones": paths}]}]}


def log_bridge(name, z0, count, y=0.0, parent=""):
    logs = []
    for i in range(count):
        logs.append({"name": "Log%d" % i, "layer": "Ground", "position": [0, y - 0.35, z0 + 0.8 + i * 1.6],
                     "components": [
                         {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                         {"type": "CapsuleCollider", "radius": 0.6, "height": 6.5, "direction": 0}], "children": [
                         {"name": "Wood", "rotation": [0, 0, 90], "scale": [1.2, 3.25, 1.2], "components": [
                             {"type": "MeshRenderer", "mesh": "Cylinder", "materials": ["PK_Log"]}]}]})
    return {"name": name, "components": [
        {"type": "LogBridge", "logs": ["%s%s/Log%d" % (parent, name, i) for i in range(count)], "swayHeight": 0.18, "swaySpeed": 1.6}],
        "children": logs}


def runner(name, skin, route_points, start):
    return {"name": name, "position": list(start), "components": [
        {"type": "Rigidbody", "mass": 1, "constraints": ["FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"]},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 2.0},
        {"type": "Animation", "clips": ["Idle", "Run", "Jump"], "playAutomatically": False},
        {"type": "AIWaypointRunner", "moveSpeed": 5.0, "jumpForce": 6.5, "animations": ["Idle", "Run", "Jump"],
         "waypoints": [{"point": p, "requiresJump": j} for p, j in route_points]},
        {"type": "CharacterRenderer", "skin": skin, "number": 10 + skin, "footOffset": 1.0}]}


# ---------------------------------------------------------------- the course

GOAL_Z = 226.0


def course():
    lv = [[], [], []]
    route = []   # (name, position)
    cps = []

    def rp(kind, x, y, z):
        route.append(("R%02d%s" % (len(route), kind), [x, y, z]))

    # ---- level 0: start, a jump, bumpers, the trampoline, a gate, the first moving platform
    lv[0] += [platform("Start", -6, 12), checkpoint(0, 0)]
    cps.append("Levels/Level0/Checkpoint0")
    rp("W", 0, 1, 6)
    rp("J", 0, 1, 10.6)
    lv[0] += [platform("Island1", 14, 30), bumper("Bumper1", [-1.5, 0, 19]), bumper("Bumper2", [2.0, 0, 24], knock=True)]
    rp("W", 0, 1, 16)
    rp("W", 2.6, 1, 18.5)
    rp("W", -0.8, 1, 23.5)
    lv[0] += [trampoline("Trampoline1", 28.0)]
    rp("W", 0, 1, 28.0)
    rp("W", 0, 4, 38)
    lv[0] += [platform("HighDeck", 34, 56, y=3.0), checkpoint(1, 38, y=3.0), gate("Gate1", 47, y=3.0)]
    cps.append("Levels/Level0/Checkpoint1")
    rp("G", 0, 4, 45.2)
    rp("W", 0, 4, 49.5)
    rp("W", 0, 4, 54.6)
    lv[0] += [mover("Mover1", "PK_Mover1", [0, 2.7, 58.5])]
    rp("M", 0, 4, 58.5)
    rp("W", 0, 4, 69.0)
    lv[0] += [{"name": "Switch0", "position": [0, 4.0, 70], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [8, 3, 1]},
        {"type": "LevelSwitch", "nextLevel": "Levels/Level1"}, {"type": "LevelTrigger"}]}]

    # ---- level 1: spinners, knock-back slalom, a rope bridge, the stone trap
    lv[1] += [platform("Deck2", 66, 92, y=3.0), checkpoint(2, 72, y=3.0), spinner("Spinner1", 80, y=3.0)]
    cps.append("Levels/Level1/Checkpoint2")
    rp("S", 0, 4, 77.6)
    rp("W", 0, 4, 86)
    lv[1] += [bumper("Knock1", [-2.0, 3, 88], knock=True), bumper("Bump3", [2.2, 3, 90.5])]
    rp("W", 1.2, 4, 88.2)
    rp("W", -0.6, 4, 91.2)
    lv[1] += [rope_bridge("RopeBridge1", 92, 104, y=3.0)]
    rp("W", 0, 4, 104)
    lv[1] += [platform("Deck3", 104, 128, y=3.0), checkpoint(3, 108, y=3.0), stone_trap("StoneTrap1", 114, y=3.0, parent="Levels/Level1/"),
              gate("Gate2", 122, y=3.0)]
    cps.append("Levels/Level1/Checkpoint3")
    rp("W", 0, 4, 114)
    rp("G", 0, 4, 120.2)
    rp("W", 0, 4, 124.5)
    rp("J", 0, 4, 127.4)
    lv[1] += [{"name": "Switch1", "position": [0, 4.0, 126], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [8, 3, 1]},
        {"type": "LevelSwitch", "nextLevel": "Levels/Level2"}, {"type": "LevelTrigger"}]}]

    # ---- level 2: a jump, the second trampoline, logs, a second spinner, mover and rope bridge
    lv[2] += [platform("Deck4", 131, 150, y=3.0), checkpoint(4, 134, y=3.0), trampoline("Trampoline2", 148.0, y=3.0)]
    cps.append("Levels/Level2/Checkpoint4")
    rp("W", 0, 4, 136)
    rp("W", 0, 4, 148.0)
    rp("W", 0, 7, 158)
    lv[2] += [platform("Summit", 154, 170, y=6.0), log_bridge("LogBridge1", 170, 6, y=6.0, parent="Levels/Level2/"),
              platform("Deck5", 179.6, 196, y=6.0), checkpoint(5, 183, y=6.0), spinner("Spinner2", 189, y=6.0, speed=-90.0)]
    cps.append("Levels/Level2/Checkpoint5")
    rp("W", 0, 7, 168.5)
    rp("W", 0, 7, 181)
    rp("S", 0, 7, 186.6)
    rp("W", 0, 7, 194.6)
    lv[2] += [mover("Mover2", "PK_Mover2", [0, 5.7, 198.5])]
    rp("M", 0, 7, 198.5)
    lv[2] += [platform("Landing", 206, 209, y=6.0), rope_bridge("RopeBridge2", 209, 216, y=6.0),
              stone_trap("StoneTrap2", 211, y=6.0, parent="Levels/Level2/")]
    rp("W", 0, 7, 207.5)
    rp("W", 0, 7, 216)

    # Coins along the route.
    coins = [(0, 1.3, 17), (0, 1.3, 26), (0, 4.3, 42), (0, 4.3, 52), (-2, 4.3, 75), (0, 4.3, 98), (0, 4.3, 111),
             (0, 4.3, 118), (0, 4.3, 139), (0, 7.3, 162), (0, 7.3, 175), (0, 7.3, 192), (0, 7.3, 210)]
    for i, (x, y, z) in enumerate(coins):
        lv[0 if z < 66 else (1 if z < 130 else 2)].append(coin("Coin%02d" % i, [x, y, z]))

    levels = {"name": "Levels", "children": [
        {"name": "Level0", "components": [{"type": "Optimization", "minValue": 0, "maxValue": 2}], "children": lv[0]},
        {"name": "Level1", "components": [{"type": "Optimization", "minValue": 0, "maxValue": 4}], "children": lv[1]},
        {"name": "Level2", "components": [{"type": "Optimization", "minValue": 2, "maxValue": 6}], "children": lv[2]},
    ]}
    goal = {"name": "Goal", "children": [
        platform("GoalDeck", 216, 236, y=6.0, width=10, material="PK_Goal"),
        checkpoint(6, 220, y=6.0),
        {"name": "Finish", "tag": "Win", "position": [0, 7.0, GOAL_Z], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [10, 2, 2]}]},
        box("ArchLeft", [-5.2, 9.0, GOAL_Z], [0.8, 6, 0.8], "PK_Bumper", layer=None),
        box("ArchRight", [5.2, 9.0, GOAL_Z], [0.8, 6, 0.8], "PK_Bumper", layer=None),
        box("ArchTop", [0, 12.2, GOAL_Z], [11.2, 0.9, 0.9], "PK_Goal", layer=None, collider=False),
        box("Trophy", [0, 7.6, GOAL_Z + 5], [1.2, 1.6, 1.2], "PK_Goal", layer=None, mesh="Sphere", collider=False),
    ]}
    cps.append("Goal/Checkpoint6")
    rp("W", 0, 7, 220)
    rp("W", 0, 7, GOAL_Z + 1.5)
    route_obj = {"name": "Route", "children": [{"name": n, "position": p} for n, p in route]}
    return levels, goal, cps, route_obj, route


def runners(route):
    """Four runners, each along one stretch of the route, a little to the side."""
    def points(z0, z1):
        return [("Course/Route/%s" % name, name.endswith("J")) for name, pos in route if z0 <= pos[2] <= z1]
    stretches = [(-3, 24, 1, [1.5, 1.1, -3]), (70, 104, 2, [-1.5, 4.1, 70]), (104, 137, 3, [1.5, 4.1, 104.5]),
                 (150, 196, 4, [-1.5, 7.1, 156])]
    return [runner("Runner%d" % (k + 1), skin, points(a, b), start) for k, (a, b, skin, start) in enumerate(stretches)]


def scene():
    levels, goal, cps, route_obj, route = course()
    objects = [
        {"name": "GameManager", "components": [{
            "type": "GameManagerParkour", "Player": "Player", "SkipPanel": "Canvas/SkipPanel", "WinPanel": "Canvas/WinPanel",
            "spawnPoints": cps, "levels": ["Levels/Level0", "Levels/Level1", "Levels/Level2"],
            "coinText": "Canvas/CoinBar/CoinText", "CoinsParticle": "Canvas/CoinFlight",
            "coinText1": "Canvas/SkipPanel/Card/TotalCoins", "coinText2": "Canvas/WinPanel/Card/TotalCoins",
            "CurrentCount": "Canvas/SkipPanel/Card/CollectedCoins", "CurrentCount1": "Canvas/WinPanel/Card/CollectedCoins"}]},
        sounds("Music_Parkour"),
        {"name": "Sun", "rotation": [50, -35, 0], "components": [{"type": "Light", "intensity": 1.0, "color": rgba("#FFF6E6")}]},
        {"name": "Lighting", "components": [{
            "type": "RenderSettings", "skyTop": rgba("#3B8CFF"), "skyHorizon": rgba("#CDEBFF"),
            "skyGround": rgba("#7CC4FF"), "fog": True, "fogColor": rgba("#CDEBFF"), "fogStart": 70, "fogEnd": 190,
            "shadowGroundY": 0}]},
        {"name": "PlayerCamera", "tag": "MainCamera", "position": [0, 7, -14], "rotation": [25, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 58, "farClipPlane": 320},
                        {"type": "FollowCamera", "target": "Player", "offset": [0, 6.5, -9.0],
                         "lookOffset": [0, 0.5, 4], "smoothTime": 0.12}]},
        wearing_stored_skin({"name": "Player", "tag": "Player", "layer": "Player", "position": [0, 1.0, 0],
         "components": [
             {"type": "ThirdPersonController", "moveSpeed": 6.0, "sprintSpeed": 6.0, "jumpHeight": 1.6,
              "groundLayers": ["Default", "Ground"]},
             {"type": "Rigidbody", "mass": 1, "interpolation": "Interpolate"},
             {"type": "CapsuleCollider", "radius": 0.4, "height": 2.0},
             {"type": "ThirdPersonInput"},
             {"type": "PlayerCollisionHandler", "isPlayer": True, "IsParkourMode": True},
             {"type": "AirAssist", "platformLayer": ["Ground"], "rayOrigin": "Player/RayOrigin"},
             {"type": "Animator", "controller": "Bot"},
             {"type": "CharacterRenderer", "skin": 0, "number": 1, "footOffset": 1.0},
             {"type": "CFPlayerAnimation"}],
         "children": [{"name": "RayOrigin", "position": [0, -0.4, 0.5], "rotation": [18, 0, 0]}]}),
        {"name": "Course", "children": [route_obj]},
        levels, goal,
        box("Water", [0, -9, 110], [90, 1, 280], "PK_Water", tag="Fail", layer="NoNav",
            extra=[{"type": "WaterOffset", "scrollSpeed": [0.03, 0.02]}, {"type": "LightingReset"}]),
    ]
    objects += runners(route)
    # Scenery: floating islands and balloons beside the course.
    bright = ["#2E6BFF", "#FF8A1F", "#FF7BC8", "#9B3DF2", "#2FCC4A", "#FFE02E", "#1FE0F0", "#EE2B2B"]
    for i in range(14):
        side = -1 if i % 2 == 0 else 1
        z = -5 + i * 17
        objects.append(box("Island%02d" % i, [side * (16 + (i % 3) * 4), -3 + (i % 4), z], [6, 3, 6], "PK_Rock",
                           layer="NoNav", collider=False, mesh="Sphere"))
        objects.append(box("Balloon%02d" % i, [side * (11 + (i % 2) * 3), 6 + (i % 3) * 2, z + 8], [1.2, 1.5, 1.2],
                           bright[i % len(bright)], layer="NoNav", collider=False, mesh="Sphere"))
    objects.append(canvas())
    objects.append(matchmaking_screen(wait_time=4, max_players=5))
    return {"name": "Parkour", "objects": objects}


def coin_template():
    return {"name": "PKCoin", "tag": "Coin", "components": [
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.7}], "children": [
        {"name": "Spin", "rotation": [90, 0, 0], "components": [{"type": "RotationOnEnable", "rotationSpeed": 180}],
         "children": [
             {"name": "Rim", "scale": [0.9, 0.16, 0.9], "components": [
                 {"type": "MeshRenderer", "mesh": "Cylinder", "materials": ["PK_CoinRim"]}]},
             {"name": "Face", "scale": [0.72, 0.2, 0.72], "components": [
                 {"type": "MeshRenderer", "mesh": "Cylinder", "materials": ["PK_Coin"]}]}]}]}


def clips():
    def slide(name, a, b, length=8.0):
        return {"name": name, "length": length, "loop": True, "curves": [
            {"property": "position", "interpolation": "smooth",
             "keys": [[0, a], [1.5, a], [length / 2, b], [length / 2 + 1.5, b], [length, a]]}]}
    wave = {"name": "PK_FlagWave", "length": 1.2, "loop": True, "curves": [
        {"property": "rotation", "interpolation": "smooth",
         "keys": [[0, [0, -12, 0]], [0.6, [0, 12, 0]], [1.2, [0, -12, 0]]]}]}
    return {
        "PK_Mover1": slide("PK_Mover1", [0, 2.7, 58.5], [0, 2.7, 63.5]),
        "PK_Mover2": slide("PK_Mover2", [0, 5.7, 198.5], [0, 5.7, 203.5]),
        "PK_FlagWave": wave,
    }


def materials():
    return {
        "PK_Ground": {"color": rgba("#7ED957")},
        "PK_Trim": {"color": rgba("#F7F7F2")},
        "PK_Goal": {"color": rgba("#FFD23F")},
        "PK_Green": {"color": rgba("#2FCC4A")},
        "PK_Checkpoint": {"color": rgba("#B9BEC8")},
        "PK_Marker": {"color": rgba("#1FE0F0")},
        "PK_Trampoline": {"color": rgba("#1FE0F0")},
        "PK_Bumper": {"color": rgba("#FF7BC8")},
        "PK_Knock": {"color": rgba("#EE2B2B")},
        "PK_Gate": {"color": rgba("#FF8A1F")},
        "PK_Spinner": {"color": rgba("#9B3DF2")},
        "PK_Mover": {"color": rgba("#2E6BFF")},
        "PK_Planks": {"color": rgba("#C98A4B"), "texture": "Stripes"},
        "PK_Log": {"color": rgba("#A0662F")},
        "PK_Stone": {"color": rgba("#8C8C99")},
        "PK_Rock": {"color": rgba("#6FBF73")},
        "PK_Water": {"color": rgba("#1B4FA8"), "texture": "Water"},
        "PK_Coin": {"color": rgba("#FFC61A")},
        "PK_CoinRim": {"color": rgba("#E09A00")},
    }


if __name__ == "__main__":
    write("assets/scenes/parkour.json", scene())
    write("assets/templates/PKCoin.json", coin_template())
    for name, clip in clips().items():
        write("assets/animations/%s.json" % name, clip)
    write("assets/animators/PK_FlagWave.json", {"name": "PK_FlagWave", "defaultState": "Wave",
                                                 "states": [{"name": "Wave", "clip": "PK_FlagWave", "loop": True}]})
    merge_materials(materials())
    merge_build_entry(6, "Parkour", "parkour.json")
