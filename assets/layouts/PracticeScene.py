#!/usr/bin/env python3
"""Authors the practice hand: writes assets/layouts/PracticeScene.json and IdeaPopup.json.

The hand is told below as a story, one named animation after another; this program turns it into
the node tree and the keyframes of the practice scene's timeline, and into per-layout positions of
the nodes the player taps. Run it, then `kestrel layouts` to make the scene files:

    python3 assets/layouts/PracticeScene.py && build/default/kestrel layouts

A tap node's name is its script: animations of the main timeline with their delays in hundredths
of a second ("S01,0-SetFound,50"). The scene file shows one tap node at a time, together with the
hint that asks for it and a pointer at it; every other tap node is hidden, so a tap anywhere else
does nothing.
"""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

HEIGHT = 750
LAYOUTS = {  # output file: visible width (all layouts are 750 points high)
    "PracticeScene.csb": 1334,
    "PracticeSceneIpad.csb": 1000,
    "AndroidPracticeScene960x640.csb": 1125,
    "AndroidPracticeScene1280x800.csb": 1200,
    "AndroidPracticeScene1024x600.csb": 1280,
}
BASE_WIDTH = 1334

ART = "PracticeScene/Graphics And Particles/"
COMMON = "Common/Graphics And Particles/"
FACE = "Cards/Graphics And Particles/Card1/%02d.png"
BACK = "Cards/Graphics And Particles/CardBack.png"
WHITE = [255, 255, 255, 255]
GOLD = [255, 214, 90, 255]


def card_number(name):
    """'9S' -> 9, 'KD' -> 39: suits in the order spades, hearts, diamonds, clubs; ace low."""
    ranks = ["A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"]
    return "SHDC".index(name[-1]) * 13 + ranks.index(name[:-1]) + 1


# Where things lie, in points from the centre of the screen (the "Table" node).
CARD_W, CARD_H = 120, 168
HAND_Y, HAND_STEP, HAND_SCALE = -255, 62, 0.8
RAISE = 20
DECK_SCALE = 0.6
CLOSED_DECK = (-70, 125)
OPEN_DECK = (70, 125)
BOX_Y, BOX_STEP, BOX_SCALE = -12, 35, 0.5
BOX_STARTS = [-332, -157, 53, 263]  # centre of the first card of boxes 1 to 4
FAN_X, FAN_Y, FAN_STEP, FAN_SCALE = 166, 262, 12, 0.45
OPPONENT = (-150, 262)
PLAYER = (-440, -290)
HINT_Y = -97
SPREAD_Y = -160
HIT_AT = (105, 50)


def hand_x(slot, count):
    return (slot - (count - 1) / 2) * HAND_STEP


def fan_x(slot):
    return FAN_X + (slot - 4.5) * FAN_STEP


def box_x(box, slot):
    return BOX_STARTS[box - 1] + slot * BOX_STEP


# ---------------------------------------------------------------------------------------------
# The node tree. Nodes that the story changes are registered with their starting values.


class Scene:
    def __init__(self):
        self.values = {}  # (path, property) -> value now
        self.tracks = {}  # (path, property) -> [(frame, value)]
        self.initial = {}
        self.frame = 0
        self.animations = []
        self.taps = []  # (name, dx, dy, size)

    def register(self, path, **values):
        for prop, value in values.items():
            self.values[(path, prop)] = value
            self.initial[(path, prop)] = value

    # Changes inside the animation being written; frames are counted from its start.
    def set(self, path, prop, value, at=0):
        key = (path, prop)
        frame = self.frame + at
        keys = self.tracks.setdefault(key, [])
        if prop != "visible" and (not keys or keys[-1][0] < frame - 1):
            keys.append((frame - 1, self.values[key]))  # hold until the change
        keys.append((frame, value))
        self.values[key] = value

    def tween(self, path, prop, value, start, end):
        key = (path, prop)
        keys = self.tracks.setdefault(key, [])
        first = self.frame + start
        if not keys or keys[-1][0] < first:
            keys.append((first, self.values[key]))
        keys.append((self.frame + end, value))
        self.values[key] = value

    def show(self, path, at=0):
        self.set(path, "visible", True, at)

    def hide(self, path, at=0):
        self.set(path, "visible", False, at)

    def move(self, path, to, start, end):
        self.tween(path, "position", [round(to[0], 1), round(to[1], 1)], start, end)

    def scale(self, path, to, start, end):
        self.tween(path, "scale", to, start, end)

    def fade(self, path, to, start, end):
        self.tween(path, "opacity", to, start, end)

    def animation(self, name, length):
        start = self.frame
        self.animations.append({"name": name, "start": start, "end": start + length})
        return Animation(self, name, start, length)


class Animation:
    def __init__(self, scene, name, start, length):
        self.scene, self.name, self.start, self.length = scene, name, start, length

    def __enter__(self):
        self.scene.frame = self.start
        return self.scene

    def __exit__(self, *args):
        # One frame apart, so that starting an animation never fires the end of the one before.
        self.scene.frame = self.start + self.length + 2


def sprite(name, image, position, scale=1.0, visible=True, opacity=255):
    return {"name": name, "type": "Sprite", "image": image, "position": list(position), "scale": scale,
            "visible": visible, "opacity": opacity}


def image(name, file, position, size, visible=True, opacity=255):
    return {"name": name, "type": "ImageView", "image": file, "position": list(position), "size": list(size),
            "anchor": [0.5, 0.5], "visible": visible, "opacity": opacity}


def label(name, text, position, size=24, color=WHITE, visible=True):
    return {"name": name, "type": "Text", "text": text, "fontSize": size, "textColor": color,
            "position": list(position), "visible": visible}


def button(name, normal, pressed, position, size, disabled=None):
    node = {"name": name, "type": "Button", "normal": normal, "pressed": pressed, "position": list(position),
            "size": list(size), "anchor": [0.5, 0.5]}
    if name == "PlayNowBtn":
        node["touchEnabled"] = False  # until the win has played
    if disabled:
        node["disabled"] = disabled
    return node


S = Scene()
table = []  # children of "Table"


def tracked(node, path):
    S.register(path, visible=node.get("visible", True))
    if "position" in node:
        S.register(path, position=node["position"])
    if "scale" in node:
        S.register(path, scale=node["scale"])
    S.register(path, opacity=node.get("opacity", 255))
    return node


# The felt, the seats and the decks.
table.append(tracked(image("BoxOutline1", COMMON + "SpreadBox.png", (box_x(1, 1), BOX_Y), (150, 96),
                           opacity=0), "Table/BoxOutline1"))
table.append(tracked(image("BoxOutline2", COMMON + "SpreadBox.png", (box_x(2, 1.5), BOX_Y), (185, 96),
                           opacity=0), "Table/BoxOutline2"))
table.append(tracked(image("BoxOutline3", COMMON + "SpreadBox.png", (box_x(3, 1.5), BOX_Y), (185, 96),
                           opacity=0), "Table/BoxOutline3"))
table.append(tracked(image("BoxOutline4", COMMON + "SpreadBox.png", (box_x(4, 1), BOX_Y), (150, 96),
                           opacity=0), "Table/BoxOutline4"))

table.append(tracked({"name": "Player2", "type": "Node", "position": list(OPPONENT), "cascadeOpacity": True,
                      "opacity": 0, "children": [
                          image("PlayersTurn", COMMON + "GlowCircle.png", (0, 0), (160, 160), visible=False),
                          image("Avatar", "Avatar/Avtatar2/Graphics And Particles/f2.png", (0, 0), (88, 88)),
                          label("Name", "Mia", (0, -66), 22),
                      ]}, "Table/Player2"))
S.register("Table/Player2/PlayersTurn", visible=False)
table.append(tracked({"name": "TimerPlayer2", "type": "Node", "position": list(OPPONENT), "visible": False,
                      "children": [
                          image("Ring", COMMON + "Timer.png", (0, 0), (104, 104)),
                          image("Badge", COMMON + "BadgeRed.png", (46, 36), (40, 40)),
                          label("Time", "30", (46, 36), 18),
                      ]}, "Table/TimerPlayer2"))
table.append(tracked({"name": "Player1", "type": "Node", "position": list(PLAYER), "children": [
    image("Avatar", "Avatar/Avtatar2/Graphics And Particles/m1.png", (0, 0), (96, 96)),
    label("Name", "You", (0, 68), 22),
]}, "Table/Player1"))

table.append(tracked(image("OpenDeckSpot", COMMON + "SpreadBox.png", OPEN_DECK, (80, 110), opacity=0),
                     "Table/OpenDeckSpot"))
table.append(tracked({"name": "ClosedDeckCard", "type": "Node", "position": list(CLOSED_DECK), "opacity": 0,
                      "cascadeOpacity": True, "children": [
                          sprite("Under2", BACK, (4, -4), DECK_SCALE),
                          sprite("Under1", BACK, (2, -2), DECK_SCALE),
                          sprite("CardBack", BACK, (0, 0), DECK_SCALE),
                      ]}, "Table/ClosedDeckCard"))
table.append(tracked({"name": "GamePot", "type": "Node", "position": [330, 125], "opacity": 0,
                      "cascadeOpacity": True, "children": [
                          image("Chips1", COMMON + "ChipRed.png", (-16, 20), (60, 60)),
                          image("Chips2", COMMON + "ChipRed.png", (16, 26), (60, 60)),
                          label("Pot", "Pot $ 200", (0, -32), 22, GOLD),
                      ]}, "Table/GamePot"))
table.append(tracked({"name": "MidMessage", "type": "Node", "position": [0, -20], "opacity": 0,
                      "cascadeOpacity": True, "children": [
                          image("Shade", COMMON + "Blackout.png", (0, 0), (560, 150), opacity=170),
                          label("Looking", "Looking for an opponent...", (0, 35), 30),
                          label("Joined", "Mia joins the table. Dealing...", (0, 0), 30, visible=False),
                      ]}, "Table/MidMessage"))
S.register("Table/MidMessage/Looking", visible=True)
S.register("Table/MidMessage/Joined", visible=False)
table.append(tracked(sprite("InfiniteProgress", "LoaderScene/LoaderInfiniteNode1/Spinner.png", (0, -50),
                            1.0, visible=False), "Table/InfiniteProgress"))
table.append(tracked(image("MeldGlow", ART + "MeldFrame.png", (0, HAND_Y), (240, 156), visible=False),
                     "Table/MeldGlow"))
S.register("Table/MeldGlow", scale=1.0)

# Cards. Drawing order follows the file, so the cards are written in the order in which they
# overlap: the opponent's backs, the first open card, the opponent's spread, the hand from left to
# right, then the opponent's discards, which land on top of the open deck.
HAND = ["2C", "3C", "4C", "4H", "5H", "6H", "7H", "9S", "9D", "9C", "JD", "QS", "KD"]
for slot in range(11):
    name = "Back%02d" % (slot + 1)
    table.append(tracked(sprite(name, BACK, CLOSED_DECK, FAN_SCALE, visible=False), "Table/" + name))
for name in ["Pile8S", "MiaJS", "MiaJH", "MiaJC"] + ["Card" + c for c in HAND] + ["Pile7H", "Pile10S"]:
    face = name[4:] if name.startswith(("Card", "Pile")) else name[3:]
    table.append(tracked(sprite(name, FACE % card_number(face), CLOSED_DECK, DECK_SCALE, visible=False),
                         "Table/" + name))

table.append(tracked(image("SpreadButton", ART + "SpreadBtn.png", (0, SPREAD_Y), (150, 52), visible=False),
                     "Table/SpreadButton"))
table.append(tracked(image("HitButton", ART + "HitBtn.png", HIT_AT, (120, 46), visible=False),
                     "Table/HitButton"))
# The draw arrows pulse on their own timeline, which scales them.
table.append(tracked({"name": "TakeCardLeft", "file": "GameScene/Arrow.csb", "position": [CLOSED_DECK[0], 215],
                      "visible": False}, "Table/TakeCardLeft"))
table.append(tracked({"name": "TakeCardRight", "file": "GameScene/Arrow.csb", "position": [OPEN_DECK[0], 215],
                      "visible": False}, "Table/TakeCardRight"))
table.append(tracked(sprite("Pointer", COMMON + "ArrowLeft.png", (0, 0), 0.6, visible=False), "Table/Pointer"))

HINTS = {
    "Hint01": "Your turn! Tap the closed deck to draw a card.",
    "Hint02": "Three 9s make a set. Tap SPREAD to lay it in a box.",
    "Hint03": "Now throw away a card you do not need: tap the King.",
    "Hint04": "Tap the King again to discard it.",
    "Hint05": "Mia's turn: she draws a card and discards one.",
    "Hint06": "Mia threw away the 7 of hearts. It joins your 4, 5, 6 of hearts:\n"
              "tap the open deck to take it.",
    "Hint07": "4, 5, 6, 7 of hearts make a run. Tap SPREAD.",
    "Hint08": "Discard the Queen of spades: tap it.",
    "Hint09": "Tap the Queen again to discard it.",
    "Hint10": "Mia's turn again. Watch what she does.",
    "Hint10b": "Mia spreads three Jacks. Any player may add cards to any box.",
    "Hint11": "Your turn: tap the closed deck to draw a card.",
    "Hint12": "2, 3, 4 of clubs: another run. Tap SPREAD.",
    "Hint13": "Last card: your Jack of diamonds fits Mia's Jacks. Tap it.",
    "Hint14": "Tap HIT to add it to her box and empty your hand.",
}
hint_bar = {"name": "HintBar", "type": "Node", "position": [0, HINT_Y], "visible": False, "children": [
    image("Shade", ART + "HintBar.png", (0, 0), (900, 70)),
]}
for name, text in HINTS.items():
    hint_bar["children"].append(label(name, text, (0, 0), 24 if "\n" not in text else 21, visible=False))
    S.register("Table/HintBar/" + name, visible=False)
table.append(tracked(hint_bar, "Table/HintBar"))

table.append(tracked({"name": "WinPanel", "type": "Node", "position": [0, -212], "visible": False, "scale": 0.3,
                      "children": [
                          image("Glow", COMMON + "GlowCircle.png", (0, 0), (720, 420)),
                          image("Panel", ART + "WinPanel.png", (0, 0), (560, 300)),
                          label("Title", "You win!", (0, 100), 42, GOLD),
                          label("Text", "You emptied your hand and take the pot.", (0, 48), 24),
                          label("WinAmount", "+ $ 240", (0, 5), 34, GOLD),
                          button("PlayNowBtn", COMMON + "PlayNow.png", COMMON + "PlayNowPressed.png", (0, -88),
                                 (240, 84)),
                      ]}, "Table/WinPanel"))


def hint(text_name, at=0):
    for name in HINTS:
        if S.values[("Table/HintBar/" + name, "visible")]:
            S.hide("Table/HintBar/" + name, at)
    if text_name:
        S.show("Table/HintBar/" + text_name, at)


def point(at, frame=0):
    """The pointer sits right of a target and points left at it; None hides it."""
    if at is None:
        S.hide("Table/Pointer", frame)
        return
    S.set("Table/Pointer", "position", [at[0], at[1]], frame)
    S.show("Table/Pointer", frame)


def lay_hand(cards, start, end, raised=None, skip=None):
    for slot, card in enumerate(cards):
        if card == skip:
            continue
        y = HAND_Y + (RAISE if card == raised else 0)
        S.move("Table/Card" + card, (hand_x(slot, len(cards)), y), start, end)


def tap(name, target, size):
    """A tap node over `target`; it is shown by `offer` and hidden when its own script starts."""
    S.taps.append((name, target, size))
    S.register(name, visible=False)


def offer(name, at=0):
    S.show(name, at)


# ---------------------------------------------------------------------------------------------
# The story.

N_DRAW1 = "S01,0-SetFound,50"
N_SPREAD_SET = "P02,0-DiscardHint1,0"
N_SELECT_KING = "K03,0-TapAgain1,0"
N_DISCARD_KING = "KD4,0-MiaDraws1,100-MiaDiscards1,100"
N_TAKE_OPEN = "R05,0-RunFound,50"
N_SPREAD_RUN = "P06,0-DiscardHint2,0"
N_SELECT_QUEEN = "Q07,0-TapAgain2,0"
N_DISCARD_QUEEN = "QD8,0-MiaDraws2,100-MiaSpreads,100-MiaDiscards2,100"
N_DRAW2 = "S09,0-RunFound2,50"
N_SPREAD_CLUBS = "P10,0-HitHint,0"
N_SELECT_JACK = "J11,0-HitButton,0"
N_HIT = "H12,0-Win,100"

deck_size = (CARD_W * DECK_SCALE + 6, CARD_H * DECK_SCALE + 6)
hand_size = (CARD_W * HAND_SCALE, CARD_H * HAND_SCALE)
tap(N_DRAW1, CLOSED_DECK, deck_size)
tap(N_SPREAD_SET, (hand_x(6, 11), SPREAD_Y), (150, 52))
tap(N_SELECT_KING, (hand_x(7, 8), HAND_Y), hand_size)
tap(N_DISCARD_KING, (hand_x(7, 8), HAND_Y + RAISE), hand_size)
tap(N_TAKE_OPEN, OPEN_DECK, deck_size)
tap(N_SPREAD_RUN, (hand_x(3.5, 8), SPREAD_Y), (150, 52))
tap(N_SELECT_QUEEN, (hand_x(3, 4), HAND_Y), hand_size)
tap(N_DISCARD_QUEEN, (hand_x(3, 4), HAND_Y + RAISE), hand_size)
tap(N_DRAW2, CLOSED_DECK, deck_size)
tap(N_SPREAD_CLUBS, (hand_x(1, 4), SPREAD_Y), (150, 52))
tap(N_SELECT_JACK, (0, HAND_Y), hand_size)
tap(N_HIT, HIT_AT, (120, 46))


def right_of(target, size):
    return (target[0] + size[0] / 2 + 36, target[1])


with S.animation("GameStart", 50):
    S.fade("Table/ClosedDeckCard", 255, 0, 30)
    S.fade("Table/OpenDeckSpot", 90, 0, 30)
    S.fade("Table/MidMessage", 255, 0, 30)
    S.show("Table/InfiniteProgress", 10)

with S.animation("LoaderDisappear", 40):
    S.hide("Table/InfiniteProgress", 0)
    S.fade("Table/Player2", 255, 0, 30)
    S.hide("Table/MidMessage/Looking", 10)
    S.show("Table/MidMessage/Joined", 10)

DEAL = ["2C", "3C", "4H", "5H", "6H", "9S", "9D", "JD", "QS", "KD"]
with S.animation("MidMessageDisappear", 20 + 20 * 4 + 14):
    S.fade("Table/MidMessage", 0, 0, 18)
    S.hide("Table/MidMessage", 19)
    for i in range(10):
        mine, hers = 20 + 8 * i, 24 + 8 * i
        card = "Table/Card" + DEAL[i]
        S.show(card, mine)
        S.move(card, (hand_x(i, 10), HAND_Y), mine, mine + 14)
        S.scale(card, HAND_SCALE, mine, mine + 14)
        back = "Table/Back%02d" % (i + 1)
        S.show(back, hers)
        S.move(back, (fan_x(i), FAN_Y), hers, hers + 14)

with S.animation("PotAndCardAppear", 40):
    S.fade("Table/GamePot", 255, 0, 20)
    S.show("Table/Pile8S", 0)
    S.move("Table/Pile8S", OPEN_DECK, 0, 14)
    for box in range(1, 5):
        S.fade("Table/BoxOutline%d" % box, 80, 10, 30)
    S.show("Table/HintBar", 30)
    hint("Hint01", 30)
    S.show("Table/TakeCardLeft", 30)
    offer(N_DRAW1, 40)

hand = ["2C", "3C", "4H", "5H", "6H", "9S", "9D", "JD", "QS", "KD"]

# The first draw, from the closed deck: the 9 of clubs completes a set.
with S.animation("S01", 40):
    S.hide(N_DRAW1)
    S.hide("Table/TakeCardLeft")
    hint(None)
    hand = ["2C", "3C", "4H", "5H", "6H", "9S", "9D", "9C", "JD", "QS", "KD"]
    S.show("Table/Card9C", 0)
    S.move("Table/Card9C", (hand_x(7, 11), HAND_Y), 0, 24)
    S.scale("Table/Card9C", HAND_SCALE, 0, 24)
    lay_hand(hand, 0, 20, skip="9C")

with S.animation("SetFound", 20):
    S.set("Table/MeldGlow", "position", [hand_x(6, 11), HAND_Y])
    S.set("Table/MeldGlow", "scale", [1.0, 1.0])
    S.show("Table/MeldGlow")
    S.show("Table/SpreadButton")
    S.set("Table/SpreadButton", "position", [hand_x(6, 11), SPREAD_Y])
    hint("Hint02")
    point(right_of((hand_x(6, 11), SPREAD_Y), (150, 52)), 0)
    offer(N_SPREAD_SET, 10)

# The set goes into the first box.
with S.animation("P02", 40):
    S.hide(N_SPREAD_SET)
    S.hide("Table/SpreadButton")
    S.hide("Table/MeldGlow")
    point(None)
    hint(None)
    for slot, card in enumerate(["9S", "9D", "9C"]):
        S.move("Table/Card" + card, (box_x(1, slot), BOX_Y), 0, 24)
        S.scale("Table/Card" + card, BOX_SCALE, 0, 24)
    hand = ["2C", "3C", "4H", "5H", "6H", "JD", "QS", "KD"]
    lay_hand(hand, 12, 36)

king = (hand_x(7, 8), HAND_Y)
with S.animation("DiscardHint1", 12):
    hint("Hint03")
    point(right_of(king, hand_size))
    offer(N_SELECT_KING, 4)

with S.animation("K03", 8):
    S.hide(N_SELECT_KING)
    lay_hand(hand, 0, 8, raised="KD")

with S.animation("TapAgain1", 8):
    hint("Hint04")
    point(right_of((king[0], king[1] + RAISE), hand_size))
    offer(N_DISCARD_KING, 4)

# The discard: the King lands on the open deck and the turn passes to Mia, whose clock starts.
with S.animation("KD4", 36):
    S.hide(N_DISCARD_KING)
    point(None)
    hint("Hint05")
    S.move("Table/CardKD", OPEN_DECK, 0, 20)
    S.scale("Table/CardKD", DECK_SCALE, 0, 20)
    S.hide("Table/Pile8S", 20)
    hand = ["2C", "3C", "4H", "5H", "6H", "JD", "QS"]
    lay_hand(hand, 10, 30)
    S.show("Table/Player2/PlayersTurn", 30)
    S.show("Table/TimerPlayer2", 30)

with S.animation("MiaDraws1", 30):
    S.show("Table/Back11")
    S.move("Table/Back11", (fan_x(10), FAN_Y), 0, 20)

with S.animation("MiaDiscards1", 40):
    S.hide("Table/Back11")
    S.set("Table/Pile7H", "position", [fan_x(10), FAN_Y])
    S.set("Table/Pile7H", "scale", FAN_SCALE)
    S.show("Table/Pile7H")
    S.move("Table/Pile7H", OPEN_DECK, 0, 22)
    S.scale("Table/Pile7H", DECK_SCALE, 0, 22)
    S.hide("Table/CardKD", 22)
    S.hide("Table/TimerPlayer2", 30)
    S.hide("Table/Player2/PlayersTurn", 30)
    hint("Hint06", 30)
    S.show("Table/TakeCardRight", 30)
    offer(N_TAKE_OPEN, 36)

# The draw from the open deck: the 7 of hearts makes a run.
with S.animation("R05", 40):
    S.hide(N_TAKE_OPEN)
    S.hide("Table/TakeCardRight")
    hint(None)
    S.hide("Table/Pile7H")
    S.set("Table/Card7H", "position", list(OPEN_DECK))
    S.show("Table/Card7H")
    hand = ["2C", "3C", "4H", "5H", "6H", "7H", "JD", "QS"]
    S.move("Table/Card7H", (hand_x(5, 8), HAND_Y), 0, 24)
    S.scale("Table/Card7H", HAND_SCALE, 0, 24)
    lay_hand(hand, 0, 20, skip="7H")
    S.show("Table/CardKD", 24)

with S.animation("RunFound", 20):
    S.set("Table/MeldGlow", "position", [hand_x(3.5, 8), HAND_Y])
    S.set("Table/MeldGlow", "scale", [1.26, 1.0])
    S.show("Table/MeldGlow")
    S.set("Table/SpreadButton", "position", [hand_x(3.5, 8), SPREAD_Y])
    S.show("Table/SpreadButton")
    hint("Hint07")
    point(right_of((hand_x(3.5, 8), SPREAD_Y), (150, 52)))
    offer(N_SPREAD_RUN, 10)

with S.animation("P06", 40):
    S.hide(N_SPREAD_RUN)
    S.hide("Table/SpreadButton")
    S.hide("Table/MeldGlow")
    point(None)
    hint(None)
    for slot, card in enumerate(["4H", "5H", "6H", "7H"]):
        S.move("Table/Card" + card, (box_x(2, slot), BOX_Y), 0, 24)
        S.scale("Table/Card" + card, BOX_SCALE, 0, 24)
    hand = ["2C", "3C", "JD", "QS"]
    lay_hand(hand, 12, 36)

queen = (hand_x(3, 4), HAND_Y)
with S.animation("DiscardHint2", 12):
    hint("Hint08")
    point(right_of(queen, hand_size))
    offer(N_SELECT_QUEEN, 4)

with S.animation("Q07", 8):
    S.hide(N_SELECT_QUEEN)
    lay_hand(hand, 0, 8, raised="QS")

with S.animation("TapAgain2", 8):
    hint("Hint09")
    point(right_of((queen[0], queen[1] + RAISE), hand_size))
    offer(N_DISCARD_QUEEN, 4)

with S.animation("QD8", 36):
    S.hide(N_DISCARD_QUEEN)
    point(None)
    hint("Hint10")
    S.move("Table/CardQS", OPEN_DECK, 0, 20)
    S.scale("Table/CardQS", DECK_SCALE, 0, 20)
    S.hide("Table/CardKD", 20)
    hand = ["2C", "3C", "JD"]
    lay_hand(hand, 10, 30)
    S.show("Table/Player2/PlayersTurn", 30)
    S.show("Table/TimerPlayer2", 30)

with S.animation("MiaDraws2", 30):
    S.set("Table/Back11", "position", list(CLOSED_DECK))
    S.show("Table/Back11")
    S.move("Table/Back11", (fan_x(10), FAN_Y), 0, 20)

# Mia spreads three Jacks into the third box.
with S.animation("MiaSpreads", 44):
    hint("Hint10b")
    for slot, (back, jack) in enumerate([("Back09", "MiaJS"), ("Back10", "MiaJH"), ("Back11", "MiaJC")]):
        S.hide("Table/" + back)
        S.set("Table/" + jack, "position", [fan_x(8 + slot), FAN_Y])
        S.set("Table/" + jack, "scale", FAN_SCALE)
        S.show("Table/" + jack)
        S.move("Table/" + jack, (box_x(3, slot), BOX_Y), 4 + 4 * slot, 28 + 4 * slot)
        S.scale("Table/" + jack, BOX_SCALE, 4 + 4 * slot, 28 + 4 * slot)

with S.animation("MiaDiscards2", 40):
    S.hide("Table/Back08")
    S.set("Table/Pile10S", "position", [fan_x(7), FAN_Y])
    S.set("Table/Pile10S", "scale", FAN_SCALE)
    S.show("Table/Pile10S")
    S.move("Table/Pile10S", OPEN_DECK, 0, 22)
    S.scale("Table/Pile10S", DECK_SCALE, 0, 22)
    S.hide("Table/CardQS", 22)
    S.hide("Table/TimerPlayer2", 30)
    S.hide("Table/Player2/PlayersTurn", 30)
    hint("Hint11", 30)
    S.show("Table/TakeCardLeft", 30)
    offer(N_DRAW2, 36)

with S.animation("S09", 40):
    S.hide(N_DRAW2)
    S.hide("Table/TakeCardLeft")
    hint(None)
    hand = ["2C", "3C", "4C", "JD"]
    S.show("Table/Card4C")
    S.move("Table/Card4C", (hand_x(2, 4), HAND_Y), 0, 24)
    S.scale("Table/Card4C", HAND_SCALE, 0, 24)
    lay_hand(hand, 0, 20, skip="4C")

with S.animation("RunFound2", 20):
    S.set("Table/MeldGlow", "position", [hand_x(1, 4), HAND_Y])
    S.set("Table/MeldGlow", "scale", [1.0, 1.0])
    S.show("Table/MeldGlow")
    S.set("Table/SpreadButton", "position", [hand_x(1, 4), SPREAD_Y])
    S.show("Table/SpreadButton")
    hint("Hint12")
    point(right_of((hand_x(1, 4), SPREAD_Y), (150, 52)))
    offer(N_SPREAD_CLUBS, 10)

with S.animation("P10", 40):
    S.hide(N_SPREAD_CLUBS)
    S.hide("Table/SpreadButton")
    S.hide("Table/MeldGlow")
    point(None)
    hint(None)
    for slot, card in enumerate(["2C", "3C", "4C"]):
        S.move("Table/Card" + card, (box_x(4, slot), BOX_Y), 0, 24)
        S.scale("Table/Card" + card, BOX_SCALE, 0, 24)
    hand = ["JD"]
    lay_hand(hand, 12, 36)

with S.animation("HitHint", 12):
    hint("Hint13")
    point(right_of((0, HAND_Y), hand_size))
    offer(N_SELECT_JACK, 4)

with S.animation("J11", 8):
    S.hide(N_SELECT_JACK)
    lay_hand(hand, 0, 8, raised="JD")

with S.animation("HitButton", 14):
    S.show("Table/HitButton")
    hint("Hint14")
    point(right_of(HIT_AT, (120, 46)))
    offer(N_HIT, 6)

# The hit empties the hand: the win.
with S.animation("H12", 36):
    S.hide(N_HIT)
    S.hide("Table/HitButton")
    point(None)
    hint(None)
    S.move("Table/CardJD", (box_x(3, 3), BOX_Y), 0, 24)
    S.scale("Table/CardJD", BOX_SCALE, 0, 24)

with S.animation("Win", 40):
    S.hide("Table/HintBar")
    S.show("Table/WinPanel")
    S.scale("Table/WinPanel", 1.08, 0, 18)
    S.scale("Table/WinPanel", 1.0, 19, 26)
    S.fade("Table/GamePot", 0, 0, 20)


# ---------------------------------------------------------------------------------------------
# Writing the description.


def value_json(prop, value):
    if prop == "visible":
        return bool(value)
    return value


def timeline():
    tracks = []
    for (path, prop), keys in sorted(S.tracks.items()):
        start = S.initial[(path, prop)]
        if keys[0][0] > 0:
            keys = [(0, start)] + keys
        clean = []
        for frame, value in keys:
            if clean and clean[-1][0] == frame:
                clean[-1] = (frame, value)
            else:
                clean.append((frame, value))
        tracks.append({"node": path, "property": prop,
                       "keyframes": [{"frame": f, "value": value_json(prop, v)} for f, v in clean]})
    return {"duration": S.frame, "speed": 1, "animations": S.animations, "tracks": tracks}


def top_bar():
    return [
        image("TopBar", ART + "TopBar.png", (0, 0), (0, 0)) | {"anchor": [0, 1], "percentPosition": [0, 1],
                                                                "percentSize": [1, 0.085]},
        {"name": "Buttons", "type": "Node", "percentSize": [1, 1], "children": [
            {"name": "Left", "type": "Node", "percentPosition": [0, 0], "children": [
                button("BackBtn", COMMON + "IconBack.png", COMMON + "IconBack.png", (44, 718), (56, 56)),
            ]},
            {"name": "Right", "type": "Node", "percentPosition": [1, 0], "children": [
                button("HelpBtn", COMMON + "IconHelp.png", COMMON + "IconHelp.png", (-44, 718), (56, 56)),
                button("SettingBtn", COMMON + "IconSettings.png", COMMON + "IconSettings.png", (-116, 718),
                       (56, 56), ART + "IconSettingsOff.png"),
                button("ChatBtn", COMMON + "IconChat.png", COMMON + "IconChat.png", (-188, 718), (56, 56),
                       ART + "IconChatOff.png"),
            ]},
        ]},
        {"name": "BalanceNode", "reader": "BalanceNodeReader", "position": [110, 718], "children": [
            image("Coin", COMMON + "Coin.png", (0, 0), (44, 44)),
            label("Balance", "", (80, 0), 26, GOLD),
        ]},
    ]


def quit_popup():
    # Behind the popup's own nodes, a widget over the whole screen keeps taps off the table.
    return {"name": "BackToLobby", "file": "BackToLobby/BackToLobby.csb", "percentPosition": [0.5, 0.5],
            "visible": False, "children": [
                {"name": "Blackout", "type": "Widget", "size": [1600, 900], "anchor": [0.5, 0.5],
                 "touchEnabled": True, "zOrder": -1}]}


def help_popup():
    return {"name": "HelpNew", "file": "HelpPopup/HelpPopup.csb", "visible": False}


def scene(width):
    children = [
        {"name": "Background", "type": "Node", "percentSize": [1, 1], "children": [
            image("Background", COMMON + "TableFelt.jpg", (0, 0), (1334, 750)) | {"percentPosition": [0.5, 0.5],
                                                                                  "percentSize": [1, 1]},
        ]},
        image("Felt", ART + "Felt.png", (0, 0), (0, 0)) | {"percentPosition": [0.5, 0.455],
                                                          "percentSize": [0.97, 0.9]},
        {"name": "Table", "type": "Node", "percentPosition": [0.5, 0.5], "children": table},
    ]
    for name, target, size in S.taps:
        children.append({"name": name, "type": "Widget", "size": [round(size[0]), round(size[1])],
                         "anchor": [0.5, 0.5], "touchEnabled": True, "visible": False,
                         "position": tap_position(width, target)})
    # The top bar lies over the introduction, so the back button can leave from there too.
    children.append({"name": "IdeaPopup", "file": "OnboardFlow/IdeaPopup.csb", "percentPosition": [0.5, 0.5],
                     "visible": False})
    children += top_bar()
    children.append(help_popup())
    children.append(quit_popup())
    return {"name": "PracticeScene", "type": "Node", "size": [width, HEIGHT], "children": children}


def tap_position(width, target):
    return [round(width / 2 + target[0], 1), round(HEIGHT / 2 + target[1], 1)]


def description():
    outputs = {}
    for file, width in LAYOUTS.items():
        output = {"size": [width, HEIGHT]}
        if width != BASE_WIDTH:
            output["overrides"] = {name: {"position": tap_position(width, target)} for name, target, _ in S.taps}
            output["overrides"]["HelpNew"] = {"position": [(width - BASE_WIDTH) / 2, 0]}
        outputs[file] = output
    return {"scene": {"about": "Written by assets/layouts/PracticeScene.py, which tells the practice hand: edit that.",
                      "node": scene(BASE_WIDTH), "timeline": timeline()}, "outputs": outputs}


def idea_popup():
    panel = {"name": "IdeaPopup", "type": "Node", "cascadeOpacity": True, "children": [
        image("Panel", ART + "IdeaPanel.png", (0, 0), (700, 440)),
        label("Text1", "Learn the game in one minute.", (0, 115), 28, GOLD),
        label("Text2", "Make sets (three cards of one rank) and runs (three or more\n"
                       "in a row of one suit), lay them in the boxes on the table,\n"
                       "and empty your hand to win.", (0, 40), 22),
        label("Text3", "Stake $ 100      Win $ 240", (0, -40), 26),
        button("ProceedBtn", ART + "LetsPlay.png", ART + "LetsPlayPressed.png", (0, -135), (240, 84)),
    ]}
    node = {"name": "IdeaPopup", "type": "Node", "children": [
        image("Shade", COMMON + "Blackout.png", (0, 0), (1600, 900), opacity=160),
        {"name": "Blackout", "type": "Widget", "size": [1600, 900], "anchor": [0.5, 0.5], "touchEnabled": True},
        panel,
    ]}
    tl = {"duration": 45, "animations": [{"name": "MessageStart", "start": 0, "end": 18},
                                         {"name": "MessageEnd", "start": 26, "end": 42}],
          "tracks": [
              {"node": "IdeaPopup", "property": "scale",
               "keyframes": [{"frame": 0, "value": 0.9}, {"frame": 12, "value": 1.04}, {"frame": 18, "value": 1},
                             {"frame": 26, "value": 1}, {"frame": 42, "value": 0.7}]},
              {"node": "IdeaPopup", "property": "opacity",
               "keyframes": [{"frame": 0, "value": 255}, {"frame": 26, "value": 255}, {"frame": 42, "value": 0}]},
              {"node": "Shade", "property": "opacity",
               "keyframes": [{"frame": 0, "value": 160}, {"frame": 26, "value": 160}, {"frame": 42, "value": 0}]},
          ]}
    return {"scene": {"about": "Written by assets/layouts/PracticeScene.py: edit that.", "node": node, "timeline": tl},
            "outputs": {"OnboardFlow/IdeaPopup.csb": {"size": [700, 440]}}}


def art():
    def btn(path, label_text, color, size, state="normal"):
        return {"path": path, "kind": "button", "size": size, "color": color, "label": label_text, "state": state}
    entries = [
        {"path": ART + "Felt.png", "kind": "background", "size": [1294, 675], "style": "felt"},
        {"path": ART + "TopBar.png", "kind": "plain", "size": [1334, 64], "color": "#00000080"},
        {"path": ART + "HintBar.png", "kind": "plain", "size": [900, 70], "color": "#101820d0", "radius": 18},
        {"path": ART + "IdeaPanel.png", "kind": "panel", "size": [700, 440], "title": "PRACTICE HAND"},
        {"path": ART + "WinPanel.png", "kind": "panel", "size": [560, 300]},
        {"path": ART + "MeldFrame.png", "kind": "plain", "size": [240, 156], "color": "#ffd54fd0", "radius": 14},
        btn(ART + "SpreadBtn.png", "SPREAD", "#2e7d32", [150, 52]),
        btn(ART + "HitBtn.png", "HIT", "#1565c0", [120, 46]),
        btn(ART + "LetsPlay.png", "LET'S PLAY", "#2e7d32", [240, 84]),
        btn(ART + "LetsPlayPressed.png", "LET'S PLAY", "#2e7d32", [240, 84], "pressed"),
        {"path": ART + "IconSettingsOff.png", "kind": "icon", "size": [64, 64], "symbol": "⚙", "color": "#8a8a8a"},
        {"path": ART + "IconChatOff.png", "kind": "icon", "size": [64, 64], "symbol": "✉", "color": "#8a8a8a"},
    ]
    return entries


def write(path, content):
    with open(path, "w", encoding="utf-8") as out:
        json.dump(content, out, indent=1, ensure_ascii=False)
        out.write("\n")


if __name__ == "__main__":
    write(os.path.join(HERE, "PracticeScene.json"), description())
    write(os.path.join(HERE, "IdeaPopup.json"), idea_popup())
    write(os.path.join(HERE, "..", "art", "practice.json"), art())
