"""The shop, daily reward, rate-us and settings panels, shared by the start menu and the hub.

Each function returns scene-file dicts (see the README's "Data files"). A scene adds
`panel_buttons(...)` to its canvas (a column of round buttons on the left edge that open the
panels), the panels themselves (`shop_panel`, `daily_panel`, `rate_panel`, `settings_panel`), the
shop's 3D preview (`shop_stage`) and its opener (`shop_trigger`).
Python 3, standard library only.
"""
from scene_kit import SAFE, call, canvas, icon_button, image, label, rect, rgba, ui

# Skin number, name (the character model's), price, body colour for the tile's icon.
# A round brings a few coins and a daily reward a hundred or more, so the first skins come quickly.
SKINS = [
    (0, "Sunny", 0, "#FFCE2E"), (1, "Berry", 2, "#FF70A6"), (2, "Minty", 10, "#54D68C"),
    (3, "Ocean", 25, "#428CFF"), (4, "Tangerine", 50, "#FF8C26"), (5, "Grape", 100, "#9A66F2"),
    (6, "Coal", 200, "#484A5C"), (7, "Snow", 300, "#F4F6FC"),
]
DAYS = [("100", "Coin"), ("Shuffle", "Gift"), ("300", "Coin"), ("2 Skins", "Gift"), ("500", "Coin"),
        ("2 Shuffles", "Gift"), ("Jackpot", "Star")]
CARD = [0.2, 0.35, 0.7, 0.97]
DIM = [0.05, 0.05, 0.15, 0.6]


def sound_click():
    return {"target": "Sounds", "component": "SoundManager", "operation": "PlaySound", "argument": "ButtonClick"}


def show(path):
    return call(path, "PanelSwitch", "Show")


def hide(path):
    return call(path, "PanelSwitch", "Hide")


def ribbon(title, colour, width=520):
    return ui("Ribbon", rect((0.5, 1), (0.5, 1), (0, -8), (width, 96), (0.5, 1)), [image(colour, "Pill")],
              [label("Title", title, 50)])


def close_button(calls):
    return icon_button("CloseButton", "#EE2B2B", "Close", (-14, -14), 76, calls + [sound_click()], (1, 1), (1, 1),
                       (1, 1))


def pill_button(name, caption, colour, icon, pos, size, calls, amin=(0.5, 0), amax=(0.5, 0), font=34):
    children = []
    if icon:
        children.append(ui("Icon", rect((0, 0.5), (0, 0.5), (size[1] * 0.55, 0), (size[1] * 0.56, size[1] * 0.56)),
                           [image("#FFFFFF", icon)]))
    children.append(label("Label", caption, font, pos=(size[1] * 0.3 if icon else 0, 0)))
    return ui(name, rect(amin, amax, pos, size), [image(colour, "Pill", raycast=True),
                                                  {"type": "Button", "onClick": calls + [sound_click()]}], children)


def frame(name, colour, thickness=5, active=False):
    """A highlight round a tile's edges, made of four bars, so it covers none of the tile's content."""
    t = thickness
    bars = [("Top", (0, 1), (1, 1), (0, 0), (0, t), (0.5, 1)), ("Bottom", (0, 0), (1, 0), (0, 0), (0, t), (0.5, 0)),
            ("Left", (0, 0), (0, 1), (0, 0), (t, -2 * t), (0, 0.5)), ("Right", (1, 0), (1, 1), (0, 0), (t, -2 * t), (1, 0.5))]
    return ui(name, rect((0, 0), (1, 1)), [], [ui(n, rect(a, b, p, sz, pv), [image(colour, "Square")])
                                             for n, a, b, p, sz, pv in bars], active=active)


def panel_buttons(side="left", top=-250):
    """A column of round buttons at the window's left or right edge, from `top` down, that open the
    panels; the shop opens through the scene's ShopTrigger."""
    entries = [("ShopButton", "#FF8A1F", "Cart", "SHOP", None),
               ("DailyButton", "#2FCC4A", "Gift", "DAILY", "DailyCanvas/DailyReward/DailyRewardPanel"),
               ("RateButton", "#FFB81A", "Star", "RATE", "RateCanvas/RateUsPanel"),
               ("SettingsButton", "#6B7A99", "Gear", "SETTINGS", "SettingsCanvas/SettingsPanel")]
    size, step = 72, 80
    x_anchor = 0 if side == "left" else 1
    buttons = []
    for k, (name, colour, icon, caption, target) in enumerate(entries):
        calls = [call("ShopTrigger", "OpenShopScript", "OnShop")] if target is None else [show(target)]
        # Icons alone: a cart, a gift, a star and a gear read at a glance, and no caption gets squeezed.
        buttons.append(icon_button(name, colour, icon, (0, -k * step), size, calls + [sound_click()],
                                   (0.5, 1), (0.5, 1), (0.5, 1)))
    return ui("PanelButtons", rect((x_anchor, 1), (x_anchor, 1), (0, top), (size, 4 * step), (x_anchor, 1)),
              [SAFE], buttons)


def shop_canvas():
    """The shop on a canvas of its own, so that opening it can hide the scene's game canvas."""
    return canvas([shop_panel("ShopCanvas")], order=9, name="ShopCanvas")


def shop_panel(base):
    """The skin list over the bottom of the screen; the preview model shows above it."""
    tiles = []
    w, h, gap = 148, 124, 10
    for n, name, price, colour in SKINS:
        col, row = n % 4, n // 4
        x = (col - 1.5) * (w + gap)
        y = (0.5 - row) * (h + gap)
        tiles.append(ui("Skin%d" % n, rect((0.5, 0.5), (0.5, 0.5), (x, y), (w, h)), [
            image([1, 1, 1, 0.97], "Rounded", raycast=True),
            {"type": "Button", "onClick": [sound_click()]}], [
            ui("Icon", rect((0.5, 1), (0.5, 1), (0, -8), (56, 56), (0.5, 1)), [image(colour, "Circle")], [
                ui("Eyes", rect((0.5, 0.5), (0.5, 0.5), (0, 6), (28, 10)), [image("#262633", "Pill")])]),
            label("Name", name, 20, (0, 1), (1, 1), (0, -78), (-16, 24), "#303048"),
            ui("Price", rect((0, 0), (1, 0), (0, 18), (0, 24)), [], [
                ui("Coin", rect((0.5, 0.5), (0.5, 0.5), (-34, 0), (20, 20)), [image("#FFD23F", "Coin")]),
                label("Value", "FREE" if price == 0 else str(price), 20, (0.5, 0.5), (0.5, 0.5), (12, 0), (64, 24),
                      "#FF8A1F")]),
            ui("Lock", rect((0, 1), (0, 1), (8, -8), (26, 26), (0, 1)), [image("#4A4F63", "Lock")]),
            ui("Tick", rect((1, 1), (1, 1), (-8, -8), (26, 26), (1, 1)), [image("#2FCC4A", "Check")], active=False),
            frame("Outline", "#FFB81A"),
        ]))
    items = [{"button": "%s/ShopPanel/Card/Grid/Skin%d" % (base, n),
              "player": "ShopStage/Preview%d" % n,
              "selectedOutline": "%s/ShopPanel/Card/Grid/Skin%d/Outline" % (base, n),
              "tick": "%s/ShopPanel/Card/Grid/Skin%d/Tick" % (base, n),
              "lockObj": "%s/ShopPanel/Card/Grid/Skin%d/Lock" % (base, n),
              "price": price} for n, _, price, _ in SKINS]
    buy = pill_button("BuyButton", "BUY:0", "#2FCC4A", "Coin", (0, 22), (300, 84), [], font=36)
    card = ui("Card", rect((0.5, 0), (0.5, 0), (0, 0), (660, 520), (0.5, 0)), [image(CARD, "Panel"), SAFE], [
        ribbon("SHOP", "#FF8A1F", 360),
        close_button([call("ShopTrigger", "OpenShopScript", "OffShop")]),
        ui("Grid", rect((0.5, 0.5), (0.5, 0.5), (0, -10), (4 * (w + gap), 2 * (h + gap))), [], tiles),
        buy,
    ])
    return ui("ShopPanel", rect((0, 0), (1, 1)), [
        {"type": "PanelSwitch"},
        {"type": "ShopPanelScript", "playerItems": items, "buyButton": "%s/ShopPanel/Card/BuyButton" % base,
         "buyPriceText": "%s/ShopPanel/Card/BuyButton/Label" % base}], [
        ui("Top", rect((0, 1), (1, 1), (0, 0), (0, 110), (0.5, 1)), [image([0.05, 0.05, 0.15, 0.35], "Square")]),
        card,
    ], active=False)


def shop_stage(pos, camera_pos=None):
    """The row of preview models the shop camera looks at; the highlighted one turns on its podium."""
    x, y, z = pos
    children = [{"name": "Podium", "position": [0, 0.25, 0], "scale": [2.6, 0.5, 2.6], "components": [
        {"type": "MeshRenderer", "mesh": "Cylinder", "materials": ["SHOP_Podium"]}]},
        {"name": "Backdrop", "position": [0, 3, 4], "scale": [14, 8, 0.4], "components": [
            {"type": "MeshRenderer", "mesh": "Cube", "materials": ["SHOP_Backdrop"]}]}]
    for n, _, _, _ in SKINS:
        children.append({"name": "Preview%d" % n, "position": [0, 0.5, 0], "active": n == 0, "components": [
            {"type": "Animator", "controller": "Bot"},
            {"type": "CharacterRenderer", "skin": n, "number": -1},
            {"type": "Animation", "clip": "SHOP_Turntable", "playAutomatically": True}]})
    # The camera looks a little below the model, so the model stands in the top part of the view,
    # above the shop's card, in landscape as in portrait.
    cx, cy, cz = camera_pos if camera_pos else (0, 1.3, -6.0)
    return [{"name": "ShopStage", "position": [x, y, z], "children": children},
            {"name": "ShopCamera", "tag": "MainCamera", "active": False, "position": [x + cx, y + cy, z + cz],
             "rotation": [13, 0, 0], "components": [{"type": "Camera", "fieldOfView": 40, "depth": 5,
                                                    "farClipPlane": 80}]}]


def daily_panel(base, coin_target="Canvas/CoinBar/CoinIcon"):
    slots = []
    w, h, gap = 132, 150, 12
    for i, (amount, icon) in enumerate(DAYS):
        row, col = i // 4, i % 4
        per_row = 4 if row == 0 else 3
        x = (col - (per_row - 1) / 2) * (w + gap)
        y = (0.5 - row) * (h + gap)
        coin_day = icon == "Coin"
        slots.append(ui("Day%d" % (i + 1), rect((0.5, 0.5), (0.5, 0.5), (x, y), (w, h)),
                        [image([1, 1, 1, 0.97], "Rounded")], [
            label("Title", "DAY %d" % (i + 1), 22, (0, 1), (1, 1), (0, -21), (-16, 28), "#303048"),
            ui("Icon", rect((0.5, 0.5), (0.5, 0.5), (0, 6), (54, 54)), [image("#FFD23F" if coin_day else "#FF7BC8", icon)], [
                # Claimed: a tick over the day's picture.
                ui("Claimed", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (50, 50)), [image("#2FCC4A", "Circle")], [
                    ui("Check", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (34, 34)), [image("#FFFFFF", "Check")])],
                   active=False)]),
            label("Amount", amount, 20, (0, 0), (1, 0), (0, 22), (-16, 26), "#FF8A1F"),
            frame("Available", "#FFB81A", thickness=6),
            # The claim effect: coins (or stars) fly from the day to the coin count.
            ui("Burst", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (60, 60)), [
                {"type": "UIParticleEffect", "target": coin_target, "sprite": "Coin" if coin_day else "Star",
                 "color": rgba("#FFD23F"), "particleCount": 10, "duration": 0.9, "playOnEnable": True,
                 "useUnscaledTime": True}], active=False),
        ]))
    panel = "%s/DailyReward/DailyRewardPanel" % base
    paths = ["%s/Card/Slots/Day%d" % (panel, i + 1) for i in range(7)]
    icons = [p + "/Icon" for p in paths]
    card = ui("Card", rect((0.5, 0.5), (0.5, 0.5), (0, -10), (660, 630)), [image(CARD, "Panel")], [
        ribbon("DAILY REWARD", "#2FCC4A", 460),
        close_button([hide(panel)]),
        ui("Slots", rect((0.5, 0.5), (0.5, 0.5), (0, 20), (4 * (w + gap), 2 * (h + gap))), [], slots),
        ui("TimerCard", rect((0.5, 0), (0.5, 0), (-150, 30), (270, 70), (0.5, 0)), [image([0.1, 0.15, 0.4, 0.9], "Pill")], [
            label("Caption", "NEXT IN", 22, (0, 0), (0.42, 1), (0, 0), (-12, 0), "#DDE8FF"),
            label("Timer", "00H 00M", 30, (0.42, 0), (1, 1), (0, 0), (-12, 0), "#FFE02E")]),
        pill_button("ClaimButton", "CLAIM", "#FF8A1F", "Gift", (150, 30), (270, 80), [], font=36),
    ])
    # The component lives on an always-active holder, so that it can open its panel by itself.
    return ui("DailyReward", rect((0, 0), (1, 1)), [
        {"type": "DailyRewardPanel", "rewardPanel": panel,
         "claimButton": panel + "/Card/ClaimButton",
         "rewardBackgrounds": paths, "claimedRewardObjects": [p + "/Claimed" for p in icons],
         "availableRewardObjects": [p + "/Available" for p in paths],
         "timerText": panel + "/Card/TimerCard/Timer",
         "rewardParticles": [p + "/Burst" for p in paths]}], [
        ui("DailyRewardPanel", rect((0, 0), (1, 1)), [image(DIM, "Square", raycast=True), {"type": "PanelSwitch"}],
           [card], active=False)])


def rate_panel(base, store_url):
    stars = []
    for i in range(5):
        stars.append(ui("Star%d" % (i + 1), rect((0.5, 0.5), (0.5, 0.5), ((i - 2) * 112, -10), (100, 100)), [
            image([1, 1, 1, 0.9], "StarEmpty", raycast=True),
            {"type": "Button", "onClick": [call("%s/RateUsPanel" % base, "RateUsPanel", "OnStarClick", i), sound_click()]}], [
            {"name": "Filled", "scale": [0, 0, 0], "components": [rect((0, 0), (1, 1)), image("#FFD23F", "Star")]}]))
    card = ui("Card", rect((0.5, 0.5), (0.5, 0.5), (0, -10), (660, 420)), [image(CARD, "Panel")], [
        ribbon("RATE US", "#FFB81A", 420),
        close_button([hide("%s/RateUsPanel" % base)]),
        label("Question", "Enjoying Brinkfall? Tap a star!", 32, (0, 1), (1, 1), (0, -140), (-40, 44)),
        ui("Stars", rect((0.5, 0.5), (0.5, 0.5), (0, -30), (580, 120)), [], stars),
        label("Thanks", "Your rating helps us make the game better.", 22, (0, 0), (1, 0), (0, 50), (-40, 30), "#DDE8FF"),
    ])
    return ui("RateUsPanel", rect((0, 0), (1, 1)), [
        image(DIM, "Square", raycast=True), {"type": "PanelSwitch"},
        {"type": "RateUsPanel", "stars": ["%s/RateUsPanel/Card/Stars/Star%d" % (base, i + 1) for i in range(5)],
         "storePageUrl": store_url}], [card], active=False)


def settings_panel(base, privacy_url):
    def row(name, icon, caption, y):
        return ui(name + "Row", rect((0.5, 0.5), (0.5, 0.5), (0, y), (600, 90)), [], [
            ui("Icon", rect((0, 0.5), (0, 0.5), (40, 0), (60, 60)), [image("#FFFFFF", icon)]),
            label("Caption", caption, 30, (0, 0.5), (0, 0.5), (145, 0), (130, 44)),
            ui(name + "Slider", rect((0, 0.5), (0, 0.5), (410, 0), (330, 40)), [
                {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 1,
                 "backgroundColor": [1, 1, 1, 0.35], "fillColor": rgba("#FFD23F"), "handleColor": [1, 1, 1, 1]}]),
        ])
    card = ui("Card", rect((0.5, 0.5), (0.5, 0.5), (0, -10), (660, 460)), [image(CARD, "Panel")], [
        ribbon("SETTINGS", "#6B7A99", 440),
        close_button([hide("%s/SettingsPanel" % base)]),
        row("Music", "Music", "MUSIC", 60),
        row("Sound", "Speaker", "SOUND", -40),
        pill_button("PrivacyButton", "PRIVACY POLICY", "#2E6BFF", "Lock", (0, 36), (380, 76), [], font=28),
    ])
    card_path = "%s/SettingsPanel/Card" % base
    return ui("SettingsPanel", rect((0, 0), (1, 1)), [
        image(DIM, "Square", raycast=True), {"type": "PanelSwitch"},
        {"type": "SettingsPanel", "musicSlider": card_path + "/MusicRow/MusicSlider",
         "soundSlider": card_path + "/SoundRow/SoundSlider", "privacyPolicyButton": card_path + "/PrivacyButton",
         "privacyPolicyUrl": privacy_url}], [card], active=False)


def panels(store_url="market://details?id=com.brinkfall.game", privacy_url="https://brinkfall.example/privacy"):
    """The daily reward, rate-us and settings panels, each on a canvas of its own over the screen's
    (a panel covers the screen while it is open; it is not part of the screen's layout)."""
    return [canvas([daily_panel("DailyCanvas")], order=6, name="DailyCanvas"),
            canvas([rate_panel("RateCanvas", store_url)], order=7, name="RateCanvas"),
            canvas([settings_panel("SettingsCanvas", privacy_url)], order=8, name="SettingsCanvas")]


def shop_trigger(player_camera, player_controller, game_canvas, pos=None, size=(3, 3, 3)):
    """The shop's opener: a trigger volume in the world (pos given) or only the operations (menu)."""
    o = {"name": "ShopTrigger", "components": [
        {"type": "OpenShopScript", "ShopPanel": "ShopCanvas/ShopPanel", "PlayerCamera": player_camera,
         "ShopCamera": "ShopCamera", "PlayerController": player_controller, "GameCanvas": game_canvas}]}
    if pos is not None:
        o["position"] = list(pos)
        o["components"].insert(0, {"type": "BoxCollider", "isTrigger": True, "size": list(size)})
    return o


def materials():
    return {
        "SHOP_Podium": {"color": rgba("#FFD23F")},
        "SHOP_Backdrop": {"color": rgba("#4A7DFF")},
    }


def clips():
    return {
        "SHOP_Turntable": {"name": "SHOP_Turntable", "length": 6, "loop": True, "curves": [
            {"property": "rotation", "keys": [[0, [0, 180, 0]], [3, [0, 360, 0]], [6, [0, 540, 0]]]}]},
    }
