"""The sample story "Fern's Picnic": five interactive pages that play with
the page components a child taps: apples to collect into a basket (with a
basket that tells how far the picking has come, and a start-again button),
flower buds that open only in order, a quiz card, a friend to choose (which
changes what the last page reads) with buttons that read, hide and show the
words, and a camera that saves a picture of the page.

Written by make_sample_library.py, whose drawing helpers it uses.
"""
import os

import make_sample_library as lib

SLUG = "ferns-picnic"
STORY = {"slug": SLUG, "title": "Fern's Picnic", "short": "Fern's Picnic", "colour": "5FB85A",
         "byline": "Written by Ines Okafor", "categories": ["outdoors"], "modes": ["1", "2"], "hero": ("fox",),
         # The cover: Fern under the apple tree.
         "pages": [{"scene": "day", "hero": ("fox",),
                    "props": [lib.sun(1320, 150)] + lib.tree(1120, 780, 2.1, "#4FA34A")}]}
FRAME_RATE = 24


def seq(target, start, end, **more):
    out = {"target": target, "sequenceStart": start, "sequenceEnd": end}
    out.update(more)
    return out


def block(*sequences, sounds=None):
    out = {"sequences": list(sequences)}
    if sounds:
        out["sounds"] = sounds
    return out


def anim(frames, labels, children, stops=()):
    """A clip of `frames` frames whose labelled stretches each end stopped."""
    return {"type": "clip", "frames": frames,
            "labels": [{"name": n, "frame": f} for n, f in labels],
            "actions": [{"frame": f, "do": ["stop"]} for f in sorted(set(stops) | {1})],
            "children": children}


def text(value, size, color="#4B2A7B", width=600, height=90):
    return {"type": "text", "text": value, "font": "Comic Neue", "size": size, "bold": True, "color": color,
            "align": "center", "width": width, "height": height}


class Page:
    """One page's symbols, placed clips and description entry."""

    def __init__(self, lib, number, scene, props):
        self.lib, self.n = lib, number
        self.symbols = {"SceneArt": lib.scene_shapes(scene, props)}
        self.symbols["Scene"] = {"type": "clip", "frames": 1, "children": [{"symbol": "SceneArt", "name": "art"}]}
        self.children = [{"symbol": "Scene", "name": "bg"}]
        self.graphics = ["bg#cacheAsBitmap"]
        self.components = []
        self.sounds = {}

    def place(self, name, symbol, x, y, listed=True):
        self.children.append({"symbol": symbol, "name": name, "x": x, "y": y})
        if listed:
            self.graphics.append(name)

    def component(self, target, *entries):
        self.components.append({"target": target, "components": [{"name": n, "parameters": p} for n, p in entries]})

    def library(self):
        symbols = dict(self.symbols)
        symbols["Page"] = {"type": "clip", "frames": 1, "children": self.children}
        return {"format": "clip-library", "version": 1, "frameRate": FRAME_RATE, "main": "Page", "symbols": symbols}


def hero_clip(lib, hold, scale):
    """The fox: pops in and holds while the page reads, jumps to cheer, and
    spins with joy at a party."""
    c = hold
    art = {"symbol": "HeroArt", "name": "art", "scaleX": 0.6 * scale, "scaleY": 0.6 * scale, "tween": True,
           "keyframes": [{"frame": 8, "scaleX": 1.08 * scale, "scaleY": 1.08 * scale, "tween": True},
                         {"frame": 12, "scaleX": scale, "scaleY": scale},
                         {"frame": c + 1, "y": 0, "tween": True}, {"frame": c + 8, "y": -110, "tween": True},
                         {"frame": c + 16, "y": 0},
                         {"frame": c + 17, "y": 0, "rotation": 0, "tween": True},
                         {"frame": c + 26, "y": -140, "rotation": -12, "tween": True},
                         {"frame": c + 35, "y": 0, "rotation": 12, "tween": True},
                         {"frame": c + 44, "y": -140, "rotation": -12, "tween": True},
                         {"frame": c + 54, "y": 0, "rotation": 0}]}
    sparkles = [{"symbol": "Sparkle", "x": x, "y": y, "from": c + 17, "to": c + 54, "scaleX": 0.2, "scaleY": 0.2,
                 "tween": True, "keyframes": [{"frame": c + 30, "scaleX": 1.3, "scaleY": 1.3, "tween": True},
                                              {"frame": c + 54, "scaleX": 0.1, "scaleY": 0.1}]}
                for x, y in [(-170, -420), (160, -460), (0, -540), (-220, -250), (210, -280)]]
    return anim(c + 54, [("in", 1), ("inEnd", c), ("cheer", c + 1), ("cheerEnd", c + 16), ("party", c + 17),
                         ("partyEnd", c + 54)], [art] + sparkles, stops=(c, c + 16, c + 54))


def write_story(folder, sounds_of):
    """Writes the pages and the description; fills sounds_of with the spoken
    lines of each page."""
    pages = [apples_page(), buds_page(), quiz_page(), friends_page(), picnic_page()]
    files, book, seen = [], [], set()

    def add(name):
        if name not in seen:
            seen.add(name)
            files.append({"file_name": name, "file_size": 0})

    for page, entry in pages:
        n = page.n
        add("page%d.clip" % n)
        lib.write(os.path.join(folder, "pages", "page%d" % n, "library.json"), page.library())
        entry["id"] = str(n)
        entry["assets"] = "page%d.clip" % n
        entry["graphics"] = page.graphics
        entry["interactiveComponents"] = page.components
        sentences = [entry["narration"]["sentence"]] if "narration" in entry else []
        sentences += [box["narration"]["sentence"] for box in entry.get("textbox", [])]
        for sentence in sentences:
            for word in sentence.split(" "):
                add(lib.word_file(word))
        for sound in page.sounds:
            add(sound + ".mp3")
        # The page's own narration goes last: the speech maker keeps the
        # word times of a page's last narration for the page.
        sounds_of[str(n)] = dict(sorted(page.sounds.items(), key=lambda kv: kv[0].endswith("_NAR_text")))
        book.append(entry)
    book[0]["pageBack"] = "HIDE"
    book[-1]["pageForward"] = "end"
    description = {"name": SLUG, "slug": SLUG, "assetsDir": lib.BASE + "/assets/stories/" + SLUG, "promptAudio": "yes",
                   "textStyle": "Medium", "textAlignment": "CENTERED", "endScreenPageBack": len(book),
                   "readToMeLastPage": str(len(book)), "pve_version": "4.04.00", "version": "1",
                   "audio": [], "files": {"book": files}, "book": book}
    lib.write(os.path.join(folder, "story.json"), description)


def times(sentence):
    return ",".join(str(i * 420) for i in range(len(sentence.split(" "))))


def narrated(page, entry, sentence, hold_target="hero"):
    """The page's narration, read over the hero's entrance."""
    sound = "p%d_NAR_text" % page.n
    page.sounds[sound] = sentence
    entry["intro"] = block(seq(hold_target, "in", "inEnd"), sounds=[{"id": sound, "start": "in"}])
    entry["narration"] = {"sentence": sentence, "times": times(sentence)}


def textbox(page, name, sound, sentence, target="hero"):
    """A text box of its own words, read over a sequence of `target`."""
    page.sounds[sound] = sentence
    return {"name": name, "narration": {"sentence": sentence, "times": times(sentence)},
            "narrationSequence": block(seq(target, "in", "inEnd"), sounds=[{"id": sound, "start": "in"}])}


def add_hero(lib, page, sentence, at, scale=1.4):
    page.symbols["HeroArt"] = lib.fox()
    page.symbols["Sparkle"] = lib.shape(lib.star(0, 0, 30))
    page.symbols["Hero"] = hero_clip(lib, lib.narration_frames(sentence), scale)
    page.place("hero", "Hero", at[0], at[1])


def apple_tree(lib):
    return lib.tree(1120, 780, 2.1, "#4FA34A")


# --- page 1: pick the apples into the basket -------------------------------

APPLES = [(1010, 400), (1150, 300), (1260, 450)]
BASKET = (620, 670)


def apples_page():
    page = Page(lib, 1, "day", [lib.sun(220, 140)] + apple_tree(lib) + lib.flower(760, 800, "#E4574C"))
    sentence = "Fern wants apples for the picnic. Tap each apple to pick it."
    entry = {}
    narrated(page, entry, sentence)
    page.symbols["AppleArt"] = lib.shape(lib.fill("#E4574C"), lib.circle(0, 0, 46), lib.END,
                                         lib.fill("#FF8A80", 0.8), lib.circle(-15, -14, 12), lib.END,
                                         lib.fill("#6B4226"), lib.rect(-4, -62, 8, 22), lib.END,
                                         lib.fill("#5FB85A"), lib.ellipse(18, -54, 34, 16), lib.END)
    # Each apple drops into the basket and is gone; its twin appears in the basket.
    for i, (x, y) in enumerate(APPLES, 1):
        dx, dy = BASKET[0] - x + (i - 2) * 70, BASKET[1] - 80 - y
        page.symbols["Apple%d" % i] = anim(16, [("idle", 1), ("pick", 2), ("pickEnd", 16)], [
            {"symbol": "AppleArt", "name": "art", "tween": True, "keyframes": [
                {"frame": 2, "y": 0, "scaleX": 1, "scaleY": 1, "tween": True},
                {"frame": 5, "y": -40, "scaleX": 1.25, "scaleY": 1.25, "tween": True},
                {"frame": 15, "x": dx, "y": dy, "scaleX": 0.8, "scaleY": 0.8, "alpha": 1, "tween": True},
                {"frame": 16, "x": dx, "y": dy, "alpha": 0}]}], stops=(16,))
    page.symbols["BasketArt"] = lib.shape(
        lib.fill("#A0622D"), lib.poly([(-150, -90), (150, -90), (115, 40), (-115, 40)]), lib.END,
        lib.fill("#C98B4E"), lib.rect(-150, -100, 300, 22), lib.END,
        lib.line(10, "#A0622D"), {"op": "moveTo", "x": -120, "y": -95},
        {"op": "curveTo", "cx": 0, "cy": -260, "x": 120, "y": -95}, lib.NOLINE,
        lib.fill("#8A5224"), lib.rect(-110, -55, 220, 8), lib.rect(-100, -15, 200, 8), lib.END)
    page.symbols["Basket"] = anim(49, [("idle", 1), ("hmm", 2), ("hmmEnd", 13), ("wiggle", 14), ("wiggleEnd", 25),
                                       ("hop", 26), ("hopEnd", 37), ("happy", 38), ("happyEnd", 49)], [
        {"symbol": "BasketArt", "name": "art", "tween": True, "keyframes": [
            {"frame": 2, "scaleX": 1, "scaleY": 1, "tween": True}, {"frame": 7, "scaleX": 1.15, "scaleY": 0.9, "tween": True},
            {"frame": 13, "scaleX": 1, "scaleY": 1},
            {"frame": 14, "rotation": 0, "tween": True}, {"frame": 17, "rotation": -10, "tween": True},
            {"frame": 21, "rotation": 10, "tween": True}, {"frame": 25, "rotation": 0},
            {"frame": 26, "y": 0, "tween": True}, {"frame": 31, "y": -70, "tween": True}, {"frame": 37, "y": 0},
            {"frame": 38, "y": 0, "rotation": 0, "tween": True}, {"frame": 42, "y": -60, "rotation": -8, "tween": True},
            {"frame": 46, "y": -60, "rotation": 8, "tween": True}, {"frame": 49, "y": 0, "rotation": 0}]}],
        stops=(13, 25, 37, 49))
    # The basket's apples: hidden until their apple is picked.
    for i in range(1, 4):
        page.symbols["Slot%d" % i] = anim(9, [("none", 1), ("show", 2), ("showEnd", 9)], [
            {"symbol": "AppleArt", "name": "art", "from": 2, "scaleX": 0.3, "scaleY": 0.3, "tween": True,
             "keyframes": [{"frame": 6, "scaleX": 1.1, "scaleY": 1.1, "tween": True}, {"frame": 9, "scaleX": 0.9, "scaleY": 0.9}]}],
            stops=(9,))
    again_icon = [lib.line(12, "#FFFFFF"), {"op": "moveTo", "x": 24, "y": -22},
                  {"op": "curveTo", "cx": -10, "cy": -44, "x": -28, "y": -8},
                  {"op": "curveTo", "cx": -36, "cy": 26, "x": 0, "y": 30},
                  {"op": "curveTo", "cx": 26, "cy": 30, "x": 30, "y": 6}, lib.NOLINE,
                  lib.fill("#FFFFFF")] + lib.poly([(10, -40), (40, -30), (20, -4)]) + [lib.END]
    page.symbols["AgainArt"] = lib.shape(lib.fill("#FFFFFF"), lib.circle(0, 0, 56), lib.END, lib.fill("#F4A236"),
                                         lib.circle(0, 0, 48), lib.END, again_icon)
    page.symbols["Again"] = anim(13, [("idle", 1), ("spin", 2), ("spinEnd", 13)], [
        {"symbol": "AgainArt", "name": "art", "tween": True,
         "keyframes": [{"frame": 2, "rotation": 0, "tween": True}, {"frame": 7, "rotation": -180, "tween": True},
                       {"frame": 13, "rotation": 0}]}], stops=(13,))

    page.place("basket", "Basket", *BASKET)
    for i in range(1, 4):
        page.place("slot%d" % i, "Slot%d" % i, BASKET[0] + (i - 2) * 70, BASKET[1] - 90)
    add_hero(lib, page, sentence, (260, 790), 1.3)
    for i, (x, y) in enumerate(APPLES, 1):
        page.place("apple%d" % i, "Apple%d" % i, x, y)
    page.place("again", "Again", 1490, 230)

    for i in range(1, 4):
        page.component("apple%d" % i, ("Collectable", {
            "onCollectThis": block(seq("apple%d" % i, "pick", "pickEnd")),
            "onCollectFirst": block(seq("hero", "cheer", "cheerEnd")),
            "onCollectAll": block(seq("hero", "party", "partyEnd"), seq("basket", "happy", "happyEnd"))}))
    for i in range(1, 4):
        page.component("slot%d" % i, ("CollectablePair", {"onSuccess": block(seq("slot%d" % i, "show", "showEnd"))}))
    page.component("basket", ("CountWatcher", {
        "onClickNotStarted": block(seq("basket", "hmm", "hmmEnd")),
        "onClickInProgress": {"sets": [block(seq("basket", "wiggle", "wiggleEnd")), block(seq("basket", "hop", "hopEnd"))]},
        "onClickComplete": block(seq("basket", "happy", "happyEnd"))}))
    page.component("again", ("Reset", {"onSuccess": block(seq("again", "spin", "spinEnd"))}))
    return page, entry


# --- page 2: the buds open one after another -------------------------------

BUDS = [(470, 610, "#E4574C"), (800, 610, "#9B59B6"), (1130, 610, "#F4A236")]


def buds_page():
    page = Page(lib, 2, "day", [lib.sun(1350, 140)] + lib.cloud(200, 150) + lib.cloud(900, 110, 1.2))
    sentence = "Three sleepy flowers. Wake them up one, two, three!"
    entry = {}
    narrated(page, entry, sentence)
    add_hero(lib, page, sentence, (1420, 800), 1.1)
    for i, (x, y, color) in enumerate(BUDS, 1):
        page.symbols["Bud%dClosed" % i] = lib.shape(
            lib.line(10, "#3E8E41"), {"op": "moveTo", "x": 0, "y": 0}, {"op": "lineTo", "x": 0, "y": -170}, lib.NOLINE,
            lib.fill("#5FB85A"), lib.ellipse(-40, -70, 70, 26), lib.END,
            lib.fill(color), lib.ellipse(0, -215, 70, 100), lib.END,
            lib.fill("#5FB85A"), lib.poly([(-38, -200), (0, -160), (38, -200), (0, -180)]), lib.END)
        petals = [lib.circle(58 * c, -230 + 58 * s, 40) for c, s in
                  [(1, 0), (0.5, 0.87), (-0.5, 0.87), (-1, 0), (-0.5, -0.87), (0.5, -0.87)]]
        page.symbols["Bud%dOpen" % i] = lib.shape(
            lib.line(10, "#3E8E41"), {"op": "moveTo", "x": 0, "y": 0}, {"op": "lineTo", "x": 0, "y": -170}, lib.NOLINE,
            lib.fill("#5FB85A"), lib.ellipse(-40, -70, 70, 26), lib.ellipse(40, -100, 70, 26), lib.END,
            lib.fill(color), *petals, lib.END, lib.fill("#FFD23F"), lib.circle(0, -230, 34), lib.END,
            lib.fill("#2B2B2B"), lib.circle(-12, -236, 5), lib.circle(12, -236, 5), lib.END)
        page.symbols["Bud%dSign" % i] = lib.shape(lib.fill("#FFFFFF"), lib.circle(0, 0, 36), lib.END,
                                                  lib.fill(color), lib.circle(0, 0, 30), lib.END)
        page.symbols["Bud%dNumber" % i] = text(str(i), 44, "#FFFFFF", 80, 60)
        # closed 1; "open" 2-16 ends open; "wait" 17-28 shakes the closed bud;
        # "again" 29-40 nods the open flower.
        page.symbols["Bud%d" % i] = anim(40, [("closed", 1), ("open", 2), ("openEnd", 16), ("wait", 17),
                                              ("waitEnd", 28), ("again", 29), ("againEnd", 40)], [
            {"symbol": "Bud%dClosed" % i, "name": "closed", "to": 28, "tween": True, "keyframes": [
                {"frame": 2, "alpha": 1, "tween": True}, {"frame": 8, "alpha": 0},
                {"frame": 17, "alpha": 1, "rotation": 0, "tween": True}, {"frame": 20, "rotation": -9, "tween": True},
                {"frame": 24, "rotation": 9, "tween": True}, {"frame": 28, "rotation": 0}]},
            {"symbol": "Bud%dOpen" % i, "name": "open", "from": 2, "to": 16, "scaleX": 0.3, "scaleY": 0.3, "alpha": 0,
             "tween": True, "keyframes": [{"frame": 10, "scaleX": 1.15, "scaleY": 1.15, "alpha": 1, "tween": True},
                                          {"frame": 16, "scaleX": 1, "scaleY": 1}]},
            {"symbol": "Bud%dOpen" % i, "name": "nod", "from": 29, "to": 40, "tween": True, "keyframes": [
                {"frame": 33, "scaleX": 1.12, "scaleY": 0.92, "tween": True}, {"frame": 37, "scaleX": 0.95, "scaleY": 1.08,
                                                                               "tween": True},
                {"frame": 40, "scaleX": 1, "scaleY": 1}]},
            {"symbol": "Bud%dSign" % i, "name": "sign", "y": 70},
            {"symbol": "Bud%dNumber" % i, "name": "number", "x": -40, "y": 42}], stops=(16, 28, 40))
        page.place("bud%d" % i, "Bud%d" % i, x, y)
    for i in range(1, 4):
        page.component("bud%d" % i, ("UnlockableChain", {
            "onSuccess": block(seq("bud%d" % i, "open", "openEnd")),
            "onBeforeUnlock": block(seq("bud%d" % i, "wait", "waitEnd")),
            "onAfterUnlock": block(seq("bud%d" % i, "again", "againEnd"))}))
    return page, entry


# --- page 3: the quiz card --------------------------------------------------

def quiz_page():
    page = Page(lib, 3, "day", lib.tree(200, 780, 1.2) + lib.flower(1450, 790, "#9B59B6") + [lib.sun(1380, 130)])
    sentence = "Fern has a question for you. Tap the card to see it."
    entry = {}
    narrated(page, entry, sentence)
    add_hero(lib, page, sentence, (330, 800), 1.2)
    page.symbols["CardBack"] = lib.shape(lib.fill("#6A3FA0"), lib.rrect(-520, -300, 1040, 600, 70), lib.END,
                                         lib.fill("#FFF8EA"), lib.rrect(-500, -280, 1000, 560, 56), lib.END)
    page.symbols["Question"] = text("Who says ribbit?", 64, "#4B2A7B", 900, 100)
    page.symbols["SignArt"] = lib.shape(lib.fill("#6B4226"), lib.rect(-10, 0, 20, 170), lib.END,
                                        lib.fill("#6A3FA0"), lib.rrect(-110, -150, 220, 160, 40), lib.END,
                                        lib.fill("#FFF8EA"), lib.rrect(-98, -138, 196, 136, 30), lib.END)
    page.symbols["SignMark"] = text("?", 110, "#E4574C", 200, 140)
    answers = [("a1", "owl"), ("a2", "frog"), ("a3", "bunny")]
    for name, animal in answers:
        page.symbols["Animal_" + animal] = lib.CHARACTERS[animal]()
        page.symbols["Tile_" + name] = lib.shape(lib.fill("#FFFFFF"), lib.rrect(-135, -170, 270, 300, 40), lib.END,
                                                 lib.line(6, "#D8C8F0"), lib.rrect(-135, -170, 270, 300, 40), lib.NOLINE)
        # idle 1; "yes" 2-20: a glow and a bounce; "no" 21-34: a shake.
        page.symbols["Answer_" + name] = anim(34, [("idle", 1), ("yes", 2), ("yesEnd", 20), ("no", 21), ("noEnd", 34)], [
            {"symbol": "Tile_" + name, "name": "tile", "tween": True, "keyframes": [
                {"frame": 2, "tween": True},
                {"frame": 6, "filters": [{"type": "glow", "color": "#5FB85A", "alpha": 1, "blurX": 30, "blurY": 30,
                                          "strength": 3}], "tween": True},
                {"frame": 20, "filters": [{"type": "glow", "color": "#5FB85A", "alpha": 1, "blurX": 30, "blurY": 30,
                                           "strength": 3}]},
                {"frame": 21, "filters": []}]},
            {"symbol": "Animal_" + animal, "name": "animal", "y": 110, "scaleX": 0.75, "scaleY": 0.75, "tween": True,
             "keyframes": [{"frame": 2, "y": 110, "tween": True}, {"frame": 9, "y": 60, "tween": True},
                           {"frame": 16, "y": 110},
                           {"frame": 21, "x": 0, "tween": True}, {"frame": 24, "x": -22, "tween": True},
                           {"frame": 28, "x": 22, "tween": True}, {"frame": 31, "x": -10, "tween": True},
                           {"frame": 34, "x": 0}]},
            {"symbol": "Sparkle", "name": "star", "from": 6, "to": 20, "x": 100, "y": -130, "scaleX": 0.3, "scaleY": 0.3,
             "tween": True, "keyframes": [{"frame": 14, "scaleX": 1.4, "scaleY": 1.4}]}], stops=(20, 34))
    # closed 1 (the sign); "open" 2-12 grows the card; "close" 13-22 shrinks it back.
    card_parts = [("CardBack", "card", 0, 0), ("Question", "question", -450, -250)]
    children = [{"symbol": "SignArt", "name": "sign", "x": 0, "y": 0, "tween": True,
                 "keyframes": [{"frame": 2, "alpha": 1, "tween": True}, {"frame": 6, "alpha": 0},
                               {"frame": 17, "alpha": 0, "tween": True}, {"frame": 22, "alpha": 1}]},
                {"symbol": "SignMark", "name": "mark", "x": -100, "y": -150, "tween": True,
                 "keyframes": [{"frame": 2, "alpha": 1, "tween": True}, {"frame": 6, "alpha": 0},
                               {"frame": 17, "alpha": 0, "tween": True}, {"frame": 22, "alpha": 1}]}]
    for symbol, name, x, y in card_parts:
        children.append({"symbol": symbol, "name": name, "from": 2, "to": 21, "x": x, "y": y - 60, "alpha": 0,
                         "scaleX": 0.2, "scaleY": 0.2, "tween": True,
                         "keyframes": [{"frame": 12, "x": x, "y": y - 60, "alpha": 1, "scaleX": 1, "scaleY": 1},
                                       {"frame": 13, "tween": True},
                                       {"frame": 21, "alpha": 0, "scaleX": 0.2, "scaleY": 0.2}]})
    for i, (name, _) in enumerate(answers):
        x = (i - 1) * 320
        children.append({"symbol": "Answer_" + name, "name": name, "from": 2, "to": 21, "x": x * 0.2, "y": -40,
                         "alpha": 0, "scaleX": 0.2, "scaleY": 0.2, "tween": True,
                         "keyframes": [{"frame": 12, "x": x, "y": 10, "alpha": 1, "scaleX": 1, "scaleY": 1},
                                       {"frame": 13, "tween": True},
                                       {"frame": 21, "x": x * 0.2, "y": -40, "alpha": 0, "scaleX": 0.2, "scaleY": 0.2}]})
    page.symbols["Quiz"] = anim(22, [("closed", 1), ("open", 2), ("openEnd", 12), ("close", 13), ("closeEnd", 22)],
                                children, stops=(12, 22))
    page.place("quiz", "Quiz", 960, 420)
    page.component("quiz", ("QuizModal", {
        "onOpen": block(seq("quiz", "open", "openEnd", hideTextbox="true")),
        "onClose": block(seq("quiz", "close", "closeEnd"), seq("hero", "cheer", "cheerEnd")),
        "onClickClips": {"sequences": [seq("a1", "no", "noEnd"), seq("a2", "yes", "yesEnd"), seq("a3", "no", "noEnd")]},
        "clickableClips": ["a1", "a2", "a3"],
        "closeButton": {"target": "a2"}}))
    return page, entry


# --- page 4: choose a friend; read, hide and show the words ----------------

def friends_page():
    page = Page(lib, 4, "day", lib.tree(180, 780) + lib.cloud(300, 150) + lib.cloud(650, 110, 0.8))
    ask = "Who will come to the picnic? Tap a friend to choose."
    entry = {}
    narrated(page, entry, ask)
    add_hero(lib, page, ask, (800, 790), 1.2)
    for name, animal, x, say in [("frog", "frog", 420, "Ribbit! I will bring the lemonade."),
                                 ("bunny", "bunny", 1180, "Hop hop! I will bring the carrots.")]:
        page.symbols["Art_" + animal] = lib.CHARACTERS[animal]()
        hold = lib.narration_frames(say)
        # idle 1; "in" 2 on: the friend bobs while it speaks.
        bob = [{"frame": f, "scaleX": 1.3 * (1.06 if k % 2 else 1), "scaleY": 1.3 * (0.95 if k % 2 else 1), "tween": True}
               for k, f in enumerate(range(2, hold + 2, 6))]
        page.symbols["Pick_" + name] = anim(hold + 2, [("idle", 1), ("in", 2), ("inEnd", hold + 2)], [
            {"symbol": "Art_" + animal, "name": "art", "scaleX": 1.3, "scaleY": 1.3, "tween": True,
             "keyframes": bob + [{"frame": hold + 2, "scaleX": 1.3, "scaleY": 1.3}]}], stops=(hold + 2,))
        page.place("pick_" + name, "Pick_" + name, x, 790)
        entry.setdefault("textbox", []).append(textbox(page, name, "p4_NAR_" + name, say, "pick_" + name))
        # Choosing sets the story's friend and lets the friend speak.
        page.component("pick_" + name,
                       ("Var", {"onSuccess": {"name": "friend", "value": animal}}),
                       ("Narration", {"startNarration": {"name": name}, "resetOnEnd": {"name": "ask"}}))
    entry["textbox"].append({"name": "ask", "narration": {"sentence": ask, "times": times(ask)},
                             "narrationSequence": block(seq("hero", "in", "inEnd"),
                                                        sounds=[{"id": "p4_NAR_text", "start": "in"}])})
    # Three small buttons: hear the page again, hide the words, show them.
    eye = lambda open_: ([lib.fill("#FFFFFF"), lib.ellipse(0, 0, 64, 38), lib.END] +
                         ([lib.fill("#2B2B2B"), lib.circle(0, 0, 13), lib.END] if open_ else
                          [lib.line(6, "#2B2B2B"), {"op": "moveTo", "x": -34, "y": 22}, {"op": "lineTo", "x": 34, "y": -22},
                           lib.NOLINE]))
    speaker = [lib.fill("#FFFFFF")] + lib.poly([(-26, -12), (-10, -12), (10, -30), (10, 30), (-10, 12), (-26, 12)]) + [
        lib.END, lib.line(6, "#FFFFFF"), {"op": "moveTo", "x": 20, "y": -16},
        {"op": "curveTo", "cx": 34, "cy": 0, "x": 20, "y": 16}, lib.NOLINE]
    for name, icon, color, x in [("hear", speaker, "#3A8FD6", 1060), ("hide_words", eye(False), "#9B59B6", 1200),
                                 ("show_words", eye(True), "#5FB85A", 1340)]:
        page.symbols["Btn_" + name] = lib.shape(lib.fill("#FFFFFF"), lib.circle(0, 0, 52), lib.END, lib.fill(color),
                                                lib.circle(0, 0, 45), lib.END, icon)
        page.symbols["Button_" + name] = anim(11, [("idle", 1), ("press", 2), ("pressEnd", 11)], [
            {"symbol": "Btn_" + name, "name": "art", "tween": True,
             "keyframes": [{"frame": 2, "scaleX": 1, "scaleY": 1, "tween": True},
                           {"frame": 5, "scaleX": 0.8, "scaleY": 0.8, "tween": True},
                           {"frame": 11, "scaleX": 1, "scaleY": 1}]}], stops=(11,))
        page.place(name, "Button_" + name, x, 110)
    press = lambda name: block(seq(name, "press", "pressEnd"))
    page.component("hear", ("Narration", {"startNarration": {"name": "ask"}, "onSuccess": press("hear")}))
    page.component("hide_words", ("Textbox", {"visible": {"value": "hide"}, "onSuccess": press("hide_words")}))
    page.component("show_words", ("Textbox", {"visible": {"value": "show"}, "onSuccess": press("show_words")}))
    return page, entry


# --- page 5: the picnic, read for the friend chosen, and a photo -----------

def picnic_page():
    page = Page(lib, 5, "dusk", lib.tree(1400, 780, 1.2) + [
        lib.fill("#E4574C"), lib.rrect(420, 680, 760, 80, 30), lib.END,
        lib.fill("#FFFFFF", 0.6), lib.rect(520, 680, 60, 80), lib.rect(700, 680, 60, 80), lib.rect(880, 680, 60, 80),
        lib.rect(1060, 680, 60, 80), lib.END])
    entry = {}
    boxes = []
    plain = "Fern had a picnic with her friends. Say cheese!"
    frog = "Fern and the frog shared lemonade. Say cheese!"
    bunny = "Fern and the bunny shared carrots. Say cheese!"
    add_hero(lib, page, max(plain, frog, bunny, key=len), (560, 730), 1.2)
    # Without a choice the page reads its plain text in either mode.
    boxes.append(textbox(page, "VAR_friend_frog", "p5_NAR_frog", frog))
    boxes.append(textbox(page, "VAR_friend_bunny", "p5_NAR_bunny", bunny))
    boxes.append(textbox(page, "readandplay", "p5_NAR_text", plain))
    boxes.append(dict(boxes[-1], name="readitmyself"))
    entry["textbox"] = boxes
    for animal in ("frog", "bunny"):
        page.symbols["Art_" + animal] = lib.CHARACTERS[animal]()
        page.symbols["Friend_" + animal] = anim(1, [], [{"symbol": "Art_" + animal, "name": "art", "scaleX": 1.3,
                                                         "scaleY": 1.3}])
        page.place("VAR_friend_" + animal, "Friend_" + animal, 1020, 730)
    lens = [lib.fill("#FFFFFF"), lib.rrect(-44, -28, 88, 60, 16), lib.END, lib.fill("#2B2B2B"), lib.circle(0, 2, 20),
            lib.END, lib.fill("#FFFFFF"), lib.circle(0, 2, 10), lib.rect(-30, -40, 26, 14), lib.END]
    page.symbols["CameraArt"] = lib.shape(lib.fill("#FFFFFF"), lib.circle(0, 0, 62), lib.END, lib.fill("#E4574C"),
                                          lib.circle(0, 0, 54), lib.END, lens)
    page.symbols["Flash"] = lib.shape(lib.fill("#FFFFFF"), lib.circle(0, 0, 120), lib.END)
    page.symbols["Camera"] = anim(13, [("idle", 1), ("flash", 2), ("flashEnd", 13)], [
        {"symbol": "CameraArt", "name": "art", "tween": True,
         "keyframes": [{"frame": 2, "scaleX": 1, "scaleY": 1, "tween": True}, {"frame": 5, "scaleX": 0.85, "scaleY": 0.85,
                                                                               "tween": True},
                       {"frame": 13, "scaleX": 1, "scaleY": 1}]},
        {"symbol": "Flash", "name": "flash", "from": 3, "to": 12, "alpha": 0.9, "scaleX": 0.3, "scaleY": 0.3,
         "tween": True, "keyframes": [{"frame": 12, "alpha": 0, "scaleX": 1.6, "scaleY": 1.6}]}], stops=(13,))
    page.place("camera", "Camera", 1400, 170)
    page.component("camera", ("ScreenCapture", {"onSuccess": block(seq("camera", "flash", "flashEnd"))}))
    return page, entry
