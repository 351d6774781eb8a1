"""Ad placements shared by the scene generators: the offline notice, the rewarded skin pads, the
medium banner on end panels and the interstitial caller on the way back from rounds.

Each generator calls these from a function of its own, so that its other content stays apart.
"""
from scene_kit import SAFE, box, canvas, image, label, rect, rgba, ui, world_label

# Ad units and keys of the build: settings of the scene objects that use them, never code.
AD_MANAGER = {
    "type": "AdsManger1", "isTest": True, "Debug_On": False, "MaxSdkKey": "brinkfall-sdk-key",
    "InterstitialAdUnitId": "brinkfall-interstitial", "RewardedAdUnitId": "brinkfall-rewarded",
    "BannerAdUnitId": "brinkfall-banner", "AppOpenAdUnitId": "brinkfall-appopen",
    "MainAppId": "brinkfall-app", "MainBannerId": "brinkfall-banner-adaptive",
    "MainBannerId2": "brinkfall-banner-small-1", "MainBannerId3": "brinkfall-banner-small-2",
    "MainMediumBannerId": "brinkfall-banner-medium", "MainAdOpenId": "brinkfall-app-open",
    # Release values of the consent request's development settings: no forced region, no test device.
    "ConsentDebugGeography": 0, "ConsentTestDeviceId": "",
}
ATTRIBUTION_APP_KEY = "brinkfall-attribution-key"


def attribution():
    """The attribution start-up (two seconds after the start menu appears)."""
    return {"name": "Attribution", "components": [{"type": "SolerEngineHandler", "AppKey": ATTRIBUTION_APP_KEY}]}


def offline_notice(pos=(0, 0), amin=(0.5, 0), pivot=(0.5, 0), order=4):
    """A canvas with the "No internet connection" card, shown by an InternetChecker while offline.
    By default it sits at the bottom centre, where the banner would be (there is none offline)."""
    card = ui("NoInternetPanel", rect(amin, amin, pos, (480, 72), pivot),
              [image([0.12, 0.12, 0.22, 0.92], "Pill"), SAFE], [
                  ui("Icon", rect((0, 0.5), (0, 0.5), (44, 0), (52, 52)), [image("#FF5A4A", "Close")]),
                  label("Text", "No internet connection", 30, pos=(30, 0), sz=(-110, -14), color="#FFFFFF"),
              ])
    c = canvas([card], order=order, name="NoticeCanvas")
    c["components"].append({"type": "InternetChecker", "noInternetPanel": "NoticeCanvas/NoInternetPanel",
                            "checkInterval": 5})
    return c


def reward_pad(name, pos, skin, ads_required, colour, parent=""):
    """A glowing pad: standing on it for a second plays a rewarded ad; after `ads_required` of them
    skin `skin` is owned. The sign over it counts the ads ("1/3")."""
    base = parent + "/" + name if parent else name
    return {"name": name, "position": list(pos), "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.0, 0], "size": [2.4, 2.0, 2.4]},
        {"type": "RewardedVideoUnlock", "unlockPrefKey": "AdSkinUnlocked_%d" % skin,
         "unlockPrefKey_Value": skin, "itemKey": "AdSkinAds_%d" % skin,
         "adsRequired": ads_required, "adsLeftText": "%s/Count" % base}], "children": [
        box("Disc", [0, 0.06, 0], [2.6, 0.12, 2.6], "ADS_Pad", collider=False, mesh="Cylinder"),
        box("Ring", [0, 0.14, 0], [2.1, 0.04, 2.1], colour, collider=False, mesh="Cylinder"),
        {"name": "Skin", "position": [0, 0.2, 0.3], "rotation": [0, 180, 0], "components": [
            {"type": "Animator", "controller": "Bot"},
            {"type": "CharacterRenderer", "skin": skin, "number": -1, "size": 0.7}]},
        world_label("Sign", "WATCH ADS", [0, 3.0, 0], height=0.5, color="#FFE02E"),
        world_label("Count", "0/%d" % ads_required, [0, 2.4, 0], height=0.55, color="#FFFFFF"),
    ]}


def medium_banner_on(panel, interstitial=False):
    """Adds the medium banner (shown while the panel is open) to an end panel's object."""
    panel.setdefault("components", []).append(
        {"type": "MediumBannerHandler", "mediumbanneroff": False, "Instertialroff": not interstitial})
    return panel


def interstitial_on_arrival(second_call=True):
    """An interstitial when the scene starts; with second_call not on the first arrival after launch."""
    return {"name": "AdsOnArrival", "components": [{"type": "InterstitialAdCaller", "SecondCall": second_call}]}


def materials():
    return {"ADS_Pad": {"color": rgba("#9B3DF2"), "emission": rgba("#3A1070")}}
