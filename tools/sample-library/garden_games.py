"""The interactive story "Freddy's Garden Games": a puzzle board, a sticker
board, a page of falling apples with a basket, a butterfly and a sun that
slides up and down, and a moon to slide up at bedtime. make_sample_library.py calls write_story().

Every movable thing is a clip of its own on the page; the components of the
page description (interactiveComponents) make them games. Successes and
failures play short sequences on the clips and a spoken line each.
"""
import os

import make_sample_library as lib
from make_sample_library import (END, NOLINE, circle, ellipse, fill, line, poly, rect, rrect, shape, star, word_file)

SLUG = "garden-games"
STORY = {"slug": SLUG, "title": "Freddy's Garden Games", "short": "Garden Games", "colour": "5FB85A",
         "byline": "A Pivvora play-along tale", "categories": ["outdoors", "animal-friends"], "hero": ("frog",),
         "modes": ["0", "2"],
         # The cover: Freddy in his garden.
         "pages": [{"scene": "day", "props": lib.tree(1250, 760, 1.3) + lib.flower(300, 640, "#E4574C"), "hero": ("frog",)}]}

TEXTS = [
    "Freddy's pond picture lost four pieces. Can you put them back?",
    "Ollie's night sky is empty. Put the stickers in the sky!",
    "Drop the apples in the basket, wake the butterfly and pull up the sun!",
    "What a fun day! Slide the moon up and say good night, Freddy.",
]

# Spoken lines of each page, by sound id.
LINES = [
    {"p1_yes_say": "Yes! That fits!", "p1_oops_say": "Oops! Try another spot.", "p1_well_say": "Great job! Keep going!",
     "p1_all_say": "Hooray! The pond picture is finished!"},
    {"p2_yes_say": "Twinkle twinkle!", "p2_oops_say": "Put it up in the sky!", "p2_well_say": "The sky is getting brighter!",
     "p2_all_say": "What a beautiful night sky!"},
    {"p3_basket_say": "Into the basket!", "p3_wake_say": "The butterfly is awake!", "p3_sun_say": "Good morning, sun!"},
    {"p4_moon_say": "Good night, Freddy. Sweet dreams!"},
]


def pop_clip(art, at=(0, 0), scale=1.0):
    """A clip that rests on frame 1 and bounces bigger and back on "pop",
    around the art's point `at`."""
    return {"type": "clip", "frames": 14,
            "labels": [{"name": "idle", "frame": 1}, {"name": "pop", "frame": 2}, {"name": "popEnd", "frame": 14}],
            "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 14, "do": ["stop"]}],
            "children": [{"symbol": art, "name": "art", "x": at[0], "y": at[1], "scaleX": scale, "scaleY": scale,
                          "tween": True,
                          "keyframes": [{"frame": 2, "scaleX": scale, "scaleY": scale, "tween": True},
                                        {"frame": 7, "scaleX": scale * 1.25, "scaleY": scale * 1.25, "tween": True},
                                        {"frame": 14, "scaleX": scale, "scaleY": scale}]}]}


def hero_clip(art, text):
    """The page's hero: pops in over the narration, jumps for joy on "tap"
    and shakes its head on "no"."""
    hold = lib.narration_frames(text)
    s = lib.HERO
    return {"type": "clip", "frames": hold + 36,
            "labels": [{"name": "in", "frame": 1}, {"name": "inEnd", "frame": hold},
                       {"name": "tap", "frame": hold + 1}, {"name": "tapEnd", "frame": hold + 18},
                       {"name": "no", "frame": hold + 19}, {"name": "noEnd", "frame": hold + 36}],
            "actions": [{"frame": hold, "do": ["stop"]}, {"frame": hold + 18, "do": ["stop"]},
                        {"frame": hold + 36, "do": ["stop"]}],
            "children": [{"symbol": art, "name": "art", "scaleX": 0.6 * s, "scaleY": 0.6 * s, "tween": True,
                          "keyframes": [{"frame": 8, "scaleX": 1.08 * s, "scaleY": 1.08 * s, "tween": True},
                                        {"frame": 12, "scaleX": s, "scaleY": s},
                                        {"frame": hold + 1, "y": 0, "tween": True},
                                        {"frame": hold + 8, "y": -90, "tween": True},
                                        {"frame": hold + 15, "y": 0, "tween": True},
                                        {"frame": hold + 18, "y": 0},
                                        {"frame": hold + 19, "rotation": 0, "tween": True},
                                        {"frame": hold + 24, "rotation": -8, "tween": True},
                                        {"frame": hold + 30, "rotation": 8, "tween": True},
                                        {"frame": hold + 36, "rotation": 0}]}]}


def sparkles_clip(points):
    """Hidden until "burst": stars grow and fade over the board."""
    children = []
    for i, (x, y) in enumerate(points):
        children.append({"symbol": "SparkleArt", "x": x, "y": y, "scaleX": 0.2, "scaleY": 0.2, "alpha": 0, "from": 1,
                         "tween": True,
                         "keyframes": [{"frame": 2 + i % 3, "scaleX": 0.3, "scaleY": 0.3, "alpha": 1, "tween": True},
                                       {"frame": 14 + i % 3, "scaleX": 1.3, "scaleY": 1.3, "alpha": 1, "tween": True},
                                       {"frame": 30, "scaleX": 1.6, "scaleY": 1.6, "alpha": 0}]})
    return {"type": "clip", "frames": 30,
            "labels": [{"name": "idle", "frame": 1}, {"name": "burst", "frame": 2}, {"name": "burstEnd", "frame": 30}],
            "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 30, "do": ["stop"]}], "children": children}


def block(target, start, end, sound=None, more=()):
    b = {"sequences": [{"target": target, "sequenceStart": start, "sequenceEnd": end}] +
         [{"target": t, "sequenceStart": s, "sequenceEnd": e} for t, s, e in more]}
    if sound:
        b["sounds"] = [{"id": sound, "start": start}]
    return b


def page_entry(n, text, graphics, components, hero):
    return {"id": str(n), "assets": "page%d.clip" % n,
            "intro": {"sequences": [{"target": hero, "sequenceStart": "in", "sequenceEnd": "inEnd"}],
                      "sounds": [{"id": "p%d_NAR_text" % n, "start": "in"}]},
            "narration": {"sentence": text, "times": ",".join(str(i * 420) for i in range(len(text.split(" "))))},
            "graphics": graphics, "interactiveComponents": components}


def library(symbols, children):
    symbols["Page"] = {"type": "clip", "frames": 1, "children": children}
    return {"format": "clip-library", "version": 1, "frameRate": 24, "main": "Page", "symbols": symbols}


def scene_clip(symbols, kind, props):
    symbols["SceneArt"] = lib.scene_shapes(kind, props)
    symbols["Scene"] = {"type": "clip", "frames": 1, "children": [{"symbol": "SceneArt", "name": "art"}]}


def still(symbols, name, art):
    symbols[name] = {"type": "clip", "frames": 1, "children": [{"symbol": art, "name": "art"}]}


def board_item(page, clip, art, centre, at, kind, n):
    """A piece or sticker of page n: draggable, popping on its own success,
    and the hero shaking its head at a failure."""
    symbols, children, graphics, components = page
    symbols[clip.capitalize()] = pop_clip(art, centre)
    children.append({"symbol": clip.capitalize(), "name": clip, "x": at[0], "y": at[1]})
    graphics.append(clip)
    components.append({"target": clip, "components": [
        {"name": "Draggable"},
        {"name": kind, "parameters": {
            "onSuccess": block(clip, "pop", "popEnd", "p%d_yes_say" % n),
            "onFailure": block("hero", "no", "noEnd", "p%d_oops_say" % n)}}]})


def finish_board(page, hero_at, board_at, n, text):
    """The hero and the sparkles over the board go on top."""
    symbols, children, graphics, components = page
    children += [{"symbol": "Hero", "name": "hero", "x": hero_at[0], "y": hero_at[1]},
                 {"symbol": "Sparkles", "name": "sparkles", "x": board_at[0], "y": board_at[1]}]
    graphics += ["hero", "sparkles"]
    return library(symbols, children), page_entry(n, text, graphics, components, "hero")


# --- page 1: the puzzle board ---------------------------------------------------

BOARD_AT = (470, 110)
BOARD_W, BOARD_H = 660, 470
# Each piece: its art's centre inside the board, and where it waits on the table.
PIECES = [("sun", (130, 110), (200, 200)), ("cloud", (470, 105), (1380, 200)),
          ("duck", (440, 330), (1380, 450)), ("lily", (200, 360), (210, 385))]


def sun_art():
    return shape(lib.sun(0, 0, 52))


def cloud_art():
    return shape(lib.cloud(-47, 0, 1.1))


def duck_art():
    return shape(fill("#FFD23F"), ellipse(0, 10, 120, 70), circle(38, -30, 30), END,
                 fill("#F4A236"), poly([(64, -34), (92, -26), (64, -18)]), END,
                 fill("#2B2B2B"), circle(46, -38, 6), END,
                 fill("#F2B61C"), ellipse(-14, 8, 56, 28), END)


def lily_art():
    return shape(fill("#3E8E41"), poly([(0, 0), (70, -18), (64, 30), (0, 48), (-66, 28), (-70, -12)]), END,
                 fill("#F7B6C2"), circle(-16, -6, 18), circle(16, -6, 18), circle(0, -22, 18), END,
                 fill("#FFD23F"), circle(0, -8, 9), END)


PIECE_ART = {"sun": sun_art, "cloud": cloud_art, "duck": duck_art, "lily": lily_art}


def board_art():
    """The wooden frame with the pond picture and a dashed shadow where each
    piece belongs. Drawn from (0, 0), the board's position."""
    parts = [fill("#A0673A"), rrect(0, 0, BOARD_W, BOARD_H, 40), END,
             fill("#C88A55"), rrect(14, 14, BOARD_W - 28, BOARD_H - 28, 30), END,
             lib.vgrad(["#9ED8FF", "#E4F5FF"], BOARD_W, BOARD_H), rrect(30, 30, BOARD_W - 60, 260, 20), END,
             fill("#5FB0E8"), rrect(30, 270, BOARD_W - 60, BOARD_H - 300, 20), END,
             fill("#7CC36B"), ellipse(BOARD_W / 2, 272, BOARD_W - 60, 40), END]
    for name, (x, y), _ in PIECES:
        r = 62 if name != "cloud" else 80
        parts += [fill("#FFFFFF", 0.35), ellipse(x, y, r * 2, r * 1.6), END,
                  line(5, "#FFFFFF"), ellipse(x, y, r * 2, r * 1.6), NOLINE]
    return shape(*parts)


def page1(text):
    symbols = {}
    scene_clip(symbols, "day", lib.tree(150, 900, 1.2) + lib.flower(1480, 760, "#9B59B6"))
    symbols["HeroArt"] = lib.frog()
    symbols["Hero"] = hero_clip("HeroArt", text)
    symbols["BoardArt"] = board_art()
    still(symbols, "Board", "BoardArt")
    symbols["SparkleArt"] = shape(star(0, 0, 40))
    symbols["Sparkles"] = sparkles_clip([(60, 60), (330, 20), (600, 60), (40, 300), (620, 300), (200, 440), (460, 440)])
    children = [{"symbol": "Scene", "name": "bg"}, {"symbol": "Board", "name": "board", "x": BOARD_AT[0], "y": BOARD_AT[1]}]
    components = [{"target": "board", "components": [{"name": "PuzzleCanvas", "parameters": {
        "onCorrectTolerance": {"value": "high"},
        "onSuccess": block("sparkles", "burst", "burstEnd", "p1_all_say", [("hero", "tap", "tapEnd")]),
        "onDoingWell": block("hero", "tap", "tapEnd", "p1_well_say")}}]}]
    graphics = ["bg#cacheAsBitmap", "board"]
    for name, (x, y), (tx, ty) in PIECES:
        art = name.capitalize() + "Art"
        symbols[art] = PIECE_ART[name]()
        # The piece's origin is the board's when it sits in place.
        board_item((symbols, children, graphics, components), "piece_" + name, art, (x, y), (tx - x, ty - y),
                   "PuzzlePiece", 1)
    return finish_board((symbols, children, graphics, components), (190, 745), BOARD_AT, 1, text)


# --- page 2: the sticker board ----------------------------------------------------

SKY_AT = (420, 70)
SKY_W, SKY_H = 760, 440
# On a shelf above the narration box.
STICKERS = [("star1", "star", (560, 630)), ("moon", "moon", (760, 630)), ("star2", "star", (960, 630)),
            ("rocket", "rocket", (1160, 630))]


def sticker_art(kind):
    if kind == "star":
        return shape(star(0, 0, 46, "#FFE27A"), fill("#FFF7C9"), circle(-8, -8, 8), END)
    if kind == "moon":
        return shape(lib.moon(0, 0, 44))
    return shape(fill("#E4574C"), poly([(0, -60), (22, -24), (-22, -24)]), END,
                 fill("#F2F2F2"), rrect(-22, -26, 44, 70, 18), END,
                 fill("#6FB7EE"), circle(0, 0, 11), END,
                 fill("#E4574C"), poly([(-22, 20), (-40, 46), (-22, 40)]), poly([(22, 20), (40, 46), (22, 40)]), END,
                 fill("#F4A236"), poly([(-12, 44), (12, 44), (0, 66)]), END)


def page2(text):
    symbols = {}
    scene_clip(symbols, "dusk", lib.tree(1400, 760, 1.1))
    symbols["HeroArt"] = lib.owl()
    symbols["Hero"] = hero_clip("HeroArt", text)
    symbols["SkyArt"] = shape(fill("#A0673A"), rrect(-16, -16, SKY_W + 32, SKY_H + 32, 46), END,
                              lib.vgrad(["#0B1030", "#3B4A8A"], SKY_W, SKY_H), rrect(0, 0, SKY_W, SKY_H, 36), END,
                              fill("#FFFFFF", 0.25), circle(120, 90, 4), circle(300, 200, 3), circle(520, 80, 4),
                              circle(660, 300, 3), circle(200, 360, 3), END)
    still(symbols, "Sky", "SkyArt")
    symbols["ShelfArt"] = shape(fill("#8C5A33"), rrect(460, 690, 800, 30, 14), END)
    still(symbols, "Shelf", "ShelfArt")
    symbols["SparkleArt"] = shape(star(0, 0, 36, "#FFFFFF"))
    symbols["Sparkles"] = sparkles_clip([(80, 60), (380, 30), (680, 60), (120, 380), (640, 380), (380, 220)])
    children = [{"symbol": "Scene", "name": "bg"}, {"symbol": "Shelf", "name": "shelf"},
                {"symbol": "Sky", "name": "sky", "x": SKY_AT[0], "y": SKY_AT[1]}]
    graphics = ["bg#cacheAsBitmap", "shelf", "sky"]
    components = [{"target": "sky", "components": [{"name": "StickerCanvas", "parameters": {
        "onSuccess": block("sparkles", "burst", "burstEnd", "p2_all_say", [("hero", "tap", "tapEnd")]),
        "onDoingWell": block("hero", "tap", "tapEnd", "p2_well_say")}}]}]
    for name, kind, (x, y) in STICKERS:
        art = kind.capitalize() + "StickerArt"
        symbols[art] = sticker_art(kind)
        board_item((symbols, children, graphics, components), "sticker_" + name, art, (0, 0), (x, y), "Sticker", 2)
    return finish_board((symbols, children, graphics, components), (220, 760), SKY_AT, 2, text)


# --- page 3: falling apples -------------------------------------------------------

# Above the narration box, so what rests on it stays in sight.
GROUND_Y = 700
APPLES = [(250, 390), (330, 320), (420, 400)]


def page3(text):
    symbols = {}
    scene_clip(symbols, "day", [])
    # The ground apples land on: a strip of grass across the page.
    symbols["GroundArt"] = shape(fill("#5FA84F"), rect(0, 0, lib.W, lib.H - GROUND_Y), END,
                                 fill("#7CC36B"), ellipse(400, 6, 700, 30), ellipse(1200, 8, 800, 34), END)
    still(symbols, "Ground", "GroundArt")
    symbols["TreeArt"] = shape(lib.tree(340, GROUND_Y + 10, 2.0))
    still(symbols, "Tree", "TreeArt")
    # Apples are drawn from their top left corner: that is where they rest from.
    symbols["AppleArt"] = shape(fill("#E4574C"), circle(30, 34, 28), END, fill("#FF8A7A"), circle(20, 24, 8), END,
                                line(5, "#6B4226"), {"op": "moveTo", "x": 30, "y": 8}, {"op": "lineTo", "x": 34, "y": 0},
                                NOLINE, fill("#3E8E41"), ellipse(44, 4, 22, 10), END)
    symbols["Apple"] = pop_clip("AppleArt")
    # The basket: apples rest on its rim.
    symbols["BasketArt"] = shape(fill("#B5651D"), poly([(0, 0), (220, 0), (190, 120), (30, 120)]), END,
                                 line(6, "#8C4A1E"), {"op": "moveTo", "x": 14, "y": 40}, {"op": "lineTo", "x": 206, "y": 40},
                                 {"op": "moveTo", "x": 24, "y": 80}, {"op": "lineTo", "x": 196, "y": 80}, NOLINE,
                                 fill("#8C4A1E"), rrect(-10, -12, 240, 20, 10), END)
    symbols["Basket"] = {"type": "clip", "frames": 16,
                         "labels": [{"name": "idle", "frame": 1}, {"name": "wiggle", "frame": 2}, {"name": "wiggleEnd", "frame": 16}],
                         "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 16, "do": ["stop"]}],
                         "children": [{"symbol": "BasketArt", "name": "art", "tween": True,
                                       "keyframes": [{"frame": 2, "rotation": 0, "tween": True},
                                                     {"frame": 6, "rotation": -4, "tween": True},
                                                     {"frame": 11, "rotation": 4, "tween": True},
                                                     {"frame": 16, "rotation": 0}]}]}
    symbols["FlowerArt"] = shape(lib.flower(60, 40, "#9B59B6"))
    still(symbols, "Flower", "FlowerArt")
    # The butterfly dozes with folded wings; woken, it flutters up and back.
    symbols["WingArt"] = shape(fill("#F4A236"), ellipse(-26, -14, 50, 44), ellipse(26, -14, 50, 44), END,
                               fill("#E4574C"), ellipse(-22, 16, 34, 30), ellipse(22, 16, 34, 30), END,
                               fill("#2B2B2B"), ellipse(0, 0, 12, 50), END)
    symbols["Butterfly"] = {"type": "clip", "frames": 36,
                            "labels": [{"name": "doze", "frame": 1}, {"name": "flutter", "frame": 2},
                                       {"name": "flutterEnd", "frame": 36}],
                            "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 36, "do": ["stop"]}],
                            "children": [{"symbol": "WingArt", "name": "art", "x": 60, "y": 40, "scaleX": 0.5, "tween": True,
                                          "keyframes": [{"frame": 2, "y": 40, "scaleX": 0.5, "tween": True},
                                                        {"frame": 8, "y": -20, "scaleX": 1, "tween": True},
                                                        {"frame": 14, "y": -60, "scaleX": 0.4, "tween": True},
                                                        {"frame": 20, "y": -80, "scaleX": 1, "tween": True},
                                                        {"frame": 28, "y": -20, "scaleX": 0.5, "tween": True},
                                                        {"frame": 36, "y": 40, "scaleX": 1}]}]}
    # The sun slides on a track at the right edge: up into the sky and down.
    symbols["TrackArt"] = shape(fill("#FFFFFF", 0.45), rrect(1418, 90, 24, 320, 12), END)
    still(symbols, "Track", "TrackArt")
    symbols["SunArt"] = shape(lib.sun(0, 0, 46))
    symbols["Sun"] = pop_clip("SunArt", (50, 50))
    symbols["HeroArt"] = lib.frog()
    symbols["Hero"] = hero_clip("HeroArt", text)

    children = [{"symbol": "Scene", "name": "bg"}, {"symbol": "Track", "name": "track"},
                {"symbol": "Sun", "name": "sun", "x": 1380, "y": 300},
                {"symbol": "Ground", "name": "ground", "x": 0, "y": GROUND_Y},
                {"symbol": "Tree", "name": "tree"},
                {"symbol": "Flower", "name": "flower", "x": 760, "y": 580},
                {"symbol": "Butterfly", "name": "butterfly", "x": 760, "y": 540},
                {"symbol": "Basket", "name": "basket", "x": 1080, "y": 580},
                {"symbol": "Hero", "name": "hero", "x": 170, "y": 790}]
    graphics = ["bg#cacheAsBitmap", "track", "sun", "ground", "tree", "flower", "butterfly", "basket", "hero"]
    components = [
        {"target": "ground", "components": [{"name": "RigidBody"}]},
        {"target": "basket", "components": [
            {"name": "RigidBody"},
            {"name": "DropWatcher", "parameters": {"onStopDrag": block("basket", "wiggle", "wiggleEnd", "p3_basket_say")}}]},
        {"target": "butterfly", "components": [{"name": "DragWatcher", "parameters": {
            "onCorrectTolerance": {"value": "low"},
            "onSuccess": block("butterfly", "flutter", "flutterEnd"),
            "onSuccessAll": block("hero", "tap", "tapEnd", "p3_wake_say")}}]},
        {"target": "sun", "components": [
            {"name": "Draggable", "parameters": {"onStartDrag": block("sun", "pop", "popEnd", "p3_sun_say")}},
            {"name": "Tab", "parameters": {"boundingRectangle": {"x": 0, "y": -200, "width": 0, "height": 200}}}]},
    ]
    for i, (x, y) in enumerate(APPLES):
        name = "apple%d" % (i + 1)
        children.insert(-1, {"symbol": "Apple", "name": name, "x": x, "y": y})
        graphics.insert(-1, name)
        components.append({"target": name, "components": [{"name": "Draggable"}, {"name": "Gravity"}]})
    return library(symbols, children), page_entry(3, text, graphics, components, "hero")


# --- page 4: good night ---------------------------------------------------------------

def page4(text):
    symbols = {}
    scene_clip(symbols, "night", lib.tree(1300, 760, 1.2))
    symbols["HeroArt"] = lib.frog()
    symbols["Hero"] = hero_clip("HeroArt", text)
    symbols["TrackArt"] = shape(fill("#FFFFFF", 0.3), rrect(788, 130, 24, 360, 12), END)
    still(symbols, "Track", "TrackArt")
    symbols["MoonArt"] = shape(lib.moon(0, 0, 60))
    symbols["Moon"] = pop_clip("MoonArt", (60, 60))
    children = [{"symbol": "Scene", "name": "bg"}, {"symbol": "Track", "name": "track"},
                {"symbol": "Moon", "name": "moon", "x": 740, "y": 400},
                {"symbol": "Hero", "name": "hero", "x": 450, "y": 740}]
    graphics = ["bg#cacheAsBitmap", "track", "moon", "hero"]
    # The moon rises up to 240 units along its track; the first pull says good night.
    components = [{"target": "moon", "components": [
        {"name": "Draggable", "parameters": {
            "onStartDrag": block("moon", "pop", "popEnd", "p4_moon_say", [("hero", "tap", "tapEnd")])}},
        {"name": "Tab", "parameters": {"boundingRectangle": {"x": 0, "y": -240, "width": 0, "height": 240}}}]}]
    return library(symbols, children), page_entry(4, text, graphics, components, "hero")


def write_story(folder, sounds_of):
    """Writes the pages and the description; fills sounds_of with the spoken
    lines of each page."""
    files, seen, book = [], set(), []

    def add(name):
        if name not in seen:
            seen.add(name)
            files.append({"file_name": name, "file_size": 0})

    for n, (make, text) in enumerate(zip((page1, page2, page3, page4), TEXTS), 1):
        library_json, entry = make(text)
        lib.write(os.path.join(folder, "pages", "page%d" % n, "library.json"), library_json)
        add("page%d.clip" % n)
        add("p%d_NAR_text.mp3" % n)
        for w in text.split(" "):
            add(word_file(w))
        for sound in LINES[n - 1]:
            add(sound + ".mp3")
        if n == 1:
            entry["pageBack"] = "HIDE"
        if n == len(TEXTS):
            entry["pageForward"] = "end"
        book.append(entry)
        sounds_of[str(n)] = dict({"p%d_NAR_text" % n: text}, **LINES[n - 1])
    lib.write(os.path.join(folder, "story.json"), {
        "name": SLUG, "slug": SLUG, "assetsDir": lib.BASE + "/assets/stories/" + SLUG, "promptAudio": "yes",
        "textStyle": "Medium", "textAlignment": "CENTERED", "endScreenPageBack": len(TEXTS),
        "readToMeLastPage": str(len(TEXTS)), "pve_version": "4.04.00", "version": "1", "audio": [],
        "files": {"book": files}, "book": book})
