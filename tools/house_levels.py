"""The levels of the house, its opening cutscene and tutorial, and the punishment room.
Called from house.py: each function returns object dicts (or extends one) for a scene."""

import house


# house.py's helpers, looked up when called: house.py imports this module before it has
# defined them.
def box(*args, **kwargs):
    return house.box(*args, **kwargs)


def empty(*args, **kwargs):
    return house.empty(*args, **kwargs)


def v(*args):
    return house.v(*args)

# Level objectives, in play order. The house quest (out through the main door) comes
# first; the key chain and the treasure box follow, then free play.
OBJECTIVES = ["Get out of the house", "Follow the keys to the last one", "Find the treasure box"]
HINTS = ["Father's drink and the main gate's key open the way out.",
         "Each key shows where the next one lies: along the corridor, then into the first bedroom.",
         "The treasure box waits in the kitchen, by the counter."]
# The key chain: the first three keys reveal the next, the last one ends the level.
CHAIN = [(4.5, 7.0), (10.0, 7.0), (17.5, 7.0), (10.2, 10.0)]
TREASURE = (2.5, 4.5)  # in the kitchen, by the counter
SHOT_SECONDS = 2.5


def rect(anchor=(0.5, 0.5), size=(0, 0), pos=(0, 0), stretch=False):
    lo, hi = ((0, 0), (1, 1)) if stretch else (anchor, anchor)
    return {"type": "RectTransform", "anchorMin": list(lo), "anchorMax": list(hi), "sizeDelta": list(size),
            "anchoredPosition": list(pos)}


def text(name, t, size, pos, font=40, color="white", anchor=(0.5, 0.5), active=True):
    o = {"name": name, "components": [rect(anchor, size, pos), {"type": "Text", "text": t, "fontSize": font,
                                                              "color": color, "alignment": "MiddleCenter"}]}
    if not active:
        o["active"] = False
    return o


def button(name, label, size, pos, on_click, color="#2d4a6b", anchor=(0.5, 0.5), active=True):
    o = {"name": name, "components": [rect(anchor, size, pos), {"type": "Image", "color": color},
                                      {"type": "Button", "onClick": on_click}],
         "children": [text("Label", label, size, (0, 0), font=34)]}
    if not active:
        o["active"] = False
    return o


def call(target, component, method, arg=None):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def set_active(target, on):
    return {"target": target, "method": "SetActive", "arg": on}


def camera(name, pos, rot, depth=2, active=False):
    return empty(name, pos, rot=rot, active=active,
                 comps=[{"type": "Camera", "fieldOfView": 60, "depth": depth, "clearColor": "#101018"}])


def trigger(size=(0.9, 1.8, 0.9)):
    return {"type": "BoxCollider", "isTrigger": True, "size": v(*size)}


def key_model(colour):
    return box("Model", (0, 0, 0), (0.12, 0.05, 0.3), colour, collide=False)


# ---- Levels

def levels():
    """The level manager (switched on by the opening) and its three groups."""
    chain = []
    for i, (x, z) in enumerate(CHAIN):
        name = f"Key{i + 1}"
        if i < len(CHAIN) - 1:
            comp = {"type": "KeysTrigger", "nextkey": f"Level1/Key{i + 2}", "panel": "Canvas/KeyPanel",
                    "msg": f"Key {i + 1} of {len(CHAIN)}: the next one is shining", "msgtext": "Canvas/KeyPanel/Text",
                    "boximg": "Canvas/KeyPanel/Box/Fill"}
            colour = "#d4af37"
        else:
            comp = {"type": "PickKey", "power": "Level1/Power"}
            colour = "#ff5030"
        chain.append({"name": name, "layer": 2, "active": i == 0, "transform": {"position": v(x, 0.9, z)},
                      "components": [trigger(), comp], "children": [key_model(colour)]})
    x, z = TREASURE
    lid = {"name": "Lid", "transform": {"position": v(0, 0.5, -0.25)},
           "components": [{"type": "MeshRenderer", "shape": "Box", "size": v(0.9, 0.12, 0.6), "color": "#8a5a2b"},
                          {"type": "Animator", "controller": "treasure_box", "enabled": False}]}
    treasure = {"name": "Treasure", "layer": 2, "transform": {"position": v(x, 0, z)},
                "components": [{"type": "BoxCollider", "isTrigger": True, "size": v(1.4, 1.8, 1.2),
                                "center": v(0, 0.9, 0)},
                               {"type": "TreasureBoxTrigger", "Player": "Player", "Controlls": "Canvas/Controls",
                                "CutsceneCam": "Level2/Treasure/BoxCam", "hover": "Level2/Treasure/Hover",
                                "animator": "Level2/Treasure/Lid", "time": 3, "Final": True}],
                "children": [box("Chest", (0, 0.22, 0), (0.9, 0.44, 0.6), "#6b4423", collide=False), lid,
                             house.sparkle("Hover", "#ffe680"),
                             camera("BoxCam", (1.6, 1.5, -1.2), (25, -50, 0))]}
    return [
        {"name": "Levels", "components": [
            {"type": "LevelsManager", "enabled": False, "Levels": ["Level0", "Level1", "Level2"],
             "Objectives": OBJECTIVES, "ObjectivePanel": "Canvas/Objective",
             "MissionCompletePanel": "Canvas/MissionComplete", "Objective_Text": "Canvas/Objective/Text"}]},
        # The way out: a green light over the main door.
        empty("Level0", (0, 0, 0), active=False, children=[
            box("ExitLight", (19.85, 2.35, house.MAIN_DOOR_Z), (0.05, 0.12, 0.5), "#40ff60", collide=False)]),
        empty("Level1", (0, 0, 0), active=False, children=chain + [
            empty("Power", (CHAIN[-1][0], 1.2, CHAIN[-1][1]), active=False,
                  children=[house.sparkle("Sparks", "#ff9040")])]),
        empty("Level2", (0, 0, 0), active=False, children=[treasure]),
    ]


def with_levels_ui(canvas):
    """The objective line, the key chain's progress box, the reward and next button of
    the mission-complete panel, and the buttons the tutorial holds back."""
    by_name = {c["name"]: c for c in canvas["children"]}
    controls = {c["name"]: c for c in by_name["Controls"]["children"]}
    controls["Crouch"]["active"] = False
    by_name["Controls"]["children"].append(
        {"name": "Jump", "active": False, "components": [rect((1, 0), (120, 120), (-120, 270)),
                                                         {"type": "Image", "color": "#ffffff80", "sprite": "jump"}]})
    hint = next(c for c in by_name["HintPanel"]["components"] if c["type"] == "HintHub")
    hint["Hints"] = HINTS
    done = by_name["MissionComplete"]
    done["components"] += [{"type": "MissionComplete", "Level_Reward": "Canvas/MissionComplete/Reward"},
                           {"type": "SetOrderCanvas", "canvas": "Canvas"}]
    done["children"] += [
        text("Reward", "", (900, 90), (0, 90), font=56, color="yellow"),
        button("Next", "Next", (420, 100), (0, -260), [call("Levels", "LevelsManager", "next"),
                                                       set_active("Canvas/Controls", True)], color="#2d6b3a"),
    ]
    for b in by_name["FailPanel"]["children"]:
        if b["name"] == "Punishment":
            b["children"][0]["components"][1]["text"] = "Face your parent"
    # Under the panels, right after the quest line.
    at = canvas["children"].index(by_name["Quest"]) + 1
    canvas["children"][at:at] = [
        {"name": "Objective", "active": False,
         "components": [rect((0.5, 1), (900, 56), (0, -120)), {"type": "Image", "color": "#00000060",
                                                                "raycastTarget": False}],
         "children": [text("Text", "", (900, 56), (0, 0), font=32, color="#a0ffa0")]},
        {"name": "KeyPanel", "active": False,
         "components": [rect((0.5, 0), (760, 130), (0, 170)), {"type": "Image", "color": "#000000a0"},
                        {"type": "ObjectOff", "time": 3, "showAd": False}],
         "children": [text("Text", "", (740, 60), (0, 30), font=32),
                      {"name": "Box", "components": [rect((0.5, 0.5), (600, 26), (0, -30)),
                                                     {"type": "Image", "color": "#333333"}],
                       "children": [{"name": "Fill", "components": [
                           rect(stretch=True), {"type": "Image", "color": "#d4af37", "imageType": "Filled", "fillMethod": "Horizontal",
                                                "fillAmount": 0}]}]}]},
    ]
    return canvas


# ---- The opening

SHOTS = [  # position, rotation
    ((10.5, 2.2, 0.6), (15, 0, 0)),     # over the living room
    ((1.2, 1.7, 0.8), (8, 40, 0)),      # the kitchen
    ((0.8, 1.6, 7.0), (5, 90, 0)),      # down the corridor
    ((15.2, 1.7, 3.0), (5, 90, 0)),     # the locked main door
]


def opening(player_spawn):
    """The cutscene of the first visit, the closing camera and the gate that decides how
    the house begins. They come before the managers and the player in the scene."""
    cams = [camera(f"Shot{i + 1}", pos, rot) for i, (pos, rot) in enumerate(SHOTS)]
    overlay = {"name": "Overlay", "components": [{"type": "Canvas", "sortingOrder": 4}], "children": [
        button("Skip", "Skip (video)", (300, 90), (-190, 80), [call("Cutscene", "CutScene", "skip")],
               anchor=(1, 0)),
        {"name": "StartPlay", "active": False,
         "components": [rect(stretch=True), {"type": "Image", "color": "#00000080"}],
         "children": [text("Title", "Get out before Mother catches you", (1400, 120), (0, 140), font=60),
                      button("Play", "Play", (420, 110), (0, -60), [call("Cutscene", "CutScene", "finishcutscene")])]},
    ]}
    (x, y, z), rot = player_spawn
    return [
        {"name": "Cutscene", "components": [
            {"type": "CutScene", "cam": "Cutscene/Shot1", "cam2": "Cutscene/Shot2", "cam3": "Cutscene/Shot3",
             "camera": "Cutscene/Shot4", "ghostcam": "GhostCam", "t": SHOT_SECONDS, "t2": SHOT_SECONDS,
             "t3": SHOT_SECONDS, "t4": SHOT_SECONDS, "levels": "Levels", "gamemanager": "GameManager",
             "player": "Player", "canvas": "Cutscene/Overlay/StartPlay", "skipbtn": "Cutscene/Overlay/Skip"}],
         "children": cams + [overlay]},
        # Below the player's eyes (depth 1): it shows only while the player is off.
        camera("GhostCam", (x, y + 0.7, z), rot, depth=0),
        {"name": "Opening", "components": [
            {"type": "OpeningGate", "opening": "Cutscene", "tutorial": "Player/Tutorial", "levels": "Levels",
             "controls": ["Canvas/Controls/Crouch", "Canvas/Controls/Jump"]}]},
    ]


# ---- The tutorial

STEPS = [
    ("Walk", "Walk around: W A S D"),
    ("Crouch", "Crouch and stand up: C"),
    ("Jump", "Jump: Space"),
    ("Pick", "Aim at a ball or a dart and press E to pick it up"),
    ("Throw", "Throw it: press Throw"),
]


def with_tutorial(player):
    """The tutorial rides on the player, so it shows only while the player is on; the
    opening switches it on. A torch in the hand shows while the player stands. Its layer
    lies below the gameplay interface, whose panels (caught, paused) cover its lines."""
    steps = [text(name, line, (1300, 80), (0, -230), font=44, anchor=(0.5, 1), active=False)
             for name, line in STEPS]
    steps.append({"name": "Done", "active": False, "components": [rect(stretch=True)], "children": [
        text("Title", "Well done! Now get out of the house.", (1300, 100), (0, 120), font=56),
        button("Play", "Play", (420, 110), (0, -40), [call("Player/Tutorial", "TutorialLevels", "welldonepanelon"),
                                                     set_active("Player/Tutorial", False)])]})
    bar = {"name": "BarBG",
           "components": [rect((0.5, 1), (620, 34), (0, -300)), {"type": "Image", "color": "#222222c0"}],
           "children": [{"name": "Bar", "components": [rect(stretch=True), {
               "type": "Image", "color": "#50c8ff", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0}]}]}
    tutorial = {"name": "Tutorial", "active": False, "components": [
        {"type": "Canvas", "sortingOrder": -1},
        {"type": "TutorialLevels", "img": "Player/Tutorial/BarBG/Bar",
         "tutorial_levels": [f"Player/Tutorial/{name}" for name, _ in STEPS] + ["Player/Tutorial/Done"],
         "levelnum": 0, "torch": "Player/Camera/Torch", "imgBG": "Player/Tutorial/BarBG",
         "crouchbtn": "Canvas/Controls/Crouch", "jumpbtn": "Canvas/Controls/Jump"}],
        "children": steps + [bar]}
    camera_node = next(c for c in player["children"] if c["name"] == "Camera")
    # Held only while the tutorial runs (it shows and hides it).
    camera_node["children"].append(empty("Torch", (0.28, -0.25, 0.4), active=False, children=[
        box("Body", (0, 0, 0), (0.05, 0.05, 0.2), "#303030", collide=False),
        box("Glass", (0, 0, 0.1), (0.06, 0.06, 0.01), "#fff8c0", collide=False)]))
    player["children"].append(tutorial)
    return player


# ---- The punishment room

def scolding_parent(name, prefab, voice, x):
    """A parent figure with its scolding controller, voice and yelling animations; the
    sit-ups last 30 s, then the closing talk."""
    fields = {"au": name, "animator": name}
    for i in range(8):
        fields[f"yelling{i + 1}"] = f"{voice}_yell{i % 4 + 1}"
    return {"name": name, "active": False, "transform": {"position": v(x, 0, 3.2), "rotation": v(0, 180, 0)},
            "components": [
                {"type": "AudioSource"},
                {"type": "Animator", "controller": "scolding"},
                dict({"type": "PunishmentManager" + name}, **fields),
                {"type": "Animation", "playAutomatically": True, "clips": [
                    {"name": "SitUps", "inline": {"length": 30, "events": [
                        {"time": 30, "method": "FinalConversation"}]}}]}],
            "children": [{"prefab": prefab, "name": "Figure"}]}


def punishment_scene():
    """The player's bedroom after a catch: the parent who caught them scolds; skip, restart
    and home go through the gameplay manager by build index."""
    w, d, h = 5.0, 5.0, 2.6
    room = empty("Room", (0, 0, 0), children=[
        box("Floor", (0, -0.05, d / 2), (w, 0.1, d), "floor_carpet", nav="Walkable", tag="Ground"),
        box("Ceiling", (0, h + 0.05, d / 2), (w, 0.1, d), "white"),
        box("BackWall", (0, h / 2, d), (w, h, 0.1), "wall"),
        box("LeftWall", (-w / 2, h / 2, d / 2), (0.1, h, d), "wall"),
        box("RightWall", (w / 2, h / 2, d / 2), (0.1, h, d), "wall"),
        box("Bed", (-1.6, 0.25, 3.4), (1.4, 0.5, 2.0), "bed"),
        box("Pillow", (-1.6, 0.58, 4.2), (0.9, 0.15, 0.4), "white", collide=False),
        box("Desk", (1.7, 0.38, 4.3), (1.2, 0.76, 0.6), "wood"),
        box("Books", (1.5, 0.82, 4.3), (0.4, 0.12, 0.3), "#a03030", collide=False),
        box("Window", (0.4, 1.6, d - 0.06), (1.2, 0.9, 0.02), "#8fb8e0", collide=False),
    ])
    gm = "GameManager"
    return {"objects": [
        room,
        {"name": "Camera", "transform": {"position": v(0, 1.0, 0.4), "rotation": v(-8, 0, 0)},
         "components": [{"type": "Camera", "fieldOfView": 65, "clearColor": "#201010"}, {"type": "AudioListener"}]},
        {"name": "Light", "components": [{"type": "Light", "kind": "Ambient", "intensity": 0.8}]},
        {"name": "Lamp", "transform": {"position": v(0, 2.4, 2.5)},
         "components": [{"type": "Light", "kind": "Point", "intensity": 1.2, "range": 6}]},
        {"name": "Toasts", "components": [{"type": "ToastUtils"}]},
        {"name": "QuestManager", "components": [{"type": "QuestManager", "infoText": "Canvas/Info"}]},
        {"name": "Punishment", "components": [{"type": "PunishmentManager", "Mother": "Mother", "Father": "Father"}]},
        scolding_parent("Mother", "MotherFigure", "mother", 0.2),
        scolding_parent("Father", "FatherFigure", "father", -0.2),
        {"name": gm, "components": [
            {"type": "AudioSource"},
            {"type": "GameManger", "isPunishment": True, "basement": False, "au_gamemanager": gm,
             "Fail_Panel": "Canvas/FailPanel", "canvas": "Canvas", "coinsText": "Canvas/Coins"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            text("Coins", "0", (300, 80), (-170, -60), font=44, color="yellow", anchor=(1, 1)),
            {"name": "Info", "active": False,
             "components": [rect((0.5, 0.5), (1400, 90), (0, 300)),
                            {"type": "Text", "text": "", "fontSize": 56, "color": "#ffd0a0",
                             "alignment": "MiddleCenter"}]},
            button("Skip", "Skip", (300, 100), (-190, 90), [call(gm, "GameManger", "OnSkip_Punishment")],
                   anchor=(1, 0)),
            {"name": "FailPanel", "active": False,
             "components": [rect(stretch=True), {"type": "Image", "color": "#000000c0"}],
             "children": [button("Restart", "Back to the house", (460, 110), (0, 60),
                                 [call(gm, "GameManger", "OnRestart")]),
                          button("Home", "Home", (460, 110), (0, -80), [call(gm, "GameManger", "OnHome")])]},
        ]},
    ]}
