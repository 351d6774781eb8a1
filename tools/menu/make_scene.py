#!/usr/bin/env python3
"""Writes the start menu (assets/scenes/menu.json, build index 0) and its materials.

The menu holds the ad manager (the one object that lives on across scene loads), the coin count,
two tabs (HOME with the PLAY button into the hub, GAMES with a button per mini-game), the exit
button and the loading bar shown on the way into the hub. The bottom of the screen is left free
for the banner. A mini-game button is offered once the game's build entry exists in
assets/scenes/build.json; run this tool again after adding one.
Run it from anywhere: python3 tools/menu/make_scene.py
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from scene_kit import (box, build_table, button, call, canvas, coin_bar, icon_button, image, label,  # noqa: E402
                       merge_build_entry, merge_materials, rect, rgba, skin_models, sky, sounds, ui, write)
import menu_panels  # noqa: E402
import ads_kit  # noqa: E402

GAMES = [
    (2, "COLORED FLOOR", "#2FCC4A"),
    (3, "RAIN FROM BLOCKS", "#2E6BFF"),
    (4, "GLASS BRIDGE", "#1FC8E0"),
    (5, "FALLING PLATES", "#FF8A1F"),
    (6, "PARKOUR", "#EE2B5B"),
]
TABS = ["HOME", "GAMES"]
MENU = "Menu"  # the object carrying MainMenuManager


def switch(path, op):
    return call(path, "PanelSwitch", op)


def tab_bar():
    tabs = []
    width, gap = 250, 20
    for i, name in enumerate(TABS):
        x = (i - (len(TABS) - 1) / 2) * (width + gap)
        calls = [call(MENU, "MainMenuManager", "ChangeColor", i)]
        for j in range(len(TABS)):
            op = "Show" if j == i else "Hide"
            calls.append(switch("Canvas/Pages/%sPage" % TABS[j].title(), op))
            calls.append(switch("Canvas/Tabs/%sTab/Marker" % TABS[j].title(), op))
        tabs.append(ui("%sTab" % name.title(), rect((0.5, 0.5), (0.5, 0.5), (x, 0), (width, 76)),
                       [image("#FFD23F", "Pill", raycast=True), {"type": "Button", "onClick": calls}], [
                           # The selected tab also shows a marker, not only a darker label.
                           ui("Marker", rect((0, 0.5), (0, 0.5), (34, 0), (26, 26)),
                              [image("#262633", "Star"), {"type": "PanelSwitch"}], active=(i == 0)),
                           ui("Label", rect((0, 0), (1, 1), (14, 0), (-28, 0)),
                              [{"type": "Text", "text": name, "fontSize": 34, "bold": True,
                                "color": [0, 0, 0, 1] if i == 0 else [1, 1, 1, 1], "outline": True,
                                "outlineColor": [0.1, 0.1, 0.2, 0.6], "outlineWidth": 1}]),
                       ]))
    # Above the space the bottom banner takes.
    return ui("Tabs", rect((0.5, 0), (0.5, 0), (0, 150), (len(TABS) * (width + gap), 90)),
              [image([0.18, 0.2, 0.45, 0.85], "Pill")], tabs)


def home_page():
    return ui("HomePage", rect((0, 0), (1, 1)), [{"type": "PanelSwitch"}], [
        button("PlayButton", "PLAY", "#2FCC4A", "Play", (0, 270), (380, 110),
               [switch("Canvas/LoadingPanel", "Show")], amin=(0.5, 0), amax=(0.5, 0), font=54),
    ])


def games_page():
    built = {e.get("index") for e in build_table().get("scenes", [])}
    cards = []
    w, h, gx, gy = 300, 58, 20, 10
    for k, (index, name, colour) in enumerate(GAMES):
        col, row = k % 2, k // 2
        x = (col - 0.5) * (w + gx) if k < 4 else 0
        y = (1 - row) * (h + gy)
        if index in built:
            cards.append(button("Game%d" % index, name, colour, "Play", (x, y), (w, h),
                                [call(MENU, "MainMenuManager", "LoadSceneByIndex", index)], font=22))
        else:
            cards.append(ui("Game%d" % index, rect((0.5, 0.5), (0.5, 0.5), (x, y), (w, h)),
                            [image("#8A8FA3", "Pill", raycast=True), {"type": "Button", "interactable": False}], [
                                ui("Icon", rect((0, 0.5), (0, 0.5), (32, 0), (32, 32)), [image("#FFFFFF", "Lock")]),
                                label("Label", name, 22, pos=(20, 0), color="#E8EAF2"),
                            ]))
    return ui("GamesPage", rect((0, 0), (1, 1)), [{"type": "PanelSwitch"}], [
        # Between the title and the tab bar, in landscape as in portrait.
        ui("Card", rect((0.5, 0.5), (0.5, 0.5), (0, -22), (680, 278)), [image([0.2, 0.35, 0.7, 0.94], "Panel")], [
            label("Title", "MINI-GAMES", 34, (0, 1), (1, 1), (0, -28), (0, 44)),
            ui("List", rect((0.5, 0.5), (0.5, 0.5), (0, -20), (640, 200)), [], cards),
        ]),
    ], active=False)


def loading_panel():
    return ui("LoadingPanel", rect((0, 0), (1, 1)), [
        image([0.08, 0.12, 0.32, 0.97], "Square", raycast=True),
        {"type": "PanelSwitch"},
        {"type": "LoadingPanel", "fillImage": "Canvas/LoadingPanel/Bar/Fill",
         "percentageText": "Canvas/LoadingPanel/Bar/Percent", "targetObject": "HubLoader", "fillDuration": 2.5}], [
        ui("Title", rect((0.5, 0.5), (0.5, 0.5), (0, 110), (600, 90)), [], [
            label("Text", "LOADING", 64, pos=(-30, 0)),
            ui("Dots", rect((0.5, 0.5), (0.5, 0.5), (150, 0), (90, 90)),
               [{"type": "Text", "text": "", "fontSize": 64, "bold": True, "alignment": "MiddleLeft",
                 "color": [1, 1, 1, 1], "outline": True, "outlineColor": [0.1, 0.1, 0.2, 0.9]},
                {"type": "DotsAnimator", "textMeshPro": "Canvas/LoadingPanel/Title/Dots", "speed": 0.35}]),
        ]),
        ui("Bar", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (600, 56)), [image([1, 1, 1, 0.25], "Pill")], [
            ui("Fill", rect((0, 0), (1, 1), (0, 0), (-12, -12)),
               [image("#FFD23F", "Pill", fillMethod="Horizontal", fillAmount=0.0)]),
            label("Percent", "0%", 34),
        ]),
        label("Tip", "Tip: bots fall too - keep your eyes on the floor!", 26, (0.5, 0.5), (0.5, 0.5), (0, -80),
              (640, 40), "#DDE8FF"),
    ], active=False)


def hud():
    title = ui("Title", rect((0.5, 1), (0.5, 1), (0, -118), (560, 120), (0.5, 1)), [], [
        ui("Shadow", rect((0, 0), (1, 1), (6, -6)), [image([0.1, 0.1, 0.3, 0.35], "Pill")]),
        ui("Back", rect((0, 0), (1, 1)), [image("#FF8A1F", "Pill")]),
        label("Text", "BRINKFALL", 76, color="#FFFFFF"),
        ui("Star", rect((1, 1), (1, 1), (-26, -14), (54, 54)), [image("#FFE02E", "Star")]),
    ])
    exit_button = icon_button("ExitButton", "#EE2B2B", "Close", (20, -20), 84,
                              [call(MENU, "MainMenuManager", "ExitPanel")], (0, 1), (0, 1), (0, 1))
    return canvas([title, exit_button, coin_bar("0"), menu_panels.panel_buttons("left", -250),
                   ui("Pages", rect((0, 0), (1, 1)), [], [home_page(), games_page()]),
                   tab_bar()] + [loading_panel()])


def hero():
    """The player's character on the podium, wearing the stored skin."""
    skins, selector = skin_models("Hero", foot_offset=0.0)
    return {"name": "Hero", "position": [0, 0.6, 0], "rotation": [0, 180, 0], "components": [
        {"type": "Animator", "controller": "Bot"}, selector], "children": skins}


def stage():
    """The 3D backdrop: the player's character on a podium between two bots."""
    out = [
        box("Floor", [0, -0.5, 0], [60, 1, 60], "MENU_Floor"),
        box("Podium", [0, 0.3, 0], [3.2, 0.6, 3.2], "MENU_Podium", mesh="Cylinder", children=[
            box("Rim", [0, 0.52, 0], [1.06, 0.06, 1.06], "MENU_Rim", collider=False, mesh="Cylinder")]),
        hero(),
        # A big coin beside the hero: gold, with a shine in the coin material the menu whitens.
        box("Coin", [2.3, 1.9, 0.4], [0.9, 0.12, 0.9], "MENU_CoinGold", collider=False, mesh="Cylinder",
            rotation=[90, 20, 0], children=[
                box("Face", [0, 0.55, 0], [0.72, 0.1, 0.72], "MENU_CoinFace", collider=False, mesh="Cylinder"),
                box("Shine", [0.18, 0.62, 0.18], [0.14, 0.05, 0.3], "MENU_Coin", collider=False,
                    rotation=[0, 45, 0])]),
    ]
    for i, (x, z, skin) in enumerate([(-3.2, 1.2, 2), (3.2, 1.2, 3)]):
        out.append({"name": "Bot%d" % (i + 1), "position": [x, 0, z], "rotation": [0, 180 + (20 if x < 0 else -20), 0],
                    "components": [{"type": "Animator", "controller": "Bot"},
                                   {"type": "CharacterRenderer", "skin": skin, "number": 7 + i}]})
    bright = ["#2FCC4A", "#2E6BFF", "#FF8A1F", "#FF7BC8", "#9B3DF2", "#FFE02E"]
    for i in range(8):
        x = -7 + i * 2.0
        out.append(box("Balloon%d" % i, [x, 4.5 + (i % 3) * 0.8, 6 + (i % 2) * 2], [0.9, 1.1, 0.9],
                       "MENU_B%d" % (i % len(bright)), collider=False, mesh="Sphere"))
    return out


def ad_objects():
    """The attribution start-up and the offline notice (in the banner's place at the bottom)."""
    return [ads_kit.attribution(), ads_kit.offline_notice()]


def scene():
    objects = [
        # The one ad manager of the run: it lives on across every later scene load.
        {"name": "AdsManager", "components": [dict(ads_kit.AD_MANAGER)]},
        {"name": MENU, "components": [{
            "type": "MainMenuManager",
            "texts": ["Canvas/Tabs/%sTab/Label" % t.title() for t in TABS],
            "Coins": "Canvas/CoinBar/CoinText", "CoinsMaterial": "MENU_Coin"}]},
        {"name": "HubLoader", "active": False, "components": [{"type": "LoadSceneOnEnable", "sceneIndexToLoad": 1}]},
        sounds("Music_Menu"),
    ]
    objects += sky(top="#4A7DFF", horizon="#CDEBFF", ground="#8BC8FF", fog_start=30, fog_end=90)
    objects.append({"name": "MenuCamera", "tag": "MainCamera", "position": [0, 3.6, -9.5], "rotation": [15, 0, 0],
                    "components": [{"type": "Camera", "fieldOfView": 50, "farClipPlane": 200}]})
    objects += stage()
    objects.append(hud())
    # The shop: its own canvas, the preview stage away from the menu's view, and its opener.
    objects += menu_panels.panels()
    objects.append(menu_panels.shop_canvas())
    objects += menu_panels.shop_stage((40, 0, 0))
    objects.append(menu_panels.shop_trigger("MenuCamera", "Hero", "Canvas"))
    objects += ad_objects()
    return {"name": "MainMenu", "objects": objects}


def materials():
    m = {
        "MENU_Floor": {"color": rgba("#7ED957"), "texture": "Grid"},
        "MENU_Podium": {"color": rgba("#FFFFFF")},
        "MENU_Rim": {"color": rgba("#FFD23F")},
        "MENU_Coin": {"color": rgba("#FFFFFF"), "unlit": True},
        "MENU_CoinGold": {"color": rgba("#FFB81A"), "emission": rgba("#5A3A00")},
        "MENU_CoinFace": {"color": rgba("#FFD84A"), "emission": rgba("#6B4A00")},
    }
    for i, c in enumerate(["#2FCC4A", "#2E6BFF", "#FF8A1F", "#FF7BC8", "#9B3DF2", "#FFE02E"]):
        m["MENU_B%d" % i] = {"color": rgba(c)}
    return m


if __name__ == "__main__":
    merge_materials(materials())
    merge_materials(menu_panels.materials())
    merge_materials(ads_kit.materials())
    for name, clip in menu_panels.clips().items():
        write("assets/animations/%s.json" % name, clip)
    merge_build_entry(0, "MainMenu", "menu.json")
    write("assets/scenes/menu.json", scene())
