"""The app shell's scenes, written by tools/house.py: the first scene "Splash" (the splash
picture, the consent panel and the advertisement manager, which survives every later
load), the consent step "Consent" (its loading bar; the menu follows after 4 s) and
the main menu "Mode_Selection" with all its panels and the skins' preview figure.

Layout units are those of a 1920 x 1080 canvas, centred unless an anchor says otherwise.
Sprites are drawn by tools/icons.py into assets/sprites/.
"""

CENTRE = (0.5, 0.5)
BLUE = "#2d4a6b"
GOLD = "#ffd24a"

# Skin prices: skin 0 is free.
SKIN_PRICES = (0, 1500, 3000)
PARTS = (("hair", "Hair"), ("shoes", "Shoes"), ("skin", "Skin"), ("shirt", "Shirt"), ("pant", "Trousers"))


def rect(anchor_min=CENTRE, anchor_max=None, size=(0, 0), pos=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}


def node(name, comps, children=None, active=True):
    o = {"name": name, "components": comps}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def text(name, t, size, pos, font=40, color="white", anchor=CENTRE, active=True):
    return node(name, [rect(anchor, None, size, pos),
                       {"type": "Text", "text": t, "fontSize": font, "color": color, "alignment": "MiddleCenter",
                        "raycastTarget": False}], active=active)


def image(name, sprite, size, pos, color="white", anchor=CENTRE, active=True, children=None):
    return node(name, [rect(anchor, None, size, pos), {"type": "Image", "color": color, "sprite": sprite,
                                                       "raycastTarget": False}], children, active)


def calls(*bindings):
    """Event list entries: (target, component, method[, arg]); component None for the object."""
    out = []
    for b in bindings:
        e = {"target": b[0], "method": b[2]}
        if b[1]:
            e["component"] = b[1]
        if len(b) > 3:
            e["arg"] = b[3]
        out.append(e)
    return out


def button(name, label, size, pos, on_click, icon=None, color=BLUE, font=36, anchor=CENTRE, active=True):
    """A button: a coloured plate, an optional icon on its left and a label."""
    children = []
    if icon:
        side = size[1] * 0.7
        children.append(image("Icon", icon, (side, side), (-size[0] / 2 + side * 0.5 + 14, 0)))
        children.append(text("Label", label, (size[0] - side - 20, size[1]), (side * 0.5 + 4, 0), font=font))
    elif label:
        children.append(text("Label", label, size, (0, 0), font=font))
    return node(name, [rect(anchor, None, size, pos), {"type": "Image", "color": color},
                       {"type": "Button", "onClick": calls(*on_click)}], children, active)


def icon_button(name, sprite, side, pos, on_click, anchor=CENTRE, active=True, color="white"):
    return node(name, [rect(anchor, None, (side, side), pos), {"type": "Image", "color": color, "sprite": sprite},
                       {"type": "Button", "onClick": calls(*on_click)}], active=active)


# A panel that fills the screen over the menu hides it almost wholly, so that its own
# title and controls read on their own.
SHEET = "#16151cf2"


def panel(name, children, color="#000000c0", active=False, comps=()):
    return node(name, [rect((0, 0), (1, 1)), {"type": "Image", "color": color}] + list(comps), children, active)


def canvas(children, order=0):
    return node("Canvas", [{"type": "Canvas", "sortingOrder": order}], children)


def loading_bar(prefix):
    """A filled bar with its percentage label under it, and the component that drives both."""
    return node("LoadingBar", [rect(CENTRE, None, (900, 40), (0, -220)),
                               {"type": "LoadingDelayNew", "SliderBar": prefix + "/LoadingBar/Fill",
                                "loadingText": prefix + "/LoadingBar/Percent"}], [
        image("Back", "", (900, 40), (0, 0), color="#ffffff30"),
        node("Fill", [rect(CENTRE, None, (900, 40), (0, 0)),
                      {"type": "Image", "color": GOLD, "imageType": "Filled", "fillMethod": "Horizontal",
                       "fillAmount": 0, "raycastTarget": False}]),
        text("Percent", "<size=25>0%</size>", (300, 60), (0, -60), font=30),
    ])


def splash_scene():
    splash = "Canvas/SplashScreen"
    consent = "Canvas/ConsentPanel"
    return {"objects": [
        # The advertisement manager lives here, in the first scene, and survives every load.
        node("AdsManager", [{"type": "Ads_Manager"}]),
        node("RemoteConfig", [{"type": "RemoteConfigurationSetting"}]),
        node("Toasts", [{"type": "ToastUtils"}]),
        {"name": "Camera", "transform": {"position": [0, 1.6, -3]},
         "components": [{"type": "Camera", "clearColor": "#12101a"}]},
        node("Splash", [{"type": "Splash_Script", "Consent_Panel": consent, "Splash_Screen": splash}]),
        canvas([
            panel("SplashScreen", [
                image("Logo", "splash", (520, 520), (0, 90)),
                text("Title", "Hush House", (1400, 160), (0, -250), font=110, color="#f0e0c0"),
                text("Tagline", "Tiptoe past the grown-ups", (1400, 80), (0, -350), font=44, color="#b0a890"),
                button("AboutAds", "Privacy and ads", (380, 80), (-220, 70), [("Splash", "Splash_Script", "Consent_Panel_True")],
                       anchor=(1, 0), font=30, color="#2a2838"),
            ], color="#12101a", active=True),
            panel("ConsentPanel", [
                text("Title", "Before you play", (1200, 120), (0, 300), font=70),
                text("Body", "Free play is paid for by advertisements. Read how we use your data.",
                     (1500, 120), (0, 140), font=40),
                button("Privacy", "Privacy policy", (520, 110), (0, -20),
                       [("Splash", "Splash_Script", "Privacy_Policy")]),
                button("Accept", "Accept", (520, 110), (0, -160), [("Splash", "Splash_Script", "Splash")]),
            ], color="#12101a"),
        ]),
    ]}


def consent_scene():
    return {"objects": [
        node("Toasts", [{"type": "ToastUtils"}]),
        {"name": "Camera", "transform": {"position": [0, 1.6, -3]},
         "components": [{"type": "Camera", "clearColor": "#12101a"}]},
        node("Consent", [{"type": "AdsConsentFirstController"}]),
        canvas([
            panel("LoadingScreen", [
                image("Logo", "splash", (360, 360), (0, 160)),
                text("Title", "Getting the house ready...", (1200, 100), (0, -120), font=54),
                loading_bar("Canvas/LoadingScreen"),
                button("Parkour", "Parkour Mode", (420, 90), (-260, 90),
                       [("Consent", "AdsConsentFirstController", "Scene_Load_GamePlay")],
                       anchor=(1, 0), font=32),
            ], color="#12101a", active=True),
        ]),
    ]}


def preview_figure():
    """The boy on his turntable in front of the menu camera, off until the panel opens."""
    return {"prefab": "PlayerFigure", "name": "Boy", "active": False,
            "transform": {"position": [0, 0, 0], "rotation": [0, 180, 0]}}


def character_selection():
    fields = {"type": "CharacterSelection", "mainmenu": "Menu", "boyCharacter": "Boy", "characterIndex": 0,
              "Pricebg": "Canvas/CharacterPanel/PriceBg", "PriceText": "Canvas/CharacterPanel/PriceBg/Price",
              "Lock": "Canvas/CharacterPanel/Lock", "Buy": "Canvas/CharacterPanel/Buy",
              "Select": "Canvas/CharacterPanel/Select", "Watchvideo": "Canvas/CharacterPanel/WatchVideo",
              "NoMoney": "Canvas/CharacterPanel/NoMoney", "Congratulation": "Canvas/CharacterPanel/Congratulation",
              "au": "Menu", "congratClip": "chime", "errorClip": "thud", "boyClips": ["pick", "footstep"]}
    for field, part in PARTS:
        fields[field] = "Boy/" + _part_path("PlayerFigure", part)
    for n in (1, 2, 3):
        fields["price_%d" % n] = SKIN_PRICES[n - 1]
        for field, part in PARTS:
            fields["%s_%d" % (field, n)] = "Player_%s_%d" % (part, n)
    return fields


def character_panel():
    cs = ("Canvas/CharacterPanel", "CharacterSelection")
    return panel("CharacterPanel", [
        text("Title", "Choose your look", (1000, 100), (0, 460), font=64),
        icon_button("Left", "arrow_left", 150, (-420, 0), [cs + ("Left_Button",)]),
        icon_button("Right", "arrow_right", 150, (420, 0), [cs + ("Right_Button",)]),
        # Until the first launch has stored the skins, the panel shows the free skin 0 as
        # the scene leaves it: no lock, no price, ready to play.
        image("Lock", "lock", (150, 150), (0, 120), active=False),
        image("PriceBg", "", (360, 90), (0, -300), color="#000000a0", active=False, children=[
            image("Coin", "coins", (64, 64), (-120, 0)),
            text("Price", "0", (240, 90), (30, 0), font=48, color=GOLD)]),
        button("Buy", "Buy", (360, 100), (-200, -420), [cs + ("Buy_Button",)], icon="coins", active=False),
        button("WatchVideo", "Unlock", (360, 100), (200, -420), [cs + ("Watch_Ad_Tounlock",)], icon="video",
               active=False),
        button("Select", "Select and play", (480, 100), (0, -420), [cs + ("Select_Button",)], icon="play"),
        button("FreeCoins", "+1000", (300, 90), (-170, -170), [cs + ("Free_Coins_Ad",)], icon="video",
               anchor=(1, 1), font=34),
        icon_button("Back", "back", 110, (90, -80), [("Menu", "Mainmenu", "No_Exit")], anchor=(0, 1)),
        panel("NoMoney", [
            text("Title", "Not enough coins", (900, 100), (0, 60), font=60, color="#ff8080"),
            button("Close", "OK", (300, 100), (0, -80), [("Canvas/CharacterPanel/NoMoney", None, "SetActive", False)]),
        ], color="#000000c0"),
        node("Congratulation", [rect(CENTRE, None, (900, 120), (0, 300)),
                                {"type": "Image", "color": "#1f6b3ad0", "raycastTarget": False}],
             [text("Title", "Unlocked!", (900, 120), (0, 0), font=64)], active=False),
    ], color="#00000000", comps=[character_selection()])


def rate_panel():
    rate = ("Canvas/RateUsPanel", "RateUs")
    stars = []
    for n in range(1, 6):
        stars.append(node("Star%d" % n, [rect(CENTRE, None, (130, 130), ((n - 3) * 150, 40)),
                                         {"type": "Image", "color": "white", "sprite": "star"},
                                         {"type": "Button", "onClick": calls(rate + ("GiveRating", n))}],
                          [image("Filled", "star_filled", (130, 130), (0, 0), active=False)]))
    return panel("RateUsPanel", [
        text("Title", "Enjoying Hush House?", (1200, 100), (0, 260), font=64),
        text("Body", "Tap a star to rate the game", (1200, 80), (0, 170), font=40),
        node("Stars", [rect(CENTRE, None, (800, 140), (0, 0))], stars),
        button("Visit", "Rate", (360, 100), (180, -200), [rate + ("Visit",)], active=False),
        button("Back", "Later", (360, 100), (-180, -200), [rate + ("Back",)], color="#4a4a4a"),
    ], color=SHEET, comps=[{"type": "RateUs", "stars": ["Canvas/RateUsPanel/Stars/Star%d" % n for n in range(1, 6)],
               "VisitBtn": "Canvas/RateUsPanel/Visit"}])


def slider(name, pos, low, high, parent="Canvas/SettingsPanel", target=("Canvas/SettingsPanel", "MenuSettings"),
           width=700):
    """A slider with a track, a fill and a handle; each move calls target's ConfigureApply."""
    path = parent + "/" + name
    return node(name, [rect(CENTRE, None, (width, 40), pos),
                       {"type": "Slider", "minValue": low, "maxValue": high, "value": high,
                        "fillRect": path + "/Fill", "handleRect": path + "/Handle",
                        "onValueChanged": calls(target + ("ConfigureApply",))}], [
        node("Track", [rect((0, 0), (1, 1)), {"type": "Image", "color": "#ffffff30"}]),
        node("Fill", [rect((0, 0), (1, 1)), {"type": "Image", "color": GOLD, "raycastTarget": False}]),
        node("Handle", [rect((1, 0.5), None, (44, 64)), {"type": "Image", "color": "white",
                                                          "raycastTarget": False}]),
    ])


# The look sensitivity's range on both settings sliders (the stored default is 50).
SENSITIVITY_RANGE = (10, 200)


def pause_settings():
    """Volume and look sensitivity on the gameplay pause panel, beside its buttons; the
    scene's game control stores them (its volumeSlider and sensitivitySlider)."""
    parent, target = "Canvas/PausePanel", ("GameControll", "GameControll")
    return [
        # Inside the gameplay canvas (1600 wide): the handle at full volume stays on screen.
        image("VolumeIcon", "volume", (70, 70), (320, 40)),
        slider("Volume", (560, 40), 0, 1, parent, target, width=380),
        image("LookIcon", "look", (70, 70), (320, -100)),
        slider("Sensitivity", (560, -100), SENSITIVITY_RANGE[0], SENSITIVITY_RANGE[1], parent, target, width=380),
    ]


PAUSE_SLIDERS = {"volumeSlider": "Canvas/PausePanel/Volume", "sensitivitySlider": "Canvas/PausePanel/Sensitivity"}


def settings_panel():
    return panel("SettingsPanel", [
        text("Title", "Settings", (800, 100), (0, 300), font=70),
        image("VolumeIcon", "volume", (80, 80), (-460, 120)),
        text("VolumeLabel", "Volume", (400, 60), (0, 180), font=40),
        slider("Volume", (40, 120), 0, 1),
        image("LookIcon", "look", (80, 80), (-460, -60)),
        text("LookLabel", "Look sensitivity", (600, 60), (0, 0), font=40),
        slider("Sensitivity", (40, -60), SENSITIVITY_RANGE[0], SENSITIVITY_RANGE[1]),
        button("FpsOn", "Frame rate on", (360, 90), (-200, -180), [("FpsOverlay", None, "SetActive", True)], font=30),
        button("FpsOff", "Frame rate off", (360, 90), (200, -180), [("FpsOverlay", None, "SetActive", False)], font=30),
        button("Back", "Done", (360, 100), (0, -300), [("Canvas/SettingsPanel", None, "SetActive", False)]),
    ], color=SHEET, comps=[{"type": "MenuSettings", "volumeSlider": "Canvas/SettingsPanel/Volume",
               "sensitivitySlider": "Canvas/SettingsPanel/Sensitivity"}])


def gun_shop_slot():
    """The gun shop (its world objects, its panel and the menu's Guns button) and the way to
    the shooting range, when tools/house_props.py provides them (a function
    gun_shop_panel(menu_path) returning the world objects and a panel)."""
    try:
        import house_props
        make = house_props.gun_shop_panel
    except (ImportError, AttributeError):
        return [], [], []
    world, shop = make("Menu")
    world = world + [node("Range", [{"type": "SceneSwitch", "sceneName": "ShootingRange"}])]
    return world, [shop], [
        button("Guns", "Guns", (440, 100), (-500, -350), [
            ("Menu", "Mainmenu", "FallsAllPanels"), ("Canvas/" + shop["name"], None, "SetActive", True),
            ("GunModels", None, "SetActive", True)], icon="fire"),
        button("Range", "Shooting range", (440, 100), (0, -220), [("Range", "SceneSwitch", "Load")], icon="fire")]


def menu_scene():
    menu = ("Menu", "Mainmenu")
    shop_world, shop_panels, shop_buttons = gun_shop_slot()
    promoted = [button("Game%d" % n, "Game %d" % n, (420, 100), (0, 260 - n * 120),
                       [menu + ("PromotedGame", n)]) for n in range(1, 6)]
    main_panel = panel("MainMenuPanel", [
        image("Logo", "splash", (300, 300), (-560, 230)),
        text("Title", "Hush House", (1000, 180), (120, 300), font=120, color="#f0e0c0"),
        button("Play", "Play", (520, 130), (0, 60), [menu + ("Play",)], icon="play", font=54),
        button("Characters", "Characters", (440, 100), (0, -90), [menu + ("Character_Selections",)],
               icon="skin"),
        button("Rate", "Rate us", (440, 100), (500, -90),
               [menu + ("FallsAllPanels",), ("Canvas/RateUsPanel", None, "SetActive", True)], icon="star_filled"),
        button("Share", "Share", (440, 100), (500, -220), [("Menu", "ShareGame", "ShareGameButton")], icon="share"),
        button("MoreGames", "More games", (440, 100), (500, -350),
               [menu + ("FallsAllPanels",), ("Canvas/MoreAppsPanel", None, "SetActive", True)], icon="more"),
        button("Settings", "Settings", (440, 100), (-500, -90),
               [("Canvas/SettingsPanel", None, "SetActive", True)], icon="settings"),
        button("FreeCoins", "+500", (300, 90), (-170, -170), [menu + ("AddCoins_AD",)], icon="video",
               anchor=(1, 1), font=34),
        button("Exit", "Quit", (440, 100), (-500, -220), [menu + ("Eixt",)], icon="exit", color="#6b2d2d"),
    ] + shop_buttons, color="#00000000", active=True)
    return {"objects": [
        node("Toasts", [{"type": "ToastUtils"}]),
        node("Wallet", [{"type": "CoinsManager"}]),
        {"name": "Camera", "transform": {"position": [0, 0.95, -2.9], "rotation": [4, 0, 0]},
         "components": [{"type": "Camera", "clearColor": "#1c1a24", "fieldOfView": 45}]},
        node("Ambient", [{"type": "Light", "kind": "Ambient", "intensity": 0.45}]),
        {"name": "KeyLight", "transform": {"rotation": [35, 25, 0]},
         "components": [{"type": "Light", "kind": "Directional", "intensity": 1.0}]},
        preview_figure(),
    ] + shop_world + [
        # The frame-rate overlay, switched on and off in the settings.
        node("FpsOverlay", [{"type": "fpsDisplay"}], active=False),
        node("Menu", [{"type": "AudioSource"}, {"type": "ShareGame"},
                      {"type": "Mainmenu", "mainmenuPanel": "Canvas/MainMenuPanel", "exitPanel": "Canvas/ExitPanel",
                       "rateusPanel": "Canvas/RateUsPanel", "moreappsPanel": "Canvas/MoreAppsPanel",
                       "loadingPanel": "Canvas/LoadingPanel", "modePanel": "Canvas/ModePanel",
                       "characterPanel": "Canvas/CharacterPanel",
                       "coinText": ["Canvas/CoinBar/Coins"]}]),
        canvas([
            main_panel,
            panel("ExitPanel", [
                text("Title", "Leave the house?", (1000, 100), (0, 120), font=64),
                button("Yes", "Yes", (320, 100), (-200, -60), [menu + ("Yes_Exit",)], color="#6b2d2d"),
                button("No", "No", (320, 100), (200, -60), [menu + ("No_Exit",)]),
            ]),
            rate_panel(),
            panel("MoreAppsPanel", [text("Title", "More games", (800, 100), (0, 360), font=64)] + promoted + [
                button("Store", "All our games", (420, 100), (0, -460), [menu + ("MoreGames",)]),
                icon_button("Back", "back", 110, (90, -80), [menu + ("No_Exit",)], anchor=(0, 1))], color=SHEET),
            panel("ModePanel", [
                text("Title", "Choose a mode", (800, 100), (0, 200), font=64),
                button("House", "The house", (420, 100), (0, 40), [menu + ("Play",)], icon="play"),
                icon_button("Back", "back", 110, (90, -80), [menu + ("No_Exit",)], anchor=(0, 1))], color=SHEET),
            character_panel(),
            node("CoinBar", [rect((1, 1), None, (300, 80), (-170, -60))], [
                image("Coin", "coins", (64, 64), (-110, 0)),
                text("Coins", "0", (220, 80), (30, 0), font=44, color=GOLD)]),
            settings_panel(),
        ] + shop_panels + [
            panel("LoadingPanel", [
                image("Logo", "splash", (360, 360), (0, 160)),
                text("Title", "Loading...", (800, 100), (0, -100), font=60),
                loading_bar("Canvas/LoadingPanel"),
            ], color="#12101a"),
        ]),
    ]}


OWN_BODY_LAYER = 10  # the player's own figure: drawn by every camera but his eyes


def _figure_paths(prefab):
    import json
    import os
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "prefabs",
                           prefab + ".json")) as f:
        doc = json.load(f)
    out = []

    def walk(o, prefix):
        for c in o.get("children", []):
            out.append(prefix + c["name"])
            walk(c, prefix + c["name"] + "/")
    walk(doc, "")
    return out


def _part_path(prefab, part):
    """Where a skin part sits in the figure (the parts hang from its joints)."""
    return next(p for p in _figure_paths(prefab) if p.split("/")[-1] == part)


def player_figure():
    """The player's own figure under his body, dressed in the chosen skin at start. His
    eyes' camera leaves its layer out (EYES_CULLING), so it never blocks the view."""
    textures = {"type": "PlayerTextures"}
    for field, part in PARTS:
        textures[field] = "Player/Body/Figure/" + _part_path("PlayerFigure", part)
        for n in (1, 2, 3):
            textures["%s_%d" % (field, n)] = "Player_%s_%d" % (part, n)
    overrides = {path: {"layer": OWN_BODY_LAYER} for path in _figure_paths("PlayerFigure")}
    # It walks and idles with the capsule's ground speed; the player controller makes it caught.
    return {"name": "Body", "layer": OWN_BODY_LAYER, "transform": {"position": [0, -0.9, 0]},
            "components": [textures, {"type": "Animator", "controller": "player"},
                           {"type": "Footsteps", "body": "Player"}],
            "children": [{"prefab": "PlayerFigure", "name": "Figure", "layer": OWN_BODY_LAYER,
                          "overrides": overrides}]}


EYES_CULLING = ~(1 << OWN_BODY_LAYER)


def catch_view():
    """The view while the player is caught: behind and above his eyes, turning with them
    toward the catcher, drawing every layer, so his own figure is seen taking the blow."""
    return {"name": "CatchView", "active": False,
            "transform": {"position": [0, 0.45, -1.9], "rotation": [12, 0, 0]},
            "components": [{"type": "Camera", "fieldOfView": 65, "depth": 2}]}


def icon_child(sprite, side, color="white"):
    """A button's picture: a sprite centred on it that lets the pointer through."""
    return image("Icon", sprite, (side, side), (0, 0), color=color)
