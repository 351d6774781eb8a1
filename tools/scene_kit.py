"""Small helpers shared by the scene generators: the start menu, the hub and every mini-game.

Each returns plain dicts in the scene-file format (see the README's "Data files"); the generators
assemble them and write JSON. Python 3, standard library only.
"""
import json
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))

# The outline every bright label wears, so it reads on any background.
OUTLINE = [0.1, 0.1, 0.2, 0.9]


def rgba(hexstr, a=1.0):
    h = hexstr.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255.0, 4) for i in (0, 2, 4)] + [a]


def colour(c):
    return c if isinstance(c, list) else rgba(c)


def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


def image(color, sprite="Rounded", raycast=False, **extra):
    c = {"type": "Image", "sprite": sprite, "color": colour(color)}
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


def text(value, size, color="#FFFFFF", align="MiddleCenter", outline=True, bold=True, min_size=None,
         outline_color=OUTLINE):
    """A label's text. Best fit: a longer value shrinks instead of being cut off (the screen layout
    rule), down to min_size (default 14, or the size itself when that is smaller)."""
    t = {"type": "Text", "text": value, "fontSize": size, "color": colour(color), "alignment": align, "bold": bold,
         "wrap": False, "bestFit": True, "minFontSize": min(14, size) if min_size is None else min_size}
    if outline:
        t.update({"outline": True, "outlineColor": outline_color, "outlineWidth": 2})
    return t


def ui(name, rt, comps=(), children=(), active=True):
    o = {"name": name, "components": [rt] + list(comps)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def label(name, value, size, amin=(0, 0), amax=(1, 1), pos=(0, 0), sz=(0, 0), color="#FFFFFF",
          align="MiddleCenter", outline=True, **style):
    """A text in a rectangle of its own; style (min_size, outline_color, bold) goes to text()."""
    return ui(name, rect(amin, amax, pos, sz), [text(value, size, color, align, outline, **style)])


def call(target, component, op, arg=None):
    c = {"target": target, "component": component, "operation": op}
    if arg is not None:
        c["argument"] = arg
    return c


def button(name, caption, color, icon, pos, size, calls, amin=(0.5, 0.5), amax=(0.5, 0.5), font=34,
           pivot=(0.5, 0.5), icon_at=None, caption_at=None, **style):
    """A pill button with an icon on its left and a caption.

    The icon's place and size follow the button's height unless icon_at = (x, side) gives its
    centre's distance from the left edge and its side. caption_at = (position, sizeDelta) gives the
    caption's rectangle inside the button. With calls None the button has no click list of its own
    (the scene's manager binds it at start-up). style goes to the caption's text()."""
    children = []
    if icon:
        x, side = icon_at or (size[1] * 0.55, size[1] * 0.58)
        children.append(ui("Icon", rect((0, 0.5), (0, 0.5), (x, 0), (side, side)), [image("#FFFFFF", icon)]))
    # By default the caption's rectangle leaves the icon's side free and ends at the button's right edge.
    inset = size[1] * 0.3 if icon else 0
    caption_pos, caption_size = caption_at or ((inset, 0), (-2 * inset, 0))
    children.append(label("Label", caption, font, pos=caption_pos, sz=caption_size, **style))
    click = {"type": "Button"}
    if calls is not None:
        click["onClick"] = calls
    return ui(name, rect(amin, amax, pos, size, pivot), [image(color, "Pill", raycast=True), click], children)


def icon_button(name, color, icon, pos, size, calls, amin, amax, pivot=(0.5, 0.5), caption=None):
    """A round button with an icon and an optional caption under it."""
    children = [ui("Icon", rect((0.5, 0.5), (0.5, 0.5), (0, 4 if caption else 0), (size * 0.55, size * 0.55)),
                   [image("#FFFFFF", icon)])]
    if caption:
        children.append(label("Label", caption, 20, (0, 0), (1, 0), (0, 14), (0, 24)))
    return ui(name, rect(amin, amax, pos, (size, size), pivot),
              [image(color, "Circle", raycast=True), {"type": "Button", "onClick": calls}], children)


def coin_bar(text_value="0", pos=(0, 0)):
    """The coin count in the top-right corner (inside the safe margin); its label is <name>/CoinText."""
    return ui("CoinBar", rect((1, 1), (1, 1), pos, (240, 84), (1, 1)), [image([0.18, 0.2, 0.45, 0.9], "Pill"), SAFE], [
        ui("CoinIcon", rect((0, 0.5), (0, 0.5), (44, 0), (58, 58)), [image("#FFD23F", "Coin")]),
        # Right of the icon; a longer value ("Coins: 120") shrinks to fit.
        label("CoinText", text_value, 40, pos=(40, 0), sz=(-96, 0)),
    ])


def coin_flight(target="Canvas/CoinBar/CoinIcon"):
    """The coin-flight effect over the whole canvas: a burst of eight coins that fly to the coin
    count's icon when the round's manager plays it."""
    return ui("CoinFlight", rect((0, 0), (1, 1)), [
        {"type": "UIParticleEffect", "target": target, "sprite": "Coin", "color": rgba("#FFD23F"),
         "particleCount": 8, "duration": 0.8}])


def win_bursts():
    """Confetti and gold stars that shoot up over a win card as it opens."""
    confetti = [rgba(c) for c in ("#EE2B2B", "#FFE02E", "#2E6BFF", "#2FCC4A", "#FF7BC8", "#FF8A1F", "#1FE0F0",
                                  "#9B3DF2")]
    return [
        ui("Confetti", rect((0, 0), (1, 1)), [{"type": "UIBurstEffect", "color": [1, 1, 1, 0], "sprite": "Square",
                                                "colors": confetti, "count": 90, "lifetime": 2.2, "speed": 1100,
                                                "gravity": 1300, "pieceSize": 20}]),
        ui("Stars", rect((0, 0), (1, 1)), [{"type": "UIBurstEffect", "color": [1, 1, 1, 0], "sprite": "Star",
                                             "colors": [[1, 1, 1, 1]], "count": 14, "lifetime": 1.6, "speed": 800,
                                             "gravity": 900, "pieceSize": 54}]),
    ]


def controls(own_canvas=False):
    """The on-screen joystick and jump button. With own_canvas they are a canvas group of their own,
    hidden until something enables it (the end of an intro, through CamAnioff)."""
    comps = [SAFE] + ([{"type": "Canvas", "enabled": False}] if own_canvas else [])
    return ui("Controls", rect((0, 0), (1, 1)), comps, [
        ui("Joystick", rect((0, 0), (0, 0), (150, 150), (260, 260)), [{"type": "TouchJoystick"}]),
        ui("JumpButton", rect((1, 0), (1, 0), (-110, 110), (170, 170)),
           [image([1.0, 0.55, 0.12, 0.9], "Circle", raycast=True), {"type": "TouchButton", "buttonName": "Jump"}],
           [label("Label", "JUMP", 40)]),
    ])


SAFE = {"type": "SafeArea", "margin": 24}  # on every panel anchored to the window's edges


def canvas_component(order=0, match="Expand"):
    """The Canvas component of a screen canvas. The Expand rule: never smaller than 1280x720 units in
    landscape, 720x1280 in portrait; a bigger or differently shaped window only adds room. With
    match None the canvas keeps the engine's default match; with order None its default order."""
    c = {"type": "Canvas", "uiScaleMode": "ScaleWithScreenSize"}
    if match is not None:
        c["screenMatchMode"] = match
    c["referenceResolution"] = [1280, 720]
    if order is not None:
        c["sortingOrder"] = order
    return c


def canvas(children, order=0, name="Canvas", match="Expand"):
    """A screen canvas (see canvas_component) holding the given panels."""
    return {"name": name, "components": [canvas_component(order, match)], "children": list(children)}


def box(name, pos, size, material, tag=None, layer=None, static=True, collider=True, children=None, mesh="Cube",
        rotation=None, extra=()):
    o = {"name": name, "position": list(pos), "scale": list(size), "static": static,
         "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [material]}]}
    if rotation is not None:
        o["rotation"] = list(rotation)
    if collider:
        o["components"].append({"type": "BoxCollider"})
    o["components"] += list(extra)
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if children:
        o["children"] = children
    return o


def visual(name, pos, size, material, mesh="Cube", rotation=None, active=True):
    """A drawn-only shape: no collider, not marked static."""
    o = {"name": name, "position": list(pos), "scale": list(size),
         "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [material]}]}
    if rotation is not None:
        o["rotation"] = list(rotation)
    if not active:
        o["active"] = False
    return o


def wall(name, pos, size):
    """An invisible solid that bots' navigation leaves out."""
    return {"name": name, "layer": "NoNav", "position": list(pos), "scale": list(size), "static": True,
            "components": [{"type": "BoxCollider"}]}


def world_label(name, value, pos, height=0.8, color="#FFFFFF", face=True):
    return {"name": name, "position": list(pos),
            "components": [{"type": "WorldLabel", "text": value, "worldHeight": height, "color": colour(color),
                            "outlineColor": OUTLINE, "faceCamera": face}]}


def player(pos, collision_handler=None):
    """The player character as every scene has it: body, capsule, controller, animation."""
    comps = [
        {"type": "Rigidbody", "mass": 1, "interpolation": "Interpolate"},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 2.0},
        {"type": "ThirdPersonController", "moveSpeed": 6.0, "sprintSpeed": 6.0, "jumpHeight": 1.4},
        {"type": "ThirdPersonInput"},
    ]
    if collision_handler:
        comps.append(collision_handler)
    skins, selector = skin_models("Player")
    comps += [
        {"type": "Animator", "controller": "Bot"},
        selector,
        {"type": "CFPlayerAnimation"},
    ]
    return {"name": "Player", "tag": "Player", "layer": "Player", "position": list(pos), "components": comps,
            "children": skins}


SKIN_COUNT = 8  # the character skins; the shop sells them and every player wears the stored one


def skin_models(owner_path, foot_offset=1.0, number=1):
    """A character carrying every skin as a child, and the selector that shows the stored one (it
    also takes the animator on `owner_path`)."""
    children = [{"name": "Skin%d" % n, "active": n == 0, "components": [
        {"type": "CharacterRenderer", "skin": n, "number": number, "footOffset": foot_offset}]} for n in range(SKIN_COUNT)]
    selector = {"type": "PlayerSelector", "players": ["%s/Skin%d" % (owner_path, n) for n in range(SKIN_COUNT)],
                "animator": owner_path}
    return children, selector


def sounds(music):
    return {"name": "Sounds", "components": [{
        "type": "SoundManager", "backgroundMusicSource": "Sounds/Music",
        "soundClips": ["ButtonClick", "CoinPick", "Win", "Fail", "pickup", "BreakGlass", "Crushed", "Hit", "Jump"]}],
        "children": [{"name": "Music", "components": [{"type": "AudioSource", "clip": music, "loop": True,
                                                         "volume": 0.6}]}]}


def sky(top="#3B8CFF", horizon="#BFE6FF", ground="#6FB7FF", fog_start=60, fog_end=160):
    return [
        {"name": "Sun", "rotation": [55, -30, 0], "components": [{"type": "Light", "intensity": 1.0,
                                                                  "color": rgba("#FFF6E6")}]},
        {"name": "Lighting", "components": [{
            "type": "RenderSettings", "skyTop": rgba(top), "skyHorizon": rgba(horizon), "skyGround": rgba(ground),
            "fog": True, "fogColor": rgba(horizon), "fogStart": fog_start, "fogEnd": fog_end, "shadowGroundY": 0},
            {"type": "LightingReset"}]},
    ]


def write(path, doc):
    """Writes one asset file (path from the project's root), making its folder when missing."""
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def read_json(path, default):
    full = os.path.join(ROOT, path)
    if not os.path.exists(full):
        return default
    with open(full) as f:
        return json.load(f)


def merge_materials(mats):
    """Adds or replaces these materials in assets/materials.json, keeping every other entry."""
    all_mats = read_json("assets/materials.json", {})
    all_mats.update(mats)
    write("assets/materials.json", all_mats)


def build_table():
    return read_json("assets/scenes/build.json", {"scenes": []})


def merge_build_entry(index, name, file):
    """Adds or replaces one entry of assets/scenes/build.json, keeping every other entry."""
    table = build_table()
    table["scenes"] = [e for e in table.get("scenes", []) if e.get("index") != index]
    table["scenes"].append({"index": index, "name": name, "file": file})
    table["scenes"].sort(key=lambda e: e["index"])
    write("assets/scenes/build.json", table)


def matchmaking_screen(wait_time=4, max_players=20):
    """The matchmaking screen over a round: its own canvas, drawn over everything, which pauses the
    game while it counts players up and then closes itself (it is its own connecting panel)."""
    def lbl(name, value, size, y, h, color="#FFFFFF"):
        return {"name": name, "components": [rect((0, 1), (1, 1), (0, y), (0, h)), text(value, size, color)]}
    card = ui("Card", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (660, 400)), [image([0.2, 0.35, 0.7, 0.97], "Panel")], [
        ui("Ring", rect((0.5, 1), (0.5, 1), (0, -95), (110, 110)), [image("#FFD23F", "Ring")]),
        ui("Globe", rect((0.5, 1), (0.5, 1), (0, -95), (60, 60)), [image("#FFFFFF", "Circle")]),
        lbl("ConnectingText", "CONNECTING...", 58, -200, 70),
        lbl("PlayersText", "WAITING FOR PLAYER ... 00/%02d" % max_players, 32, -275, 44, "#FFE02E"),
        lbl("TimeText", "ESTIMATED WAIT TIME %dsec" % wait_time, 28, -330, 40, "#DDE8FF"),
    ])
    return {"name": "Matchmaking", "components": [
        canvas_component(order=10),
        {"type": "FakeConnectingScreen", "connectingText": "Matchmaking/Screen/Card/ConnectingText",
         "waitingForPlayerText": "Matchmaking/Screen/Card/PlayersText",
         "estimatedTimeText": "Matchmaking/Screen/Card/TimeText", "maxPlayers": max_players, "waitTime": wait_time,
         "connectingPanel": "Matchmaking"}],
        "children": [ui("Screen", rect((0, 0), (1, 1)), [image([0.08, 0.12, 0.32, 0.96], "Square", raycast=True)],
                        [card])]}


def wearing_stored_skin(character, path=None):
    """The same character, drawn in the stored skin: its own CharacterRenderer becomes one child per
    skin (with the renderer's settings) and a PlayerSelector shows the stored one. `path` is the
    character's object path (default: its name, for a root object)."""
    comps = character["components"]
    own = next((c for c in comps if c.get("type") == "CharacterRenderer"), None)
    foot = own.get("footOffset", 1.0) if own else 1.0
    number = own.get("number", 1) if own else 1
    skins, selector = skin_models(path or character["name"], foot_offset=foot, number=number)
    out = dict(character)
    out["components"] = [c if c is not own else selector for c in comps]
    out["children"] = list(character.get("children", [])) + skins
    return out
