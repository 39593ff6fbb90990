"""The play props of the house (the mouse machine and the punching bag in the first
bedroom, the robot cleaner's route through the living room, the laser pointer and its
light, a ball net, the doorbell at the main door, an animated book and a light switch in
every room), their offer panels, the gun shop panel for the menu, and the shooting
range: a levelled scene of creatures to shoot with a kill goal and the chosen gun's
pickup. house.py calls add_to_house(), gun_shop() and shooting_scene().
"""

# The level manager arrives with the levels work; until then the range plays free.
LEVELS_MANAGER_READY = True

GUNS = [("Zapper", 0, "#4a90d0"), ("Ray", 300, "#d0a040"), ("Storm", 900, "#b040c0")]


def v(x, y, z):
    return [round(x, 3), round(y, 3), round(z, 3)]


def node(name, pos=(0, 0, 0), rot=None, scale=None, comps=None, children=None, active=True, tag=None, layer=None):
    t = {"position": v(*pos)}
    if rot:
        t["rotation"] = v(*rot)
    if scale:
        t["scale"] = v(*scale)
    o = {"name": name, "transform": t, "components": comps or []}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    return o


def look(shape, size, color):
    return {"type": "MeshRenderer", "shape": shape, "size": v(*size), "color": color}


def solid(name, pos, size, color, shape="Box", **kw):
    """A visible shape without a collider (props carry their own use volumes)."""
    return node(name, pos, comps=[look(shape, size, color)], **kw)


def effect(name, pos=(0, 0, 0), active=True, **fields):
    ps = dict({"type": "ParticleSystem"}, **fields)
    return node(name, pos, comps=[ps], active=active)


def sparkle(name, colour, active=True, pos=(0, 0.3, 0)):
    """A slow glitter that says 'use me' while a prop waits."""
    return effect(name, pos, active=active, playOnAwake=True, loop=True, burst=0, rate=8, lifetime=1.2, speed=0.25,
                  size=0.04, color=colour, endColor="#ffffff00")


# Interface.
def rect(anchor=(0.5, 0.5), size=(0, 0), pos=(0, 0), full=False):
    if full:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "sizeDelta": list(size),
            "anchoredPosition": list(pos)}


def text(name, t, size, pos, font=40, color="white", anchor=(0.5, 0.5)):
    return {"name": name, "components": [rect(anchor, size, pos), {"type": "Text", "text": t, "fontSize": font,
                                                                   "color": color, "alignment": "MiddleCenter"}]}


def button(name, label, size, pos, target=None, method=None, component=None, color="#2d4a6b", anchor=(0.5, 0.5)):
    """A button; without a target its owner binds it in code."""
    clicks = [{"target": target, "component": component, "method": method}] if target else []
    return {"name": name, "components": [rect(anchor, size, pos), {"type": "Image", "color": color},
                                         {"type": "Button", "onClick": clicks}],
            "children": [text("Label", label, size, (0, 0), font=36)]}


def panel(name, children, color="#000000c0", active=False):
    o = {"name": name, "components": [rect(full=True), {"type": "Image", "color": color}], "children": children}
    if not active:
        o["active"] = False
    return o


def offer_panel(name, title, target, component, get, cross):
    """A locked prop's offer: the game pauses under it until get (an advertisement) or close."""
    return panel(name, [
        text("Title", title, (1200, 120), (0, 200), font=64, color="#ffe08a"),
        text("Line", "Watch one advertisement to unlock it for good.", (1400, 80), (0, 80), font=40),
        button("Get", "Unlock", (420, 110), (-240, -100), target, get, component, color="#2f7a3a"),
        button("Close", "Not now", (420, 110), (240, -100), target, cross, component),
    ])


PROPS = "House/Props"


def mouse_machine():
    path = f"{PROPS}/MouseMachine"
    # The mice live in a tenth-scale home, so that the door's 6.16 units are 0.6 m.
    mice = [node(f"Mouse{i}", (x * 10 / 3, 0.5, 0), comps=[
        look("Capsule", (0.7, 0.5, 1.4), "#8c8c96"),
        {"type": "NavMeshAgent", "enabled": False, "speed": 1.6, "angularSpeed": 540, "acceleration": 12,
         "radius": 0.08, "height": 0.1, "stoppingDistance": 0.2},
        {"type": "Mouse", "runawayDistance": 2.5, "lookingSpeed": 6}],
        children=[solid("Tail", (0, 0, -1.1), (0.1, 0.1, 0.9), "#d8a0a0")]) for i, x in enumerate((-0.12, 0, 0.12))]
    return node("MouseMachine", (10.2, 0, 8.7), tag="Interact", comps=[
        {"type": "BoxCollider", "size": v(0.7, 0.55, 0.5), "center": v(0, 0.28, 0), "navArea": "Obstacle"},
        {"type": "Animator", "controller": "mouse_machine"},
        {"type": "MouseMachine", "anim": path, "Mouse": [f"{path}/Home/Mouse{i}" for i in range(3)],
         "PlayBtn": "Canvas/MousePlay", "TutorialPanel": "Canvas/MouseTutorial", "InGame": "Canvas/MouseGame",
         "TimerTxt": "Canvas/MouseGame/Timer", "Particles": f"{path}/Attract"}],
        children=[
            solid("Body", (0, 0.25, 0), (0.7, 0.5, 0.5), "#e0c040"),
            solid("Roof", (0, 0.53, 0), (0.76, 0.06, 0.56), "#c03030"),
            # The door hinges at its left edge on the front face.
            node("Door", (-0.15, 0.12, 0.255), children=[solid("Leaf", (0.15, 0, 0), (0.3, 0.22, 0.02), "#603010")]),
            node("Home", (0, 0, 0.1), scale=(0.1, 0.1, 0.1), children=mice),
            sparkle("Attract", "#fff0a0", pos=(0, 0.7, 0)),
        ])


def punching_bag():
    path = f"{PROPS}/PunchingBag"
    return node("PunchingBag", (13.4, 0, 12.9), tag="Interact", comps=[
        {"type": "BoxCollider", "size": v(0.5, 1.1, 0.5), "center": v(0, 1.1, 0), "navArea": "Obstacle"},
        {"type": "Animator", "controller": "punching_bag"},
        {"type": "AudioSource", "spatialBlend": 1},
        {"type": "MousePunchingBag", "animator": path, "au": path, "punchingSound": "punch",
         "punchingScripts": f"{path}/Punch"}],
        children=[
            solid("Stand", (0, 1.0, 0.35), (0.08, 2.0, 0.08), "#303030"),
            solid("Arm", (0, 1.97, 0.12), (0.06, 0.06, 0.5), "#303030"),
            # The bag swings from its chain at the top.
            node("Body", (0, 1.95, -0.1), children=[
                solid("Chain", (0, -0.1, 0), (0.02, 0.2, 0.02), "#a0a0a0"),
                solid("Bag", (0, -0.75, 0), (0.42, 1.1, 0.42), "#a02020", shape="Cylinder")]),
            # The punch: a glove that shoots out at the bag and a burst where it lands.
            node("Punch", (0, 1.25, -0.95), active=False, comps=[
                {"type": "Punching", "BoxStretch": f"{path}/Punch/Glove", "PunchParticles": f"{path}/Punch/Burst"}],
                children=[
                    node("Glove", (0, 0, 0), scale=(1, 1, 0.2),
                         children=[solid("Fist", (0, 0, 0.35), (0.22, 0.2, 0.7), "#e04040")]),
                    effect("Burst", (0, 0, 0.65), burst=40, lifetime=0.5, speed=2.5, spread=0.8, size=0.05,
                           color="#fff070", endColor="#ff400000")]),
        ])


CLEANER_ROUTE = [(8.4, 1.3), (8.4, 4.4), (12.6, 4.3), (12.5, 1.7)]


def robot_cleaner():
    path = f"{PROPS}/RobotCleaner"
    route = node("CleanerRoute", children=[node(f"Point{i}", (x, 0, z)) for i, (x, z) in enumerate(CLEANER_ROUTE)])
    cleaner = node("RobotCleaner", (CLEANER_ROUTE[-1][0], 0.05, CLEANER_ROUTE[-1][1]), tag="Interact", comps=[
        {"type": "Rigidbody", "isKinematic": True},
        {"type": "BoxCollider", "size": v(0.36, 0.1, 0.36)},
        {"type": "NavMeshAgent", "speed": 0.9, "angularSpeed": 240, "acceleration": 4, "radius": 0.2, "height": 0.1,
         "stoppingDistance": 0.2},
        {"type": "Animator", "controller": "robot_cleaner", "enabled": False},
        {"type": "AudioSource", "spatialBlend": 1},
        {"type": "RobotCleaner", "agent": path, "waypoints": [f"{PROPS}/CleanerRoute/Point{i}"
                                                              for i in range(len(CLEANER_ROUTE))],
         "stoppingDistance": 0.5, "waitTime": 2, "animator": path, "au": path,
         "vacumcleanerSound": "vacuum_motor", "vacumcleaneroffSound": "vacuum_off",
         "roboticParticels": f"{path}/Attract"}],
        children=[
            solid("Shell", (0, 0, 0), (0.36, 0.08, 0.36), "#2a2a30", shape="Cylinder"),
            solid("Eye", (0, 0.045, 0.12), (0.08, 0.02, 0.04), "#40e0ff"),
            node("Brush", (0.13, -0.03, 0.13), children=[solid("Bristles", (0, 0, 0), (0.12, 0.01, 0.02), "#e0e0e0")]),
            sparkle("Attract", "#a0f0ff"),
        ])
    return [route, cleaner]


def laser_light():
    """The pointer lies in the player's room; its light is a red ray along its nose."""
    pointer = f"{PROPS}/LaserPointer"
    return [
        node("LaserPointer", (16.5, 0.74, 13.0), rot=(0, 90, 0), tag="Interact", comps=[
            look("Box", (0.03, 0.03, 0.14), "#202020"),
            {"type": "Rigidbody", "mass": 2, "angularDrag": 0.5},
            {"type": "BoxCollider", "size": v(0.06, 0.06, 0.16)},
            {"type": "Laser_Pickable", "t": 0.35, "DropSoundFx": "thud", "laserParticles": f"{pointer}/Sparkle"}],
            children=[
                sparkle("Sparkle", "#ff8080", pos=(0, 0.12, 0)),
                node("Beam", (0, 0, 0), active=False, children=[
                    solid("Ray", (0, 0, 1.57), (0.008, 0.008, 3.0), "#ff2020"),
                    effect("Dot", (0, 0, 3.07), playOnAwake=True, loop=True, burst=4, rate=30, lifetime=0.2,
                           speed=0.1, size=0.05, color="#ff3030", endColor="#ff000000")]),
            ]),
        node("LaserLight", comps=[{"type": "LaserLightParticles", "laserParticle": f"{pointer}/Beam"}]),
    ]


def ball_net():
    """A hoop on the player's room's east wall; a ball through it sets off confetti."""
    path = f"{PROPS}/BallNet"
    return node("BallNet", (19.6, 1.7, 10.6), comps=[
        {"type": "BoxCollider", "isTrigger": True, "size": v(0.6, 0.4, 0.6)},
        {"type": "ParticlesOnCollision", "particles": f"{path}/Confetti"}],
        children=[
            solid("Board", (0.33, 0.35, 0), (0.04, 0.7, 0.9), "#f0f0f0"),
            solid("RimNear", (-0.3, 0.2, 0), (0.03, 0.03, 0.6), "#e06020"),
            solid("RimLeft", (0, 0.2, -0.3), (0.6, 0.03, 0.03), "#e06020"),
            solid("RimRight", (0, 0.2, 0.3), (0.6, 0.03, 0.03), "#e06020"),
            solid("Net", (0, -0.05, 0), (0.5, 0.45, 0.5), "#ffffff40"),
            effect("Confetti", (0, 0.3, 0), active=False, playOnAwake=True, loop=True, burst=40, rate=25,
                   lifetime=1.4, speed=2, spread=1, gravity=3, size=0.05, color="#ffcc33", endColor="#ff33cc00"),
        ])


def doorbell():
    path = f"{PROPS}/DoorBell"
    return node("DoorBell", (19.93, 1.4, 1.95), tag="Interact", comps=[
        look("Box", (0.03, 0.12, 0.08), "#f0e8d0"),
        {"type": "BoxCollider", "size": v(0.04, 0.16, 0.12)},
        {"type": "AudioSource", "clip": "doorbell"},
        {"type": "Sounds_Gameplay_Objects", "au": path, "objType": "DoorBell", "enemy": "Mother"}],
        children=[solid("Button", (-0.02, 0, 0), (0.02, 0.04, 0.04), "#c09030")])


def animated_book():
    path = f"{PROPS}/Book"
    return node("Book", (11.5, 0.92, 2.55), tag="Interact", comps=[
        {"type": "BoxCollider", "size": v(0.22, 0.08, 0.3)},
        {"type": "Animator", "controller": "book", "enabled": False},
        {"type": "AudioSource", "clip": "page_turn"},
        {"type": "Sounds_Gameplay_Objects", "au": path, "objType": "AnimatedBook", "inventory": "Player"}],
        children=[solid("Pages", (0, 0, 0), (0.2, 0.03, 0.28), "#f4f0e0"),
                  node("Cover", (0.1, 0.02, 0), children=[solid("Board", (-0.1, 0, 0), (0.2, 0.01, 0.28), "#3050a0")])])


def light_switch(room, x, z, face_east):
    """A rocker on the room's wall: pressing its top turns the room's lamp on, its bottom
    off. The rocker turns over with the state (its mark shows up or down)."""
    path = f"{PROPS}/Switches/{room}Switch"
    lamp = f"House/Lights/{room}Lamp"

    def half(name, dy, method, on):
        return node(name, (0, dy, 0), tag="Interact", comps=[
            {"type": "BoxCollider", "size": v(0.05, 0.05, 0.08)},
            {"type": "InteractCallEvent", "interactEvent": [
                {"target": f"{path}/Rocker", "component": "SwitchingLights", "method": method},
                {"target": lamp, "component": "Light", "method": "SetEnabled", "arg": on},
                {"target": path, "component": "AudioSource", "method": "Play"}]}])
    return node(f"{room}Switch", (x, 1.3, z), rot=(0, 0 if face_east else 180, 0), comps=[
        {"type": "AudioSource", "clip": "switch_click"}],
        children=[
            solid("Plate", (0, 0, 0), (0.01, 0.12, 0.08), "#f4f4ee"),
            node("Rocker", (0.01, 0, 0), rot=(0, 0, 180), comps=[{"type": "SwitchingLights"}], children=[
                solid("Face", (0, 0, 0), (0.015, 0.08, 0.05), "#e8e8e0"),
                solid("Mark", (0.006, 0.025, 0), (0.006, 0.015, 0.03), "#40a040")]),
            half("On", 0.025, "LightOn", True),
            half("Off", -0.025, "LightOf", False),
        ])


def switches(rooms):
    out = []
    for room, (x0, z0, x1, z1) in rooms.items():
        # On the west wall near the south corner, facing into the room (the corridor's on
        # the jamb beside the basement's doorway in its west wall).
        out.append(light_switch(room, x0 + 0.09, z0 + 0.45 if room != "Corridor" else z0 + 0.18, True))
    return node("Switches", children=out)


def props(rooms):
    return node("Props", children=[mouse_machine(), punching_bag()] + robot_cleaner() + laser_light()
                + [ball_net(), doorbell(), animated_book(), switches(rooms)])


def house_panels(machine):
    return [
        offer_panel("CleanerOffer", "Robot cleaner", f"{PROPS}/RobotCleaner", "RobotCleaner", "Get_RobotCleaner",
                    "Cross_RobotCleaner"),
        offer_panel("BagOffer", "Punching bag", f"{PROPS}/PunchingBag", "MousePunchingBag", "Get_PunchingBag",
                    "Cross_PunchingBag"),
        offer_panel("LaserOffer", "Laser light", f"{PROPS}/LaserLight", "LaserLightParticles", "Get_LaserLight",
                    "Cross_LaserLight"),
        {"name": "MousePlay", "active": False, "components": [
            rect((0.5, 0), (360, 100), (0, 220)), {"type": "Image", "color": "#e0c040"},
            {"type": "Button", "onClick": [{"target": machine, "component": "MouseMachine", "method": "PlayGame"}]}],
         "children": [text("Label", "Mouse game", (360, 100), (0, 0), font=36, color="black")]},
        panel("MouseTutorial", [
            text("Title", "The mouse machine", (1200, 120), (0, 220), font=64, color="#ffe08a"),
            text("Line", "The mice run out and scurry around the room. Watch them go!", (1500, 80), (0, 100),
                 font=40),
            button("Start", "Start", (420, 110), (0, -80), machine, "StartGame", "MouseMachine", color="#2f7a3a"),
        ], color="#000000a0"),
        {"name": "MouseGame", "active": False, "components": [rect((0.5, 1), (420, 150), (0, -170))], "children": [
            text("Timer", "00:45", (420, 90), (0, 30), font=72, color="#ffe08a"),
            button("Stop", "Stop", (200, 60), (0, -45), machine, "StopGame", "MouseMachine"),
        ]},
    ]


def add_to_house(doc, rooms):
    """Puts the props into the house scene document: the props under House, their panels
    on the Canvas (before the overlays, so that fades cover them) and the panels in the
    gameplay manager's fields."""
    objects = {o["name"]: o for o in doc["objects"]}
    objects["House"]["children"].append(props(rooms))
    canvas = objects["Canvas"]["children"]
    canvas[-1:-1] = house_panels(f"{PROPS}/MouseMachine")
    for c in objects["GameManager"]["components"]:
        if c["type"] == "GameManger":
            c.update({"RoboticCleaner": "Canvas/CleanerOffer", "PunchingBagPannel": "Canvas/BagOffer",
                      "LaserLightPannel": "Canvas/LaserOffer"})
    return doc


def gun_shop(x=0, y=0):
    """The gun shop panel: one gun at a time with its name, price or state, stepping
    buttons, buy or choose, and free coins for a video. The display models stand in the
    menu's view, one shown at a time. Returns the world objects and the panel."""
    # Beside the panel, in the menu camera's view, where the player looks for the gun.
    models = node("GunModels", (1.05, 0.8, 0), children=[
        node(name, (0, 0, 0), rot=(0, 60, 0), active=i == 0, children=[
            solid("Body", (0, 0, 0), (0.16, 0.22, 0.7), color),
            solid("Barrel", (0, 0.05, 0.5), (0.07, 0.07, 0.4), "#303030"),
            solid("Grip", (0, -0.2, -0.15), (0.1, 0.3, 0.12), "#402a20")])
        for i, (name, _, color) in enumerate(GUNS)] + [
        node("ShopLight", (0, 0.6, -1.2), comps=[{"type": "Light", "kind": "Point", "range": 4, "intensity": 1.4}])])
    shop = {"name": "GunShop", "components": [
        rect((0.5, 0.5), (640, 600), (x, y)), {"type": "Image", "color": "#101820e0"},
        {"type": "GunSelectionSystem",
         "guns": [{"gunObject": f"GunModels/{name}", "gunName": name, "price": price} for name, price, _ in GUNS],
         "nextButton": "Canvas/GunShop/Next", "prevButton": "Canvas/GunShop/Prev",
         "buyButton": "Canvas/GunShop/Buy", "selectButton": "Canvas/GunShop/Select",
         "gunNameText": "Canvas/GunShop/Name", "priceText": "Canvas/GunShop/Price",
         "coinsText": "Canvas/GunShop/Coins", "selectedText": "Canvas/GunShop/State"}],
        "children": [
            text("Title", "Gun shop", (600, 80), (0, 240), font=56, color="#ffe08a"),
            text("Coins", "coins: 0", (400, 60), (0, 180), font=36, color="yellow"),
            text("Name", "", (400, 80), (0, 100), font=60),
            text("Price", "", (400, 60), (0, 35), font=40),
            text("State", "", (400, 60), (0, -20), font=40, color="#a0e0a0"),
            # The shop binds its four buttons itself.
            button("Prev", "<", (100, 100), (-250, 50)),
            button("Next", ">", (100, 100), (250, 50)),
            button("Buy", "Buy", (260, 90), (-150, -130), color="#7a5a20"),
            button("Select", "Choose", (260, 90), (-150, -130), color="#2f7a3a"),
            button("FreeCoins", "500 coins (video)", (290, 90), (150, -130), "Canvas/GunShop", "freecoins",
                   "GunSelectionSystem", color="#2d4a6b"),
        ]}
    return models, shop


def gun_shop_panel(menu_path):
    """The gun shop for the main menu: its display models (world objects) and its panel,
    off until the menu's Guns button opens it; Back returns to the main panel."""
    models, shop = gun_shop(-280, 0)
    shop["active"] = False
    back = button("Back", "Back", (240, 80), (0, -240))
    back["components"][2]["onClick"] = [
        {"target": menu_path, "component": "Mainmenu", "method": "No_Exit"},
        {"target": "Canvas/GunShop", "method": "SetActive", "arg": False},
        {"target": "GunModels", "method": "SetActive", "arg": False}]
    shop["children"].append(back)
    models["active"] = False  # shown with the panel only (the Guns button)
    return [models], shop


def creature(name, pos):
    """A hit target: a horned blob tagged "Enemy" whose health shows on a bar of the HUD.
    Its origin is its middle, where beams are aimed."""
    return node(name, pos, tag="Enemy", comps=[
        {"type": "BoxCollider", "size": v(0.9, 1.5, 0.9)},
        {"type": "KT_HittedObject", "startHealth": 100, "healthBar": f"Canvas/Health/{name}/Fill"}],
        children=[
            solid("Body", (0, -0.15, 0), (0.9, 1.2, 0.9), "#5a8a3a", shape="Capsule"),
            solid("EyeL", (-0.18, 0.25, 0.4), (0.14, 0.14, 0.06), "#ffee40"),
            solid("EyeR", (0.18, 0.25, 0.4), (0.14, 0.14, 0.06), "#ffee40"),
            solid("HornL", (-0.25, 0.6, 0), (0.08, 0.3, 0.08), "#e0e0d0"),
            solid("HornR", (0.25, 0.6, 0), (0.08, 0.3, 0.08), "#e0e0d0"),
        ])


TARGETS = [("Creature1", (-3, 0.75, 10)), ("Creature2", (0, 0.75, 12)), ("Creature3", (3, 0.75, 10))]


def health_bars():
    bars = []
    for i, (name, _) in enumerate(TARGETS):
        bars.append({"name": name, "components": [rect((0, 1), (260, 34), (170, -60 - 46 * i)),
                                                  {"type": "Image", "color": "#00000090"}],
                     "children": [
                         {"name": "Fill", "components": [rect(full=True), {"type": "Image", "color": "#d03030",
                                                                            "imageType": "Filled", "fillMethod": "Horizontal",
                                                                            "fillAmount": 1}]},
                         text("Name", name, (260, 34), (0, 0), font=24)]})
    return {"name": "Health", "components": [rect(full=True)], "children": bars}


def range_player():
    guns = []
    for i, (name, _, color) in enumerate(GUNS):
        guns.append(node(f"Gun{i}", (0.2, -0.18, 0.45), active=False, layer=2, comps=[
            {"type": "Zarn_DemoLasers", "FirePoint": f"Player/Camera/Gun{i}/Muzzle", "beamTemplates": ["Beam"],
             "firefiller": "Canvas/Ammo/Fill", "firebtn": "Canvas/Fire", "reloadgun": "Canvas/Reload"}],
            children=[solid("Body", (0, 0, 0), (0.035, 0.045, 0.18), color, layer=2),
                      solid("Barrel", (0, 0.01, 0.12), (0.02, 0.02, 0.08), "#303030", layer=2),
                      node("Muzzle", (0, 0.01, 0.18))]))
    guns.append(node("Mage", (0.2, -0.18, 0.45), active=False, layer=2, comps=[
        {"type": "Zarn_DemoLasers", "FirePoint": "Player/Camera/Mage/Muzzle", "beamTemplates": ["Beam"],
         "firefiller": "Canvas/MageAmmo/Fill", "firebtn": "Canvas/Fire", "reloadgun": "Canvas/Reload"}],
        children=[solid("Staff", (0, 0, 0.1), (0.04, 0.04, 0.6), "#8040c0", layer=2), node("Muzzle", (0, 0, 0.42))]))
    camera = node("Camera", (0, 0.7, 0), comps=[
        {"type": "Camera", "fieldOfView": 65, "depth": 1}, {"type": "AudioListener"},
        {"type": "PlayerGunFire", "Guns": [f"Player/Camera/Gun{i}" for i in range(len(GUNS))],
         "Gun_Panel": "Canvas/GunOffer", "Gun_Btn": "Canvas/Fire", "magebtn": "Canvas/MageFire",
         "Mage": "Player/Camera/Mage"}], children=guns)
    return node("Player", (0, 0.9, -4), tag="Player", comps=[
        {"type": "CharacterController", "height": 1.8, "radius": 0.3},
        {"type": "AudioSource"}, {"type": "PointerLock"},
        {"type": "PlayerController", "walkSpeed": 3, "crouchSpeed": 1.5, "cameraTransform": "Player/Camera",
         "normalHeight": 1.8, "crouchHeight": 1.0, "cameraNormalOffset": 0.7, "cameraCrouchOffset": 0.05}],
        children=[camera])


def range_ui():
    holder = "Player/Camera"

    def hold_button(name, label, pos, press, release, component, target, color, active=True):
        """A fire control: the button starts the shot, its Cease child ends it (the
        interface has no release event for a held button)."""
        o = {"name": name, "components": [
            rect((1, 0), (170, 170), pos), {"type": "Image", "color": color},
            {"type": "Button", "onClick": [{"target": target, "component": component, "method": press}]}],
             "children": [text("Label", label, (170, 170), (0, 0), font=36),
                          {"name": "Cease", "components": [
                              rect((0.5, 1), (170, 60), (0, 50)), {"type": "Image", "color": "#303030"},
                              {"type": "Button", "onClick": [{"target": target, "component": component,
                                                              "method": release}]}],
                           "children": [text("Label", "Cease", (170, 60), (0, 0), font=28)]}]}
        if not active:
            o["active"] = False
        return o

    def bar(name, pos, color):
        return {"name": name, "components": [rect((1, 0), (300, 30), pos), {"type": "Image", "color": "#00000090"}],
                "children": [{"name": "Fill", "components": [rect(full=True), {"type": "Image", "color": color,
                                                                                "imageType": "Filled", "fillMethod": "Horizontal",
                                                                                "fillAmount": 1}]}]}
    return {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Crosshair", "components": [rect((0.5, 0.5), (14, 14), (0, 0)), {"type": "Image", "color": "white"}]},
        text("Kills", "0/3", (300, 80), (0, -60), font=56, color="#ffe08a", anchor=(0.5, 1)),
        text("Objective", "", (900, 60), (0, -120), font=36, anchor=(0.5, 1)),
        health_bars(),
        bar("Ammo", (-200, 360), "#40c0ff"),
        bar("MageAmmo", (-200, 400), "#c080ff"),
        hold_button("Fire", "Fire", (-140, 140), "fire", "dontfire", "PlayerGunFire", holder, "#a03030",
                    active=False),
        hold_button("MageFire", "Magic", (-140, 140), "MageFire", "dontmagefire", "Zarn_DemoLasers",
                    f"{holder}/Mage", "#6030a0", active=False),
        {"name": "Reload", "active": False, "components": [
            rect((1, 0), (300, 90), (-200, 480)), {"type": "Image", "color": "#2d4a6b"},
            {"type": "Button", "onClick": [{"target": holder, "component": "PlayerGunFire",
                                            "method": "WatchVideoGetreload"}]},
            {"type": "InputEvent", "button": "Reload", "onPressed": [{"target": holder, "component": "PlayerGunFire",
                                                                      "method": "WatchVideoGetreload"}]}],
         "children": [text("Label", "Reload (video)", (300, 90), (0, 0), font=32)]},
        panel("GunOffer", [
            text("Title", "A better gun?", (1000, 100), (0, 120), font=60, color="#ffe08a"),
            button("Get", "Take it (video)", (460, 110), (-250, -60), holder, "WatchVideoGetGun", "PlayerGunFire",
                   color="#2f7a3a"),
            {"name": "Close", "components": [rect((0.5, 0.5), (420, 110), (250, -60)), {"type": "Image", "color": "#2d4a6b"},
                                             {"type": "Button", "onClick": [{"target": "Canvas/GunOffer",
                                                                             "method": "SetActive", "arg": False}]}],
             "children": [text("Label", "No thanks", (420, 110), (0, 0), font=36)]}]),
        panel("StandOffer", [
            text("Title", "The Ray, for good", (1000, 100), (0, 120), font=60, color="#ffe08a"),
            button("Get", "Take it (video)", (460, 110), (-250, -60), "RayStand", "Showrewarded", "GunTrigger",
                   color="#2f7a3a"),
            {"name": "Close", "components": [rect((0.5, 0.5), (420, 110), (250, -60)), {"type": "Image", "color": "#2d4a6b"},
                                             {"type": "Button", "onClick": [{"target": "Canvas/StandOffer",
                                                                             "method": "SetActive", "arg": False}]}],
             "children": [text("Label", "No thanks", (420, 110), (0, 0), font=36)]}]),
        panel("MageOffer", [
            text("Title", "The mage's staff", (1000, 100), (0, 120), font=60, color="#d0a0ff"),
            button("Get", "Take it (video)", (460, 110), (-250, -60), holder, "takemage", "PlayerGunFire",
                   color="#2f7a3a"),
            {"name": "Close", "components": [rect((0.5, 0.5), (420, 110), (250, -60)), {"type": "Image", "color": "#2d4a6b"},
                                             {"type": "Button", "onClick": [{"target": "Canvas/MageOffer",
                                                                             "method": "SetActive", "arg": False}]}],
             "children": [text("Label", "No thanks", (420, 110), (0, 0), font=36)]}]),
        panel("CoinsPanel", [
            text("Title", "Creature down!", (1000, 100), (0, 160), font=60, color="#ffe08a"),
            button("Fifty", "50 coins", (420, 100), (0, 40), "GameManager", "getfiftycoins", "GameManger"),
            button("Hundred", "100 coins (video)", (520, 100), (0, -80), "GameManager", "getcoins", "GameManger")]),
        panel("MissionComplete", [
            text("Title", "Mission complete", (1000, 140), (0, 120), font=90, color="#80ff80"),
            button("Menu", "Menu", (420, 100), (0, -60), "Menu", "Load", "SceneSwitch")]),
        text("Coins", "0", (300, 80), (-170, -60), font=44, color="yellow", anchor=(1, 1)),
        # The way back before the mission is done (Esc frees the pointer to click it).
        button("Leave", "Menu", (200, 70), (-170, -140), "Menu", "Load", "SceneSwitch", anchor=(1, 1)),
    ]}


def shooting_scene():
    """The shooting range: a walled yard, three creatures, the chosen gun's pickup in front
    of the player, a gun stand and a mage stand, and the kill goal of three."""
    def wall(name, pos, size):
        return node(name, pos, comps=[look("Box", size, "#8a7a66"), {"type": "BoxCollider", "size": v(*size)}])

    def stand(name, pos, comps, color, children=()):
        return node(name, pos, comps=[{"type": "BoxCollider", "isTrigger": True, "size": v(1.2, 2, 1.2),
                                       "center": v(0, 1, 0)}] + comps,
                    children=[solid("Pad", (0, 0.05, 0), (1.0, 0.1, 1.0), color)] + list(children))

    targets = [creature(name, pos) for name, pos in TARGETS]
    counter = node("KillGoal", comps=[{"type": "EnemyKilledCount", "TotalKilled": 3, "KilledText": "Canvas/Kills",
                                       "pointer": ["Level1/Pointers"]}])
    pointers = node("Pointers", active=False, children=[
        effect(f"Over{name}", (x, 2.1, z), playOnAwake=True, loop=True, burst=0, rate=6, lifetime=0.8, speed=0.3,
               size=0.06, color="#ff5050", endColor="#ff505000") for name, (x, _, z) in TARGETS])
    level = node("Level1", children=targets + [counter, pointers], active=not LEVELS_MANAGER_READY)
    objects = [
        {"name": "Sun", "transform": {"position": v(0, 10, 0), "rotation": v(50, 30, 0)},
         "components": [{"type": "Light", "kind": "Directional", "intensity": 0.9, "color": "#fff2dd"}]},
        {"name": "Ambient", "components": [{"type": "Light", "kind": "Ambient", "intensity": 0.6}]},
        node("Ground", (0, -0.1, 4), comps=[look("Box", (16, 0.2, 24), "#6a8a4a"),
                                            {"type": "BoxCollider", "size": v(16, 0.2, 24), "navArea": "Walkable"}],
             tag="Ground"),
        wall("North", (0, 1.5, 16), (16, 3, 0.3)), wall("South", (0, 1.5, -8), (16, 3, 0.3)),
        wall("East", (8, 1.5, 4), (0.3, 3, 24)), wall("West", (-8, 1.5, 4), (0.3, 3, 24)),
        {"name": "GameManager", "components": [
            {"type": "AudioSource"},
            {"type": "GameManger", "basement": False, "au_gamemanager": "GameManager", "coinsText": "Canvas/Coins",
             "coinspanel": "Canvas/CoinsPanel", "bloodparticles": "BloodBurst", "canvas": "Canvas"}]},
        {"name": "Toasts", "components": [{"type": "ToastUtils"}]},
        {"name": "Menu", "components": [{"type": "SceneSwitch", "sceneName": "Mode_Selection"}]},
        range_player(),
        stand("GunPickup", (0, 0, -1.5), [{"type": "Selected_Gun", "Guns": [f"GunPickup/Models/{n}" for n, _, _ in GUNS]}],
              "#e0c040", children=[node("Models", (0, 1.1, 0), children=[
                  node(name, (0, 0, 0), active=False, children=[
                      solid("Body", (0, 0, 0), (0.12, 0.16, 0.5), color), sparkle("Glow", "#fff0a0", pos=(0, 0.2, 0))])
                  for name, _, color in GUNS])]),
        stand("GunStand", (-5, 0, 2), [{"type": "Gun_Triggers_Check", "Gun_Num": 2}], "#b040c0"),
        stand("RayStand", (-5, 0, -3), [{"type": "GunTrigger", "GunPanel": "Canvas/StandOffer", "Gun_Num": 1}],
              "#d0a040"),
        stand("MageStand", (5, 0, 2), [{"type": "MagicMageTrigger", "panel": "Canvas/MageOffer"}], "#8040c0"),
        level,
        range_ui(),
    ]
    if LEVELS_MANAGER_READY:
        objects.append({"name": "LevelsManager", "components": [
            {"type": "LevelsManager", "Levels": ["Level1"], "Objectives": ["Shoot the three creatures"],
             "ObjectivePanel": "Canvas/Objective", "Objective_Text": "Canvas/Objective",
             "MissionCompletePanel": "Canvas/MissionComplete"}]})
    return {"settings": {"navigation": {"agentRadius": 0.3, "agentHeight": 1.8, "agentClimb": 0.3,
                                        "agentSlope": 45}},
            "objects": objects}
