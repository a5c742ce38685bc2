#!/usr/bin/env python3
"""Writes the sample library that the local content service serves, and the
tutorial story of the app package, as readable files:

  content/sample/library.json, appconfig.json, categories.json, experiments.json
  content/sample/generic/*.json, content/sample/onboarding/*.json
  content/sample/stories/SLUG/record.json, story.json, pages/pageN/library.json
  content/sample/art/NAME/library.json       icons, covers, billboard, backgrounds
  content/onboard/story.json, speech.json, pages/pageN/library.json  the tutorial

Run it from anywhere; it rewrites those files. The build turns them into
what is served (tools/sample-media): packed page libraries, narration and
word audio, the video story's film, rendered covers, and the tutorial's
folder in the build folder's app package (build/assets/Library/Caches/stories/onboard/).
"""
import json
import math
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SAMPLE = os.path.join(ROOT, "content", "sample")
ONBOARD = os.path.join(ROOT, "content", "onboard")
TIMESTAMP = 1766800000
BASE = "${BASE}"
MEDIA = BASE + "/assets/media"
W, H = 1600, 900
FILM_SECONDS = 12
HERO, FRIEND = 1.6, 1.4  # characters are drawn about 250 high; pages show them larger


def write(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, indent=1, ensure_ascii=False)
        f.write("\n")


# --- drawing helpers -------------------------------------------------------

def fill(color, alpha=1):
    return {"op": "beginFill", "color": color, "alpha": alpha}


END = {"op": "endFill"}


def line(thickness, color):
    return {"op": "lineStyle", "thickness": thickness, "color": color, "caps": "round", "joints": "round"}


NOLINE = {"op": "lineStyle"}


def circle(x, y, r):
    return {"op": "drawCircle", "x": x, "y": y, "radius": r}


def ellipse(x, y, w, h):
    return {"op": "drawEllipse", "x": x - w / 2, "y": y - h / 2, "width": w, "height": h}


def rect(x, y, w, h):
    return {"op": "drawRect", "x": x, "y": y, "width": w, "height": h}


def rrect(x, y, w, h, r):
    return {"op": "drawRoundRect", "x": x, "y": y, "width": w, "height": h, "ellipseWidth": r, "ellipseHeight": r}


def poly(points):
    cmds = [{"op": "moveTo", "x": points[0][0], "y": points[0][1]}]
    cmds += [{"op": "lineTo", "x": x, "y": y} for x, y in points[1:]]
    cmds.append({"op": "lineTo", "x": points[0][0], "y": points[0][1]})
    return cmds


PRIMITIVES = {"drawCircle", "drawEllipse", "drawRect", "drawRoundRect", "moveTo"}


def split_fills(graphics):
    """Gives each closed figure of a fill its own fill, so overlapping parts
    (a tree's leaves, a cloud's puffs) add up instead of cutting holes."""
    out, current, figures = [], None, 0
    for cmd in graphics:
        op = cmd.get("op")
        if op in ("beginFill", "beginGradientFill"):
            current, figures = cmd, 0
        elif op == "endFill":
            current = None
        elif op in PRIMITIVES and current is not None:
            figures += 1
            if figures > 1:
                out += [END, current]
        out.append(cmd)
    return out


def shape(*parts):
    graphics = []
    for p in parts:
        graphics += p if isinstance(p, list) else [p]
    return {"type": "shape", "graphics": split_fills(graphics)}


def vgrad(colors, w, h):
    """A top-to-bottom gradient box over w x h."""
    sx, sy = w / 1638.4, h / 1638.4
    return {"op": "beginGradientFill", "gradient": "linear", "colors": colors, "alphas": [1] * len(colors),
            "ratios": [round(255 * i / (len(colors) - 1)) for i in range(len(colors))],
            "matrix": [0, sy, -sx, 0, w / 2, h / 2]}


def star(cx, cy, r, color="#FFE27A"):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((round(cx + rr * math.cos(a), 1), round(cy + rr * math.sin(a), 1)))
    return [fill(color)] + poly(pts) + [END]


# --- characters and props (drawn around their own origin, feet at y=0) ------

def owl(body="#8C6239", belly="#F3D9A4"):
    return shape(fill(body), ellipse(0, -110, 170, 220), END,
                 fill(body), poly([(-70, -190), (-50, -245), (-25, -200)]), poly([(70, -190), (50, -245), (25, -200)]), END,
                 fill(belly), ellipse(0, -80, 110, 130), END,
                 fill("#FFFFFF"), circle(-35, -165, 30), circle(35, -165, 30), END,
                 fill("#2B2B2B"), circle(-32, -162, 13), circle(38, -162, 13), END,
                 fill("#F4A236"), poly([(-12, -140), (12, -140), (0, -118)]), END,
                 fill("#F4A236"), ellipse(-30, -2, 40, 14), ellipse(30, -2, 40, 14), END)


def fox(body="#E8743B", light="#FFF3E0"):
    return shape(fill(body), ellipse(90, -70, 150, 60), END,
                 fill(light), ellipse(155, -75, 40, 34), END,
                 fill(body), ellipse(0, -80, 150, 150), END,
                 fill(body), poly([(-60, -200), (-40, -280), (-5, -215)]), poly([(60, -200), (40, -280), (5, -215)]), END,
                 fill(body), ellipse(0, -190, 150, 120), END,
                 fill(light), poly([(-70, -185), (0, -130), (70, -185), (0, -160)]), ellipse(0, -70, 80, 90), END,
                 fill("#2B2B2B"), circle(-30, -200, 10), circle(30, -200, 10), circle(0, -150, 12), END,
                 fill("#5A2E14"), ellipse(-35, -5, 44, 16), ellipse(35, -5, 44, 16), END)


def boat(hull="#D9534F", sail="#FFFFFF"):
    return shape(fill("#6B4226"), rect(-6, -260, 12, 200), END,
                 fill(sail), poly([(10, -250), (10, -80), (130, -80)]), END,
                 fill("#FFD23F"), poly([(-10, -240), (-10, -90), (-100, -90)]), END,
                 fill(hull), poly([(-170, -70), (170, -70), (120, 0), (-120, 0)]), END,
                 fill("#FFFFFF"), circle(-60, -38, 14), circle(0, -38, 14), circle(60, -38, 14), END)


def frog(body="#5FB85A"):
    return shape(fill(body), ellipse(0, -60, 180, 120), END,
                 fill(body), circle(-50, -120, 34), circle(50, -120, 34), END,
                 fill("#FFFFFF"), circle(-50, -124, 20), circle(50, -124, 20), END,
                 fill("#2B2B2B"), circle(-48, -122, 9), circle(52, -122, 9), END,
                 fill("#E4574C"), ellipse(0, -70, 70, 14), END,
                 fill("#4A9A47"), ellipse(-70, -8, 70, 22), ellipse(70, -8, 70, 22), END)


def bunny(body="#F2F2F2", inner="#F7B6C2"):
    return shape(fill(body), ellipse(-35, -250, 40, 130), ellipse(35, -250, 40, 130), END,
                 fill(inner), ellipse(-35, -250, 18, 90), ellipse(35, -250, 18, 90), END,
                 fill(body), ellipse(0, -75, 150, 150), circle(0, -175, 70), END,
                 fill("#2B2B2B"), circle(-25, -185, 9), circle(25, -185, 9), END,
                 fill(inner), circle(0, -165, 9), END)


def child(shirt="#4A90D9", skin="#F1C27D", hair="#5A3825"):
    return shape(fill(shirt), poly([(-55, -190), (55, -190), (70, -60), (-70, -60)]), END,
                 fill("#2F4F7F"), rect(-55, -62, 45, 60), rect(10, -62, 45, 60), END,
                 fill(skin), circle(0, -240, 55), END,
                 fill(hair), ellipse(0, -280, 120, 50), END,
                 fill("#2B2B2B"), circle(-20, -240, 7), circle(20, -240, 7), END,
                 line(4, "#B5651D"), {"op": "moveTo", "x": -18, "y": -215},
                 {"op": "curveTo", "cx": 0, "cy": -200, "x": 18, "y": -215}, NOLINE)


def tree(x, y, s=1.0, leaf="#3E8E41"):
    return [fill("#7A4E2D"), rect(x - 14 * s, y - 120 * s, 28 * s, 120 * s), END,
            fill(leaf), circle(x, y - 170 * s, 80 * s), circle(x - 55 * s, y - 130 * s, 55 * s),
            circle(x + 55 * s, y - 130 * s, 55 * s), END]


def flower(x, y, color):
    petals = [circle(x + 16 * math.cos(a), y + 16 * math.sin(a), 12) for a in [i * math.pi / 3 for i in range(6)]]
    return [line(5, "#3E8E41"), {"op": "moveTo", "x": x, "y": y}, {"op": "lineTo", "x": x, "y": y + 80}, NOLINE,
            fill(color)] + petals + [END, fill("#FFD23F"), circle(x, y, 10), END]


def cloud(x, y, s=1.0, color="#FFFFFF"):
    return [fill(color, 0.95), circle(x, y, 40 * s), circle(x + 45 * s, y - 15 * s, 50 * s),
            circle(x + 95 * s, y, 40 * s), ellipse(x + 47 * s, y + 15 * s, 170 * s, 50 * s), END]


def moon(x, y, r=70):
    return [fill("#FFF4C2"), circle(x, y, r), END, fill("#F1E3A0"), circle(x - r * 0.3, y - r * 0.2, r * 0.18),
            circle(x + r * 0.25, y + r * 0.3, r * 0.12), END]


def sun(x, y, r=80):
    rays = []
    for i in range(12):
        a = i * math.pi / 6
        rays += poly([(x + (r + 10) * math.cos(a - 0.12), y + (r + 10) * math.sin(a - 0.12)),
                      (x + (r + 45) * math.cos(a), y + (r + 45) * math.sin(a)),
                      (x + (r + 10) * math.cos(a + 0.12), y + (r + 10) * math.sin(a + 0.12))])
    return [fill("#FFC83D")] + rays + [END, fill("#FFD95A"), circle(x, y, r), END]


def waves(y, color="#3A8FD6", light="#6FB7EE"):
    top = [(0, y)] + [(x, y + (18 if (x // 100) % 2 else -18)) for x in range(100, W + 100, 100)] + [(W, H), (0, H)]
    return [fill(color)] + poly(top) + [END, fill(light, 0.6), rect(0, y + 60, W, 16), rect(0, y + 140, W, 12), END]


def hill(color, y):
    """Rolling ground from edge to edge of the page."""
    return [fill(color), {"op": "moveTo", "x": 0, "y": y},
            {"op": "curveTo", "cx": W / 2, "cy": y - 150, "x": W, "y": y},
            {"op": "lineTo", "x": W, "y": H}, {"op": "lineTo", "x": 0, "y": H}, {"op": "lineTo", "x": 0, "y": y}, END]


SCENES = {
    # name: (sky colours, ground drawing)
    "night": (["#1D2B53", "#3B4A8A"], lambda: hill("#2E5E3A", 700)),
    "dusk": (["#FF9E7A", "#FFD3A5"], lambda: hill("#6DAA5A", 710)),
    "day": (["#8FD3FF", "#D8F1FF"], lambda: hill("#7CC36B", 720)),
    "rain": (["#8A9BB0", "#C9D3DE"], lambda: hill("#6E9E5E", 720)),
    "sea": (["#7FD0FF", "#E0F6FF"], lambda: waves(600)),
    "space": (["#0B1030", "#28306A"], lambda: hill("#BFC4CF", 740) + [
        fill("#A5ABB8"), ellipse(400, 820, 120, 40), ellipse(1150, 850, 160, 50), END]),
}


def scene_shapes(kind, props):
    sky, ground = SCENES[kind]
    graphics = [vgrad(sky, W, H), rect(0, 0, W, H), END]
    if kind in ("night", "space"):
        for i, (x, y) in enumerate([(120, 90), (340, 170), (520, 60), (760, 140), (980, 80), (1210, 180), (1450, 100)]):
            graphics += star(x, y, 14 + (i % 3) * 4)
    graphics += ground()
    for p in props:
        if isinstance(p, dict):
            graphics.append(p)
        else:
            graphics += p
    return {"type": "shape", "graphics": split_fills(graphics)}


CHARACTERS = {"owl": owl, "fox": fox, "boat": boat, "frog": frog, "bunny": bunny, "child": child}


def narration_frames(text):
    """Frames (at 24 a second) the hero's entrance holds for: the page's
    narration is played over that sequence, and read-to-me turns the page at
    its end, so it lasts as long as the spoken sentence and a breath more."""
    return max(12, round((len(text.split(" ")) * 0.55 + 1.5) * 24))


def page_library(scene, props, hero, hero_at, friend=None, friend_at=None, text=""):
    """A page: the scene, the hero that pops in and jumps when tapped, and an
    optional friend that wiggles when tapped."""
    hold = narration_frames(text) if text else 12
    # The scene is a clip, as every placed page element is, so the page can place it.
    symbols = {"SceneArt": scene_shapes(scene, props), "HeroArt": CHARACTERS[hero[0]](*hero[1:])}
    symbols["Scene"] = {"type": "clip", "frames": 1, "children": [{"symbol": "SceneArt", "name": "art"}]}
    children = [{"symbol": "Scene", "name": "bg"}]
    symbols["Hero"] = {
        "type": "clip", "frames": hold + 18,
        "labels": [{"name": "in", "frame": 1}, {"name": "inEnd", "frame": hold},
                   {"name": "tap", "frame": hold + 1}, {"name": "tapEnd", "frame": hold + 18}],
        "actions": [{"frame": hold, "do": ["stop"]}, {"frame": hold + 18, "do": ["stop"]}],
        "children": [{"symbol": "HeroArt", "name": "art", "x": 0, "y": 0, "scaleX": 0.6 * HERO, "scaleY": 0.6 * HERO,
                      "tween": True,
                      "keyframes": [{"frame": 8, "scaleX": 1.08 * HERO, "scaleY": 1.08 * HERO, "tween": True},
                                    {"frame": 12, "scaleX": HERO, "scaleY": HERO},
                                    {"frame": hold + 1, "y": 0, "tween": True},
                                    {"frame": hold + 8, "y": -90, "tween": True},
                                    {"frame": hold + 15, "y": 0, "tween": True},
                                    {"frame": hold + 18, "y": 0}]}]}
    children.append({"symbol": "Hero", "name": "hero", "x": hero_at[0], "y": hero_at[1]})
    if friend:
        symbols["FriendArt"] = CHARACTERS[friend[0]](*friend[1:])
        symbols["Friend"] = {
            "type": "clip", "frames": 24,
            "labels": [{"name": "idle", "frame": 1}, {"name": "tap", "frame": 2}, {"name": "tapEnd", "frame": 24}],
            "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 24, "do": ["stop"]}],
            "children": [{"symbol": "FriendArt", "name": "art", "scaleX": FRIEND, "scaleY": FRIEND, "tween": True,
                          "keyframes": [{"frame": 2, "rotation": 0, "tween": True},
                                        {"frame": 8, "rotation": -10, "tween": True},
                                        {"frame": 16, "rotation": 10, "tween": True},
                                        {"frame": 24, "rotation": 0}]}]}
        children.append({"symbol": "Friend", "name": "friend", "x": friend_at[0], "y": friend_at[1]})
    symbols["Page"] = {"type": "clip", "frames": 1, "children": children}
    return {"format": "clip-library", "version": 1, "frameRate": 24, "main": "Page", "symbols": symbols}


def word_file(word):
    return re.sub(r"[^a-z0-9]", "", word.lower()) + ".mp3"


def description(slug, title, pages, sounds_of):
    """The story description: one page per entry, its narration, the hero's
    and friend's taps with their spoken sounds, and the complete file list.
    Word times here are estimates; the build replaces them with the offsets
    of the audio it makes."""
    files, book = [], []
    seen = set()

    def add(name):
        if name not in seen:
            seen.add(name)
            files.append({"file_name": name, "file_size": 0})

    for n, page in enumerate(pages, 1):
        words = page["text"].split(" ")
        add("page%d.clip" % n)
        nar = "p%d_NAR_text" % n
        add(nar + ".mp3")
        for w in words:
            add(word_file(w))
        hero_sound = "p%d_hero_say" % n
        add(hero_sound + ".mp3")
        entry = {
            "id": str(n),
            "assets": "page%d.clip" % n,
            "intro": {"sequences": [{"target": "hero", "sequenceStart": "in", "sequenceEnd": "inEnd"}],
                      "sounds": [{"id": nar, "start": "in"}]},
            "narration": {"sentence": page["text"], "times": ",".join(str(i * 420) for i in range(len(words)))},
            "prompts": [{"target": "hero", "x": page["hero_at"][0], "y": page["hero_at"][1] - 200}],
            "interactiveSequences": [{"trigger": "hero", "sets": [{
                "sequences": [{"target": "hero", "sequenceStart": "tap", "sequenceEnd": "tapEnd"}],
                "sounds": [{"id": hero_sound, "start": "tap"}]}]}],
            "graphics": ["bg#cacheAsBitmap", "hero"],
        }
        if page.get("friend"):
            friend_sound = "p%d_friend_say" % n
            add(friend_sound + ".mp3")
            entry["interactiveSequences"].append({"trigger": "friend", "sets": [{
                "sequences": [{"target": "friend", "sequenceStart": "tap", "sequenceEnd": "tapEnd"}],
                "sounds": [{"id": friend_sound, "start": "tap"}]}]})
            entry["graphics"].append("friend")
        if n == 1:
            entry["pageBack"] = "HIDE"
        if n == len(pages):
            entry["pageForward"] = "end"
        book.append(entry)
        sounds_of[str(n)] = {nar: page["text"], hero_sound: page["hero_says"]}
        if page.get("friend"):
            sounds_of[str(n)]["p%d_friend_say" % n] = page["friend_says"]
    return {"name": slug, "slug": slug, "assetsDir": BASE + "/assets/stories/" + slug, "promptAudio": "yes",
            "textStyle": "Medium", "textAlignment": "CENTERED", "endScreenPageBack": len(pages),
            "readToMeLastPage": str(len(pages)), "pve_version": "4.04.00", "version": "1",
            "audio": [], "files": {"book": files}, "book": book}


# --- the stories -----------------------------------------------------------

STORIES = [
    {"slug": "sleepy-owl", "title": "The Sleepy Owl", "short": "Sleepy Owl", "colour": "1D2B53",
     "byline": "Written by Mara Lind", "categories": ["bedtime", "animal-friends"], "hero": ("owl",), "pages": [
        {"scene": "dusk", "props": [tree(1250, 760, 1.4)], "text": "Ollie the owl woke up as the sun went down.",
         "hero_at": (700, 700), "hero_says": "Hoo hoo! Good evening!"},
        {"scene": "night", "props": [moon(1300, 160)], "text": "He flew over the hills and said hello to the moon.",
         "hero_at": (600, 650), "hero_says": "Hello, moon!"},
        {"scene": "night", "props": [tree(300, 760), tree(1350, 760, 1.2)], "text": "A little bunny could not sleep at all.",
         "hero_at": (600, 700), "hero_says": "What is wrong, little bunny?", "friend": ("bunny",), "friend_at": (1000, 760),
         "friend_says": "I am not sleepy yet."},
        {"scene": "night", "props": [moon(1300, 160), tree(250, 760)], "text": "Ollie sang a soft song until the bunny yawned.",
         "hero_at": (650, 700), "hero_says": "Sleep tight, little friend.", "friend": ("bunny",), "friend_at": (1000, 760),
         "friend_says": "Good night, Ollie."},
     ]},
    {"slug": "moon-picnic", "title": "A Picnic on the Moon", "short": "Moon Picnic", "colour": "28306A",
     "byline": "Written by Theo Marsh", "categories": ["bedtime", "adventures"], "hero": ("child",), "pages": [
        {"scene": "night", "props": [moon(1250, 200, 110)], "text": "Maya packed a basket of cheese for the moon.",
         "hero_at": (600, 720), "hero_says": "The moon looks hungry!"},
        {"scene": "space", "props": [], "text": "Her paper rocket zoomed up past the stars.",
         "hero_at": (800, 700), "hero_says": "Three, two, one, zoom!"},
        {"scene": "space", "props": [], "text": "On the moon she met a friendly frog in a helmet.",
         "hero_at": (550, 730), "hero_says": "Hello there!", "friend": ("frog", "#7FCF6B"), "friend_at": (1050, 760),
         "friend_says": "Ribbit! Welcome to the moon."},
        {"scene": "space", "props": [], "text": "They shared the cheese and watched the Earth glow.",
         "hero_at": (600, 730), "hero_says": "This is the best picnic ever.", "friend": ("frog", "#7FCF6B"),
         "friend_at": (1000, 760), "friend_says": "Yum yum!"},
     ]},
    {"slug": "brave-little-boat", "title": "The Brave Little Boat", "short": "Little Boat", "colour": "3A8FD6",
     "byline": "Written by Ines Okafor", "categories": ["adventures"], "hero": ("boat",), "pages": [
        {"scene": "sea", "props": [sun(1300, 150)], "text": "Bobby was the smallest boat in the harbour.",
         "hero_at": (700, 640), "hero_says": "Toot toot!"},
        {"scene": "sea", "props": cloud(300, 150) + cloud(1000, 120, 1.3), "text": "One day the wind began to blow very hard.",
         "hero_at": (800, 640), "hero_says": "Whoosh! Hold on tight!"},
        {"scene": "rain", "props": cloud(200, 120, 1.5, "#9AA5B1"), "text": "A tired duck needed help to get home.",
         "hero_at": (650, 700), "hero_says": "Climb aboard, duck!"},
        {"scene": "sea", "props": [sun(1300, 150)], "text": "Bobby carried the duck safely back to shore.",
         "hero_at": (750, 640), "hero_says": "We did it!"},
     ]},
    {"slug": "garden-band", "title": "The Garden Band", "short": "Garden Band", "colour": "7CC36B",
     "byline": "Written by Sam Reyes", "categories": ["animal-friends"], "hero": ("frog",), "pages": [
        {"scene": "day", "props": flower(300, 600, "#E4574C") + flower(1300, 620, "#9B59B6"),
         "text": "Freddy the frog found an old drum in the garden.", "hero_at": (700, 760), "hero_says": "Boom boom boom!"},
        {"scene": "day", "props": flower(200, 620, "#F4A236"), "text": "The fox brought a shiny whistle.",
         "hero_at": (550, 760), "hero_says": "Play with me!", "friend": ("fox",), "friend_at": (1050, 760),
         "friend_says": "Tweet tweet!"},
        {"scene": "day", "props": [sun(1350, 140)], "text": "The bunny tapped two sticks together.",
         "hero_at": (550, 760), "hero_says": "What a fine rhythm!", "friend": ("bunny",), "friend_at": (1050, 760),
         "friend_says": "Tap tap tap!"},
        {"scene": "dusk", "props": flower(300, 620, "#E4574C") + flower(1300, 620, "#F4A236"),
         "text": "Everyone danced to the music of the garden band.", "hero_at": (800, 760),
         "hero_says": "Take a bow, everyone!"},
     ]},
    {"slug": "fox-finds-a-hat", "title": "Fox Finds a Hat", "short": "Fox and Hat", "colour": "E8743B",
     "byline": "Written by Mara Lind", "categories": ["animal-friends", "adventures"], "hero": ("fox",), "pages": [
        {"scene": "day", "props": [tree(1300, 760, 1.3)], "text": "Fern the fox found a red hat under a tree.",
         "hero_at": (650, 760), "hero_says": "Whose hat is this?"},
        {"scene": "day", "props": [tree(250, 760)], "text": "It was too big for the frog.",
         "hero_at": (550, 760), "hero_says": "Try it on!", "friend": ("frog",), "friend_at": (1050, 760),
         "friend_says": "It covers my eyes!"},
        {"scene": "dusk", "props": [tree(1350, 760)], "text": "It was too small for the bunny.",
         "hero_at": (550, 760), "hero_says": "How about you?", "friend": ("bunny",), "friend_at": (1000, 760),
         "friend_says": "My ears do not fit!"},
        {"scene": "dusk", "props": [sun(1300, 180)], "text": "So Fern wore the hat and it was just right.",
         "hero_at": (800, 760), "hero_says": "A perfect fit!"},
     ]},
    {"slug": "rainy-day-puddles", "title": "Rainy Day Puddles", "short": "Puddles", "colour": "8A9BB0",
     "byline": "Written by Theo Marsh", "categories": ["adventures"], "hero": ("child", "#E4574C"), "pages": [
        {"scene": "rain", "props": cloud(250, 120, 1.4, "#9AA5B1") + cloud(1000, 100, 1.6, "#9AA5B1"),
         "text": "Leo looked out at the grey and rainy day.", "hero_at": (700, 760), "hero_says": "Rain, rain, rain!"},
        {"scene": "rain", "props": [fill("#5C8FC2"), ellipse(900, 800, 420, 60), END],
         "text": "He put on his boots and found a puddle.", "hero_at": (650, 760), "hero_says": "Splash!"},
        {"scene": "rain", "props": [fill("#5C8FC2"), ellipse(900, 800, 420, 60), END],
         "text": "A frog hopped in the puddle too.", "hero_at": (550, 760), "hero_says": "Hello, froggy!",
         "friend": ("frog",), "friend_at": (1050, 800), "friend_says": "Ribbit, splash!"},
        {"scene": "day", "props": [sun(1300, 150)], "text": "Then the sun came out and made a rainbow.",
         "hero_at": (700, 760), "hero_says": "Look at all the colours!"},
     ]},
    {"slug": "counting-stars", "title": "Counting Stars", "short": "Counting Stars", "colour": "0B1030",
     "byline": "Written by Ines Okafor", "categories": ["bedtime"], "hero": ("owl", "#6D5A8C", "#E6DAF2"),
     "modes": ["0", "1", "2"], "pages": [
        {"scene": "night", "props": [], "text": "One star twinkled above the sleepy town.",
         "hero_at": (700, 700), "hero_says": "One!"},
        {"scene": "night", "props": [moon(1300, 170)], "text": "Two stars winked at the silver moon.",
         "hero_at": (650, 700), "hero_says": "Two!"},
        {"scene": "night", "props": [tree(1300, 760)], "text": "Three stars danced over the tall trees.",
         "hero_at": (650, 700), "hero_says": "Three!"},
        {"scene": "night", "props": [moon(1300, 170)], "text": "Now close your eyes and dream of stars.",
         "hero_at": (700, 700), "hero_says": "Good night, everyone."},
     ]},
]

# Short stories of four pages each, so that the tiny-tales shelf holds more
# stories than two spreads show and paging is real.
TINY = [
    ("little-star", "The Little Star", "Little Star", "1D2B53", ("owl", "#6D5A8C", "#E6DAF2"), "night", "space",
     "A little star fell into the garden.", "The owl flew it home to the sky.", "Up you go!", "Twinkle twinkle!"),
    ("bunny-hops", "Bunny Hops", "Bunny Hops", "7CC36B", ("bunny",), "day", "day",
     "Bella the bunny hopped over a log.", "Then she hopped over a rainbow.", "Hop hop!", "Wheee!"),
    ("frog-and-log", "Frog on a Log", "Frog on a Log", "5FB85A", ("frog",), "day", "rain",
     "Freddy sat on a log in the sun.", "A raindrop tickled his nose.", "Nice and warm!", "Achoo!"),
    ("fox-in-socks", "Fox in Socks", "Fox in Socks", "E8743B", ("fox",), "dusk", "day",
     "Fern found two socks, one red and one blue.", "She wore them both and danced.", "Which one first?", "Dance with me!"),
    ("boat-race", "The Boat Race", "Boat Race", "3A8FD6", ("boat", "#F4A236"), "sea", "sea",
     "Two little boats raced to the lighthouse.", "They both won and had a party.", "Ready, set, go!", "Hooray!"),
    ("owl-school", "Owl School", "Owl School", "6A3FA0", ("owl",), "dusk", "night",
     "Ollie went to night school.", "He learned to count the stars.", "Good evening, class!", "One, two, three!"),
    ("puddle-jump", "Puddle Jump", "Puddle Jump", "8A9BB0", ("child", "#F4A236"), "rain", "rain",
     "Mia found the biggest puddle.", "She jumped in with a giant splash!", "Here I go!", "Splash!"),
    ("moon-kite", "The Moon Kite", "Moon Kite", "28306A", ("child", "#9B59B6"), "dusk", "night",
     "Sam flew a kite up high.", "It flew so high it met the moon.", "Higher!", "Hello, moon!"),
    ("snail-mail", "Snail Mail", "Snail Mail", "A0785A", ("frog", "#9BCB6B"), "day", "dusk",
     "The frog sent a letter by snail.", "It arrived next summer!", "Take this, please.", "At last!"),
    ("sunny-picnic", "Sunny Picnic", "Sunny Picnic", "FFB347", ("bunny", "#FFF3E0", "#F7B6C2"), "day", "day",
     "The bunny packed carrots for a picnic.", "All her friends came to share.", "Yum!", "Come and eat!"),
    ("sleepy-boat", "The Sleepy Boat", "Sleepy Boat", "1D2B53", ("boat", "#6FB7EE"), "sea", "night",
     "The little boat was tired of sailing.", "The waves rocked it to sleep.", "Yawn!", "Good night, sea."),
    ("drum-parade", "Drum Parade", "Drum Parade", "E4574C", ("frog", "#5FB85A"), "day", "dusk",
     "Freddy led a parade with his drum.", "Everyone marched and sang along.", "Boom, boom!", "March with me!"),
]

# The shelves each short story is on besides tiny-tales.
TINY_SHELVES = {"little-star": ["bedtime"], "owl-school": ["bedtime"], "sleepy-boat": ["bedtime", "adventures"],
                "boat-race": ["adventures"], "bunny-hops": ["animal-friends", "outdoors"], "frog-and-log": ["outdoors"],
                "puddle-jump": ["outdoors"], "moon-kite": ["outdoors", "adventures"], "sunny-picnic": ["outdoors"],
                "drum-parade": ["music-time"], "fox-in-socks": ["music-time", "animal-friends"],
                "snail-mail": ["animal-friends"]}

SCENE_PROPS = {"night": lambda: [moon(1300, 160)], "space": lambda: [], "day": lambda: [sun(1320, 150)] + tree(250, 760),
               "dusk": lambda: tree(1300, 760, 1.2), "rain": lambda: cloud(250, 120, 1.4, "#9AA5B1"),
               "sea": lambda: cloud(300, 150) + [sun(1300, 150)]}

for slug, title, short, colour, hero, scene1, scene2, text1, text2, says1, says2 in TINY:
    STORIES.append({"slug": slug, "title": title, "short": short, "colour": colour, "byline": "A Pivvora tiny tale",
                    "categories": ["tiny-tales"] + TINY_SHELVES.get(slug, []), "hero": hero,
                    "modes": ["0", "1", "2"] if len(STORIES) % 2 else ["0", "2"], "pages": [
                        {"scene": scene1, "props": SCENE_PROPS[scene1](), "text": text1,
                         "hero_at": (700, 640 if hero[0] == "boat" else 740), "hero_says": says1},
                        {"scene": scene2, "props": SCENE_PROPS[scene2](), "text": text2,
                         "hero_at": (800, 640 if hero[0] == "boat" else 740), "hero_says": says2},
                        # Every tale ends the same gentle way: a friend, then good night.
                        {"scene": scene2, "props": SCENE_PROPS[scene2](), "text": "A friend came along to share the fun.",
                         "hero_at": (560, 640 if hero[0] == "boat" else 740), "hero_says": "Hello, friend!",
                         "friend": ("bunny",) if hero[0] != "bunny" else ("frog",), "friend_at": (1050, 760),
                         "friend_says": "Can I play too?"},
                        {"scene": "night", "props": SCENE_PROPS["night"](), "text": "What a happy day. The end!",
                         "hero_at": (800, 640 if hero[0] == "boat" else 740), "hero_says": "Good night!"}]})

for s in STORIES:
    if s["slug"] in ("garden-band",):
        s["categories"].append("music-time")
    if s["slug"] in ("rainy-day-puddles",):
        s["categories"].append("outdoors")
    if s["slug"] in ("sleepy-owl", "fox-finds-a-hat", "counting-stars", "garden-band"):
        s["categories"].append("tiny-tales")

def add_own_stories():
    """Stories whose pages are made by a module of their own."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import garden_games
    STORIES.append(dict(garden_games.STORY, write_story=garden_games.write_story))
    import ferns_picnic
    STORIES.append(dict(ferns_picnic.STORY, write_story=ferns_picnic.write_story))
    import troubled_stories
    STORIES.extend(troubled_stories.STORIES)
    import sing_along
    STORIES.extend(sing_along.STORIES)


VIDEO = {"slug": "sea-song", "title": "The Sea Song", "short": "Sea Song", "colour": "3A8FD6",
         "byline": "Sung by the Pivvora friends", "categories": ["adventures", "bedtime", "music-time"]}

CATEGORIES = [
    {"slug": "animal-friends", "title": "Animal Friends", "short_title": "Animals", "colour": "E8743B",
     "type": "interests", "icon": "fox"},
    {"slug": "bedtime", "title": "Bedtime Stories", "short_title": "Bedtime", "colour": "3B4A8A",
     "type": "interests", "icon": "moon"},
    {"slug": "adventures", "title": "Big Adventures", "short_title": "Adventures", "colour": "3A8FD6",
     "type": "interests", "icon": "boat"},
    {"slug": "tiny-tales", "title": "Tiny Tales", "short_title": "Tiny Tales", "colour": "E4574C",
     "type": "interests", "icon": "star"},
    {"slug": "music-time", "title": "Music Time", "short_title": "Music", "colour": "9B59B6",
     "type": "interests", "icon": "note"},
    {"slug": "outdoors", "title": "Out and About", "short_title": "Outdoors", "colour": "5FB85A",
     "type": "interests", "icon": "sun"},
]

# Each shelf's page picture: a scene in the shelf's mood.
SHELF_SCENES = {"animal-friends": ("day", lambda: tree(150, 900) + tree(1450, 900, 1.2) + cloud(600, 120)),
                "bedtime": ("night", lambda: [moon(1380, 150)]),
                "adventures": ("sea", lambda: cloud(200, 140) + cloud(1100, 110, 1.2)),
                "tiny-tales": ("dusk", lambda: tree(150, 900, 1.1) + tree(1460, 900)),
                "music-time": ("day", lambda: flower(120, 760, "#E4574C") + flower(1480, 760, "#9B59B6") + cloud(700, 110)),
                "outdoors": ("rain", lambda: cloud(250, 120, 1.3, "#9AA5B1") + cloud(1150, 100, 1.5, "#9AA5B1"))}
# Story titles on each shelf, in a colour that reads on its cards.
SHELF_TEXT = {"animal-friends": "8C4A1E", "bedtime": "2B2F6B", "adventures": "1F5C94", "tiny-tales": "B83E36",
              "music-time": "6A3FA0", "outdoors": "2F6B2A"}

# The character bar's friends, in bar order: the drawing, its colours, the
# colour of the name tag, and the stories each one opens (one story opens
# that story's screen at once).
CHARACTER_BAR = [
    {"slug": "ollie-owl", "title": "Ollie the Owl", "short_title": "Ollie", "icon": ("owl",), "tag": "#8C6239",
     "stories": ["sleepy-owl", "counting-stars"]},
    {"slug": "fern-fox", "title": "Fern the Fox", "short_title": "Fern", "icon": ("fox",), "tag": "#E8743B",
     "stories": ["fox-finds-a-hat", "garden-band"]},
    {"slug": "freddie-frog", "title": "Freddie the Frog", "short_title": "Freddie", "icon": ("frog",), "tag": "#3E8E41",
     "stories": ["rainy-day-puddles"]},
    {"slug": "bella-bunny", "title": "Bella the Bunny", "short_title": "Bella", "icon": ("bunny",), "tag": "#E86A92",
     "stories": ["garden-band", "moon-picnic"]},
    {"slug": "captain-boat", "title": "Captain Boat", "short_title": "Captain", "icon": ("boat",), "tag": "#3A8FD6",
     "stories": ["brave-little-boat", "sea-song"]},
    {"slug": "milo", "title": "Milo", "short_title": "Milo", "icon": ("child",), "tag": "#4A90D9",
     "stories": ["moon-picnic", "counting-stars"]},
    {"slug": "luna-owl", "title": "Luna the Owl", "short_title": "Luna", "icon": ("owl", "#6A5ACD", "#E6E0FF"),
     "tag": "#6A3FA0", "stories": ["sleepy-owl", "moon-picnic"]},
    {"slug": "rosie-fox", "title": "Rosie the Fox", "short_title": "Rosie", "icon": ("fox", "#C0392B", "#FFE8E0"),
     "tag": "#C0392B", "stories": ["fox-finds-a-hat", "brave-little-boat"]},
]

# The billboard's promotions: stories, a shelf, the video story and a short
# film of its own, each with a picture of its own in the board's 4:3 shape.
PROMOS = [
    {"slug": "sleepy-owl", "type": "story", "scene": "night", "hero": ("owl",), "title": "The Sleepy Owl"},
    {"slug": "adventures", "type": "category", "scene": "sea", "hero": ("boat",), "title": "Big Adventures"},
    {"slug": "sea-song", "type": "story", "scene": "sea", "hero": ("boat", "#F4A236"), "title": "Sing the Sea Song!"},
    {"slug": "garden-band", "type": "story", "scene": "day", "hero": ("frog",), "title": "The Garden Band"},
    {"slug": "bedtime", "type": "category", "scene": "dusk", "hero": ("bunny",), "title": "Bedtime Stories"},
    {"slug": "meet-the-friends", "type": "video", "scene": "day", "hero": ("frog",), "title": "Meet the Friends!"},
]
# The film promotion's length: the friends wave hello, then it ends.
PROMO_FILM_SECONDS = 4


def promo_film_library(p, seconds):
    """A film promotion: four friends hop in a row on a sunny meadow under
    the promotion's title."""
    frames = seconds * 24
    symbols = {"Sky": scene_shapes("day", [sun(1320, 150)] + cloud(200, 150)),
               "Title": {"type": "text", "text": p["title"], "font": "Comic Neue", "size": 96, "bold": True,
                         "color": "#FFFFFF", "align": "center", "width": 1500, "height": 140}}
    children = [{"symbol": "Sky"}]
    for i, (name, x) in enumerate((("owl", 320), ("fox", 640), ("frog", 960), ("bunny", 1280))):
        symbols[name.title()] = CHARACTERS[name]()
        # Each friend hops in turn, a quarter of a second after the one before.
        keys = [{"frame": f, "y": 760 - (60 if ((f - 6 * i) // 12) % 2 else 0), "tween": True}
                for f in range(max(2, 6 * i), frames, 12)] + [{"frame": frames, "y": 760}]
        children.append({"symbol": name.title(), "x": x, "y": 760, "scaleX": 0.9, "scaleY": 0.9, "tween": True,
                         "keyframes": keys})
    children.append({"symbol": "Title", "x": 50, "y": 60})
    return {"format": "clip-library", "version": 1, "frameRate": 24, "main": "Film", "symbols": dict(
        symbols, Film={"type": "clip", "frames": frames, "children": children})}


def navbar_library(c):
    """A friend of the character bar in a 130 x 140 box (top-left origin):
    the drawing over a name tag. Its segments: "in" (2-11) pops it in from
    the left, "in_back" (12-21) from the right, "out" (22-29) hops it away to
    the right, "out_back" (30-37) to the left; each stops at its end label."""
    cx, feet, size = 65, 108, 0.4
    rest = {"x": cx, "y": 0, "scaleX": 1, "scaleY": 1, "alpha": 1}
    def key(frame, dx=0, dy=0, scale=1.0, alpha=1.0, tween=True):
        k = {"frame": frame, "x": cx + dx, "y": dy, "scaleX": scale, "scaleY": scale, "alpha": alpha}
        if tween:
            k["tween"] = True
        return k
    keys = [key(1, tween=False),
            key(2, -70, 0, 0.1, 0), key(7, 0, -14, 1.12), key(11, tween=False),
            key(12, 70, 0, 0.1, 0), key(17, 0, -14, 1.12), key(21, tween=False),
            key(22), key(25, 30, -26, 1.05), key(29, 70, 0, 0.1, 0, tween=False),
            key(30), key(33, -30, -26, 1.05), key(37, -70, 0, 0.1, 0, tween=False)]
    figure = {"symbol": "Figure", "name": "figure", "tween": True, "keyframes": keys[1:]}
    figure.update(rest)
    labels = [("idle", 1), ("in", 2), ("animFinished_in", 11), ("in_back", 12), ("animFinished_in_back", 21),
              ("out", 22), ("animFinished_out", 29), ("out_back", 30), ("animFinished_out_back", 37)]
    return {"format": "clip-library", "version": 1, "frameRate": 24, "main": "Icon", "symbols": {
        "Art": CHARACTERS[c["icon"][0]](*c["icon"][1:]),
        "Shadow": shape(fill("#000000", 0.18), ellipse(0, 0, 90, 16), END),
        "Tag": shape(fill("#000000", 0.2), rrect(-52, 3, 104, 30, 15), END,
                     line(3, "#FFFFFF"), fill(c["tag"]), rrect(-52, 0, 104, 30, 15), END, NOLINE),
        "Name": {"type": "text", "text": c["short_title"], "font": "Comic Neue", "size": 19, "bold": True,
                 "color": "#FFFFFF", "align": "center", "width": 104, "height": 28},
        "Figure": {"type": "sprite", "children": [
            {"symbol": "Shadow", "x": 0, "y": feet},
            {"symbol": "Art", "name": "art", "x": 0, "y": feet, "scaleX": size, "scaleY": size},
            {"symbol": "Tag", "x": 0, "y": feet + 2},
            {"symbol": "Name", "x": -52, "y": feet + 3}]},
        "Icon": {"type": "clip", "frames": 37, "labels": [{"name": n, "frame": f} for n, f in labels],
                 "actions": [{"frame": f, "do": ["stop"]} for f in (1, 11, 21, 29, 37)],
                 "children": [figure]}}}


def curtain_panel(sign):
    """One velvet curtain, 175 wide, hanging from its outer edge (x = 0)."""
    w, h = 175, 270
    x0 = 0 if sign > 0 else -w
    folds = []
    for i in range(5):
        fx = x0 + 8 + i * 34
        folds += [fill("#FFFFFF", 0.10), rect(fx, 0, 12, h), END, fill("#000000", 0.12), rect(fx + 20, 0, 8, h), END]
    return shape(fill("#C62F4A"), rect(x0, 0, w, h), END, *folds,
                 fill("#FFD23F"), rect(x0, h - 14, w, 14), END,
                 fill("#F4A236"), *[circle(x0 + 10 + 22 * i, h + 2, 7) for i in range(8)], END)


def billboard_library():
    """The promotion board: a purple board with marquee lights, the picture
    (320 x 240) behind red curtains, its title and the dots below. The board
    pops in ("popup-right" 2-10, "popup-left" 12-20, "popped-up" 22); the
    curtains open (1-12), close (14-24) and rest closed (26)."""
    def grow(first, rot):
        return [{"frame": first, "scaleX": 0.25, "scaleY": 0.25, "rotation": rot, "alpha": 0.4, "tween": True},
                {"frame": first + 5, "scaleX": 1.08, "scaleY": 1.08, "rotation": -rot / 4, "alpha": 1, "tween": True},
                {"frame": first + 8, "scaleX": 1, "scaleY": 1, "rotation": 0, "alpha": 1}]
    popping = {"scaleX": 0.25, "scaleY": 0.25, "alpha": 0, "tween": True,
               "keyframes": grow(2, 10) + grow(12, -10) + [{"frame": 22, "scaleX": 1, "scaleY": 1, "alpha": 1}]}
    def curtain(sign):
        grow_open = [{"frame": 1, "scaleX": 1, "tween": True}, {"frame": 12, "scaleX": 0.16},
                     {"frame": 14, "scaleX": 0.16, "tween": True}, {"frame": 24, "scaleX": 1}]
        p = {"symbol": "CurtainL" if sign > 0 else "CurtainR", "x": -175 if sign > 0 else 175, "y": -140,
             "scaleX": 1, "tween": True, "keyframes": grow_open[1:]}
        return p
    return {"format": "clip-library", "version": 1, "frameRate": 24, "main": "Billboard", "symbols": {
        "Board": shape(fill("#000000", 0.22), rrect(-226, -172, 460, 400, 60), END,
                       fill("#6A3FA0"), rrect(-230, -180, 460, 400, 60), END,
                       line(10, "#FFD23F"), rrect(-230, -180, 460, 400, 60), NOLINE,
                       fill("#4B2A7B"), rrect(-172, -137, 344, 264, 20), END,
                       fill("#FFF3C4"), *[circle(x, y, 7) for x, y in
                                           [(-200 + 40 * i, -160) for i in range(11)] +
                                           [(-200 + 40 * i, 205) for i in range(11)]], END),
        "Sparkle": shape(star(0, 0, 20, "#FFE27A")),
        "Empty": {"type": "sprite", "children": []},
        "PromoMC": {"type": "sprite", "children": [{"symbol": "Empty", "name": "container", "scaleX": 1, "scaleY": 1}]},
        "Title": {"type": "text", "text": "", "font": "Comic Neue", "size": 30, "bold": True, "color": "#FFFFFF",
                  "align": "center", "width": 420, "height": 42},
        "CurtainL": curtain_panel(1),
        "CurtainR": curtain_panel(-1),
        "Valance": shape(fill("#A3233A"), rrect(-182, -150, 364, 30, 14), END,
                         fill("#FFD23F"), rect(-182, -126, 364, 6), END),
        "Curtains": {"type": "clip", "frames": 27,
                     "labels": [{"name": "open", "frame": 1}, {"name": "open-done", "frame": 12},
                                {"name": "close", "frame": 14}, {"name": "close-done", "frame": 24},
                                {"name": "closed", "frame": 26}],
                     "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 13, "do": ["stop"]},
                                 {"frame": 27, "do": ["stop"]}],
                     "children": [curtain(1), curtain(-1), {"symbol": "Valance"}]},
        "Billboard": {"type": "clip", "frames": 22,
                      "labels": [{"name": "popup-right", "frame": 2}, {"name": "popup-right-done", "frame": 10},
                                 {"name": "popup-left", "frame": 12}, {"name": "popup-left-done", "frame": 20},
                                 {"name": "popped-up", "frame": 22}],
                      "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 22, "do": ["stop"]}],
                      "children": [
                          dict({"symbol": "Board", "name": "back"}, **popping),
                          {"symbol": "PromoMC", "name": "promo", "x": -160, "y": -130, "scaleX": 1.6, "scaleY": 1.6},
                          dict({"symbol": "Curtains", "name": "curtains"}, **popping),
                          {"symbol": "Title", "name": "title", "x": -210, "y": 128},
                          {"symbol": "Empty", "name": "piContainer", "x": 5, "y": 193},
                          dict({"symbol": "Sparkle", "x": -205, "y": -150}, **popping),
                          dict({"symbol": "Sparkle", "x": 210, "y": 180}, **popping)]}}}


def promo_library(p):
    """A promotion's picture, 400 x 300: its scene and its hero."""
    return {"format": "clip-library", "version": 1, "frameRate": 24, "main": "Page", "symbols": {
        "Sky": scene_shapes(p["scene"], []),
        "Hero": CHARACTERS[p["hero"][0]](*p["hero"][1:]),
        # The board writes the short title under the picture; the picture keeps to the scene.
        "Page": {"type": "sprite", "children": [
            {"symbol": "Sky", "scaleX": 0.25, "scaleY": 1 / 3},
            {"symbol": "Hero", "x": 200, "y": 280, "scaleX": 0.9, "scaleY": 0.9}]}}}


# Stories whose title page reads their title out (the build speaks it).
TITLE_VOICES = {"sleepy-owl", "moon-picnic", "brave-little-boat", "garden-band", "fox-finds-a-hat",
                "rainy-day-puddles", "counting-stars", "garden-games", "sea-song"}


def record(s, story_type):
    slug = s["slug"]
    out = {
        "slug": slug, "status": "active", "title": s["title"], "short_title": s["short"],
        "thumbnail": MEDIA + "/covers/" + slug + ".png", "storyIcon": MEDIA + "/covers/" + slug + ".png",
        "story_type": story_type,
        "modes": s.get("modes", ["0", "2"] if story_type == "interactive-story" else ["0"]),
        "loadingScreenBGColor": s["colour"], "byline": s["byline"], "licensedProperty": "internal",
        "pve_version": "4.04.00", "version": 1, "keep_if_saved": 1, "block_from_schools": 0,
        "categories": s["categories"],
        "titleScreenBGImage": {"url": MEDIA + "/covers/" + slug + "-title.png", "file_size": 0},
        "moreInfo": {"storyDescription": "A sample story of the Pivvora library.", "photoCredits": "",
                     "credits": [s["byline"]], "cast": []},
    }
    if slug in TITLE_VOICES:  # after the title picture, before the information
        more = out.pop("moreInfo")
        out["storyTitleAudio"] = {"url": MEDIA + "/titles/" + slug + ".mp3", "file_size": 0}
        out["moreInfo"] = more
    return out


def note_art():
    return shape(fill("#2B2B2B"), ellipse(-45, -40, 70, 50), ellipse(45, -60, 70, 50), END,
                 fill("#2B2B2B"), rect(-18, -220, 14, 180), rect(72, -240, 14, 180), END,
                 fill("#2B2B2B"), poly([(-18, -220), (86, -240), (86, -200), (-18, -180)]), END)


def icon_library(kind, colour):
    """A shelf's icon in a 300 x 265 box (top-left origin): a disc with the
    shelf's picture. Frames: 1 holds it small and still as it loads,
    "popup-left" (2-11) grows it in from the left, "popup-right" (12-21)
    swings it in from the right, "idle" (22) to "loop:idle" (69) bobs it
    gently once; the book's animation player then sends it back to "idle",
    stopped, so a shelf at rest draws nothing. No pop-up starts on the
    stopping frame: a play from there would stop at once, the icon left tiny."""
    art = {"owl": lambda: owl(), "fox": lambda: fox(), "boat": lambda: boat(),
           "moon": lambda: shape(moon(0, -90, 80), star(90, -170, 22), star(-100, -150, 16)),
           "star": lambda: shape(star(0, -120, 110, "#FFD23F"), star(-110, -210, 26), star(105, -40, 20)),
           "note": note_art,
           "sun": lambda: shape(sun(0, -120, 70), cloud(-40, -40, 0.8))}[kind]()
    cx, cy = 150, 118
    rest = {"scaleX": 0.2, "scaleY": 0.2, "rotation": -18}
    pop_left = [dict(rest, frame=2, tween=True),
                {"frame": 7, "scaleX": 1.12, "scaleY": 1.12, "rotation": 4, "tween": True},
                {"frame": 11, "scaleX": 1, "scaleY": 1, "rotation": 0}]
    pop_right = [{"frame": 12, "scaleX": 1, "scaleY": 1, "rotation": 12, "tween": True},
                 {"frame": 16, "scaleX": 1.1, "scaleY": 1.1, "rotation": -5, "tween": True},
                 {"frame": 21, "scaleX": 1, "scaleY": 1, "rotation": 0}]
    idle = [{"frame": 22, "scaleX": 1, "scaleY": 1, "rotation": 0, "tween": True},
            {"frame": 45, "scaleX": 1.04, "scaleY": 0.97, "rotation": 0, "tween": True},
            {"frame": 69, "scaleX": 1, "scaleY": 1, "rotation": 0}]
    disc = {"symbol": "Face", "name": "face", "x": cx, "y": cy, "keyframes": pop_left + pop_right + idle}
    disc.update(rest)
    return {"format": "clip-library", "version": 1, "frameRate": 24, "main": "Icon", "symbols": {
        "Disc": shape(fill("#000000", 0.18), circle(4, 8, 108), END,
                      fill(colour), circle(0, 0, 105), END, fill("#FFFFFF", 0.22), ellipse(-30, -55, 110, 50), END,
                      line(8, "#FFFFFF"), circle(0, 0, 105), NOLINE),
        "Art": art,
        # The picture bobs once as the icon comes in and rests after.
        "Bob": {"type": "clip", "frames": 24, "actions": [{"frame": 24, "do": ["stop"]}], "children": [
            {"symbol": "Art", "name": "art", "scaleX": 0.5, "scaleY": 0.5, "y": 72, "tween": True,
             "keyframes": [{"frame": 12, "y": 64, "tween": True}, {"frame": 24, "y": 72}]}]},
        "Face": {"type": "sprite", "children": [{"symbol": "Disc", "name": "disc"}, {"symbol": "Bob", "name": "bob"}]},
        "Icon": {"type": "clip", "frames": 69,
                 "labels": [{"name": "popup-left", "frame": 2}, {"name": "popup-right", "frame": 12},
                            {"name": "idle", "frame": 22}, {"name": "loop:idle", "frame": 69}],
                 # The idle part ends back on "idle", stopped, as the animation
                 # player leaves it, so the icon never runs on into its first
                 # frame, nor keeps the book awake.
                 "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 69, "do": ["gotoAndStop:idle"]}],
                 "children": [disc]}}}


def below_the_title(props, band=350, shift=170):
    """A cover's props with those up in the sky (a sun, the moon, clouds)
    moved down out of the title's band, so no title runs under them."""
    def moved(cmd):
        return {k: v + shift if k in ("y", "cy") else v for k, v in cmd.items()}

    def in_sky(cmds):
        ys = [c["y"] for c in cmds if "y" in c]
        return bool(ys) and max(ys) < band

    out = []
    for p in props:
        if isinstance(p, dict):
            out.append(moved(p) if in_sky([p]) else p)
        else:
            out.append([moved(c) for c in p] if in_sky(p) else p)
    return out


def cover_library(s, scene, hero, props):
    lib = page_library(scene, below_the_title(props), hero, (800, 760))
    # A cover shows the hero as it rests, not as its entrance starts.
    lib["symbols"]["Page"]["children"][1] = {"symbol": "HeroArt", "name": "hero", "x": 800, "y": 760,
                                             "scaleX": HERO, "scaleY": HERO}
    lib["symbols"]["Title"] = {"type": "text", "text": s["title"], "font": "Comic Neue", "size": 96, "bold": True,
                               "color": "#FFFFFF", "align": "center", "width": 1500, "height": 140}
    lib["symbols"]["Page"]["children"].append({"symbol": "Title", "name": "title", "x": 50, "y": 60})
    # The title page's backdrop: the scene alone, since the page sets its own
    # cover, title and buttons over it.
    lib["symbols"]["TitleBackground"] = {"type": "clip", "frames": 1, "children": [{"symbol": "Scene", "name": "bg"}]}
    return lib



def dialog_copy():
    """The words of every built-in dialog, as the copy document's "MODAL_IDS": per dialog id a row whose
    first two places (type, frame) are left to the app, then title, texts, labels, buttons, menu groups
    and the custom object, merged over the app's own row."""
    def row(title, texts=(), buttons=(), menus=None, custom=None):
        # The cancel buttons are white, so their words take the outline's colour.
        def button(b):
            return {"text": b, "text_color": "6A3FA0"} if b in ("Cancel", "Keep it", "Keep them") else {"text": b}
        r = [None, None, title, list(texts), [], [button(b) for b in buttons]]
        if menus is not None or custom is not None:
            r.append([[{"text": m} for m in group] for group in menus] if menus is not None else None)
        if custom is not None:
            r.append(custom)
        return r

    def entries(*items):
        return {"infoLst": [{"label": label, "prompt": prompt} for label, prompt in items]}

    account_form = entries(("E-mail", "you@example.com"), ("E-mail again", "you@example.com"),
                           ("Password", "6 letters or more"))
    ok = ["OK"]
    rows = {
        "OB_WELCOME_LANDING_ID": row("Welcome to Pivvora!", ["Stories that read aloud, just for you."]),
        "OB_WELCOME_ID": row("Welcome to Pivvora!", ["Your bookshelf is ready. Let's read!"], ["Let's go!"]),
        "OB_TAG_LINE_OVERLAY_ID": row("Pivvora", ["Picture books that read aloud"]),
        "OB_COMPLETE_TEMPLATE_ID": row("Make your free account", ["Keep your stories on every device."],
                                       ["Create account", "Use Facebook"], custom=account_form),
        "OB_COMPLETE_ED_TEMPLATE_ID": row("Make your classroom account", ["Bring the whole class along."],
                                          ["Create account"], custom=account_form),
        "SIGNIN_SUBSCRIBER_ANONYMOUS_ID": row("Grown-ups' corner", [
            "You are reading as a guest.", "Make a free account to keep your stories on every device."],
            ["Finish setting up", "My account", "Saved stories"]),
        "SIGNIN_SUBSCRIBER_ACTIVE_ID": row("Grown-ups' corner", [
            "Signed in as #handle#", "Thank you for reading with us!", "Version #display_version_num#"],
            ["My account", "Saved stories", "Reading report"]),
        "SIGNIN_SUBSCRIBER_EDUCATOR_ACTIVE_ID": row("Grown-ups' corner", [
            "Signed in as #handle#", "Thank you for reading with your class!", "Version #display_version_num#"],
            ["My account", "Saved stories", "Classroom report"]),
        "SIGNIN_TEACHER_ACTIVE_ID": row("Teachers' corner", [
            "Signed in as #handle#", "Thank you for reading with your class!", "Version #display_version_num#"],
            ["Classroom account", "Saved stories", "Classroom report"]),
        "MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_ID": row("My account", [], ["Account settings"]),
        "MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_WEB_ID": row("My account", [], ["Account settings"]),
        "MANAGE_ACCOUNT_SUBSCRIBER_ANONYMOUS_ID": row("My account", [], ["Finish setting up", "Account settings"]),
        "MANAGE_ACCOUNT_TEACHER_ACTIVE_ID": row("Classroom account", [], ["Account settings"]),
        "MANAGE_ACCOUNT_STUDENT_ACTIVE_ID": row("My account", [], ["Sign in"]),
        "SIGN_IN_ID": row("Sign in", ["Welcome back! Sign in to find your stories."],
                          ["Sign in", "Use Facebook", "Forgot your password?"],
                          custom=entries(("E-mail or user name", "you@example.com"), ("Password", "Your password"))),
        "FORGOT_PASSWORD_ID": row("Forgot your password?", ["We will send you a link to make a new one."],
                                  ["Cancel", "Send"]),
        "PARENTAL_AGE_GATE_ID": row("Grown-ups only", ["Please type the year you were born."], ["Cancel", "OK"],
                                    custom=entries(("", "YYYY"))),
        "PARENTAL_GATE_NUMPAD_ID": row("Grown-ups only", [
            "Ask a grown-up to help you.", "Tap the numbers #PG_ITEM_0#, #PG_ITEM_1# and #PG_ITEM_2#."]),
        "HELP_FAQ_ID": row("Help", [], ["More help"]),
        "TERMS_ID": row("Terms of use"),
        "PRIVACY_ID": row("Privacy"),
        "ABOUT_ID": row("About Pivvora", [], ["Contact us", "Keep in touch"]),
        "CONTACT_ID": row("Contact us", ["Who would you like to write to?"], menus=[
            ["Sales", "Billing", "Help with the app", "Say hello", "Press", "Partners", "Jobs"]]),
        "KEEP_IN_TOUCH_ID": row("Keep in touch", ["Come and say hello!"], menus=[
            ["Facebook", "Twitter", "Google+", "Instagram", "YouTube", "Pinterest", "Our web site"]]),
        "MANAGE_STORIES_ID": row("Saved stories", ["Stories saved on this device: #saved_story_count#"], ["Remove all"],
                                 custom={"bttnInfo": {"text": "Remove"}}),
        "REMOVE_STORY_ID": row("Remove this story?", [
            "#story_name# will be removed from this device. You can save it again any time."], ["Keep it", "Remove"]),
        "REMOVE_ALL_STORIES_ID": row("Remove all stories?", [
            "Every saved story will be removed from this device."], ["Keep them", "Remove all"]),
        "NO_STORIES_SAVED_ID": row("No saved stories yet", ["Save a story to read it without a connection."], ok),
        "FACEBOOK_LOGIN_FAILED_ID": row("Facebook sign-in failed", ["Please try again, or sign in with your e-mail."], ok),
        "FACEBOOK_LOGIN_FAILED_EMAIL_ID": row("We need your e-mail", [
            "Please let Pivvora see your e-mail address on Facebook, or sign in with your e-mail."], ok),
        "FACEBOOK_FAILED_GEN_ID": row("Facebook is not answering", ["Please try again in a little while."], ok),
        "FACEBOOK_LOGIN_FAILED_NOACCOUNT_ID": row("No account yet", [
            "There is no Pivvora account for this Facebook user."], ["Cancel"]),
        "USED_EMAIL_ID": row("That e-mail is taken", ["#entered_email# already has an account. Try signing in."], ok),
        "MISSMATCHED_EMAIL_ID": row("The e-mails differ", ["Please type the same e-mail address twice."], ok),
        "EMAIL_PASSWORD_INCORRECT_ID": row("That didn't work", ["The e-mail or the password is not right."], ok),
        "NO_MATCHING_EMAIL_ID": row("We don't know that e-mail", ["There is no account for #entered_email#."], ok),
        "ERROR_FORGOTTEN_EMAIL_FORMAT_ID": row("Check the e-mail", ["That does not look like an e-mail address."], ok),
        "ERROR_EMAIL_FORMAT_ID": row("Check the e-mail", ["Please type your e-mail address or user name."], ok),
        "ERROR_PASSWORD_FORMAT_ID": row("Check the password", [
            "A password has at least 6 letters or numbers and no spaces."], ok),
        "PASSWORD_RESET_ID": row("Look in your mail", ["We sent a link to #entered_email#."], ok),
        "COMPLETE_ACCOUNT_FAILED_ID": row("We couldn't make your account", ["Please try again in a little while."], ok),
        "ADD_EMAIL_FAILED_ID": row("We couldn't add that e-mail", ["Please try again in a little while."], ok),
        "ERROR_NO_ROLL_SELECTED": row("Home or school?", ["Please choose where you will read."], ok),
        "UNABLE_TO_GET_USER": row("We couldn't find your account", ["Please sign in again."], ok),
        "UNABLE_TO_RESET_PASSWORD": row("We couldn't send the link", ["Please try again in a little while."], ok),
        "NETWORK_ERROR_ID": row("Something went wrong", ["We couldn't reach the library. Please try again."], ok),
        "NEED_CONNECTION_ID": row("You're offline", ["Connect to the internet to do this. Saved stories still work!"],
                                  ["OK", "How to read"]),
        "ERROR_STORY_LOAD_ID": row("That story didn't open", ["Please try again, or pick another story."], ok),
        "ERROR_OUT_OF_DISK_SPACE": row("This device is full", ["Remove a saved story to make room."], ok),
        "ERROR_STORY_GEO_RESTRICTED_ID": row("Not here yet", ["This story is not available in your country."], ok),
        # Its link leaves the app, so it opens only behind the parental gate.
        "ERROR_DEEP_LINK": row("We couldn't open that link", [
            '<p>The story may have moved. Have a look on the shelf, or ask a grown-up to find it on '
            '<a href="event:url|https://www.pivvora.com/stories"><u>our web site</u></a>.</p>'], ok),
        "ERROR_MISC_ID": row("Oops!", ["Something went wrong. Please try again."], ok),
        "RATINGS_PROMPT": row("Enjoying Pivvora?", ["Would you give us a few stars in the store?"], ["Later", "Rate now"]),
    }
    return rows

def main():
    add_own_stories()
    story_order, all_sounds = [], {}
    for s in STORIES:
        slug = s["slug"]
        folder = os.path.join(SAMPLE, "stories", slug)
        sounds = {}
        if "write_story" in s:  # a story with pages of its own making
            s["write_story"](folder, sounds)
        else:
            for n, page in enumerate(s["pages"], 1):
                page.setdefault("hero", s["hero"])
                write(os.path.join(folder, "pages", "page%d" % n, "library.json"),
                      page_library(page["scene"], page["props"], page["hero"], page["hero_at"],
                                   page.get("friend"), page.get("friend_at"), page["text"]))
            write(os.path.join(folder, "story.json"), description(slug, s["title"], s["pages"], sounds))
        write(os.path.join(folder, "record.json"), record(s, s.get("story_type", "interactive-story")))
        write(os.path.join(folder, "speech.json"), {"voice": "en-gb", "pages": sounds})
        first = s["pages"][0]
        write(os.path.join(SAMPLE, "art", "cover-" + slug, "library.json"),
              cover_library(s, first["scene"], first["hero"], first["props"]))
        story_order.append(slug)

    v = VIDEO
    folder = os.path.join(SAMPLE, "stories", v["slug"])
    write(os.path.join(folder, "record.json"), record(v, "video-story"))
    write(os.path.join(folder, "story.json"), {
        "name": v["slug"], "slug": v["slug"], "assetsDir": BASE + "/assets/stories/" + v["slug"],
        "assets": BASE + "/assets/stories/" + v["slug"] + "/sea-song.mp4", "version": "1", "pve_version": "4.04.00",
        "files": {"book": [{"file_name": "sea-song.mp4", "file_size": 0}]}, "book": [{"id": "1", "assets": "sea-song.mp4"}]})
    write(os.path.join(folder, "film.json"), {
        "seconds": FILM_SECONDS, "size": "640x360", "frames": "film-" + v["slug"], "caption": "The Sea Song",
        "lyrics": "The waves go up, the waves go down, the little boat sails round and round."})
    write(os.path.join(SAMPLE, "art", "cover-" + v["slug"], "library.json"),
          cover_library(v, "sea", ("boat",), [sun(1300, 150)]))
    # The film: the boat sails across the sea under the sun, bobbing on the
    # waves, while the clouds drift (none behind the white title); rendered
    # frame by frame at build time.
    frames = FILM_SECONDS * 24
    write(os.path.join(SAMPLE, "art", "film-" + v["slug"], "library.json"), {
        "format": "clip-library", "version": 1, "frameRate": 24, "main": "Film", "symbols": {
            "Sky": scene_shapes("sea", [sun(1300, 150)]),
            "Clouds": shape(cloud(0, 150) + cloud(640, 290, 1.2) + cloud(1400, 170, 0.9)),
            "Boat": boat(),
            "Title": {"type": "text", "text": v["title"], "font": "Comic Neue", "size": 96, "bold": True,
                      "color": "#FFFFFF", "align": "center", "width": 1500, "height": 140},
            "Film": {"type": "clip", "frames": frames, "children": [
                {"symbol": "Sky"},
                # Everything stays inside the page, so each frame is the whole page.
                {"symbol": "Clouds", "x": 45, "tween": True, "keyframes": [{"frame": frames, "x": 60}]},
                {"symbol": "Boat", "x": 240, "y": 640, "scaleX": 1.3, "scaleY": 1.3, "tween": True,
                 "keyframes": [{"frame": f, "x": 240 + (1120 * f) // frames, "y": 640 + (20 if (f // 24) % 2 else -10),
                                "tween": True} for f in range(24, frames, 24)] + [{"frame": frames, "x": 1360, "y": 640}]},
                {"symbol": "Title", "x": 50, "y": 40, "to": 72}]}}})
    story_order.append(v["slug"])

    for c in CATEGORIES:
        write(os.path.join(SAMPLE, "art", "icon-" + c["slug"], "library.json"), icon_library(c["icon"], "#" + c["colour"]))
    for c in CHARACTER_BAR:
        write(os.path.join(SAMPLE, "art", "icon-" + c["slug"], "library.json"), navbar_library(c))
    for p in PROMOS:
        write(os.path.join(SAMPLE, "art", "promo-" + p["slug"], "library.json"), promo_library(p))
        if p["type"] == "video":
            # The build draws the film from its clip library into media/films/SLUG.mp4.
            write(os.path.join(SAMPLE, "art", "film-" + p["slug"], "library.json"),
                  promo_film_library(p, PROMO_FILM_SECONDS))
            write(os.path.join(SAMPLE, "films", p["slug"], "film.json"), {
                "seconds": PROMO_FILM_SECONDS, "size": "640x360", "frames": "film-" + p["slug"], "caption": p["title"]})
    write(os.path.join(SAMPLE, "art", "billboard", "library.json"), billboard_library())
    for c in CATEGORIES:
        scene, props = SHELF_SCENES[c["slug"]]
        write(os.path.join(SAMPLE, "art", "background-" + c["slug"], "library.json"), {
            "format": "clip-library", "version": 1, "frameRate": 24, "main": "Page", "symbols": {
                "Page": {"type": "sprite", "children": [{"symbol": "Sky"}]}, "Sky": scene_shapes(scene, props())}})
    write(os.path.join(SAMPLE, "art", "background", "library.json"), {
        "format": "clip-library", "version": 1, "frameRate": 24, "main": "Page", "symbols": {
            "Page": {"type": "sprite", "children": [{"symbol": "Sky"}]},
            "Sky": scene_shapes("day", cloud(200, 150) + cloud(1100, 110, 1.2) + tree(150, 900) + tree(1450, 900, 1.2))}})

    def by_slug(slugs):
        return [s for s in slugs]

    on_book = []
    for i, c in enumerate(CATEGORIES, 1):
        slugs = [s for s in story_order if c["slug"] in (next((x for x in STORIES if x["slug"] == s), VIDEO)["categories"])]
        on_book.append({
            "slug": c["slug"], "title": c["title"], "short_title": c["short_title"],
            "thumbnail": MEDIA + "/badges/icon-" + c["slug"] + ".png",
            # Compiled clips are named .swf, the extension the app's media
            # cache preloads and keeps for use offline.
            "home_screen_category_icon": MEDIA + "/icons/icon-" + c["slug"] + ".swf",
            "story_screen_category_icon": MEDIA + "/badges/icon-" + c["slug"] + ".png",
            "category_screen_text_color": SHELF_TEXT[c["slug"]], "category_title_audio": "", "position": str(i),
            "popup_animation_audio": "", "category_type": c["type"], "story_slugs": by_slug(slugs),
            "home_screen_lff_offset_coordinates": "0,0", "home_screen_sff_offset_coordinates": "0,0",
            "category_screen_watermark": MEDIA + "/badges/icon-" + c["slug"] + ".png",
            "category_screen_bg_image": MEDIA + "/backgrounds/background-" + c["slug"] + ".png",
            "category_sfx_audio": ""})
    in_navbar = []
    for i, c in enumerate(CHARACTER_BAR, 1):
        in_navbar.append({
            "slug": c["slug"], "title": c["title"], "short_title": c["short_title"],
            "thumbnail": MEDIA + "/badges/icon-" + c["slug"] + ".png",
            "home_screen_navbar_icon": MEDIA + "/icons/icon-" + c["slug"] + ".swf",
            "story_screen_category_icon": MEDIA + "/badges/icon-" + c["slug"] + ".png",
            # Story titles on the friend's shelf in the colour of its name tag.
            "category_screen_text_color": c["tag"].lstrip("#"), "position": str(i), "category_type": "characters",
            "story_slugs": c["stories"], "category_screen_bg_image": MEDIA + "/backgrounds/background.png",
            "category_title_audio": "", "category_sfx_audio": ""})
    promos = [{"slug": p["slug"], "type": p["type"], "position": i, "thumbnail": MEDIA + "/promos/" + p["slug"] + ".png"}
              for i, p in enumerate(PROMOS, 1)]
    # A film promotion names no story or shelf: its title and film come with it.
    for promo, p in zip(promos, PROMOS):
        if p["type"] == "video":
            promo.update({"shortTitle": p["title"], "url": MEDIA + "/films/" + p["slug"] + ".mp4"})
    write(os.path.join(SAMPLE, "categories.json"), {"categories": {
        "on_book": on_book, "in_navbar": in_navbar,
        "promo_board": promos, "promo_board_anonymous_user": promos}})

    slot = lambda x, y, s=1: {"x": x, "y": y, "scaleX": s, "scaleY": s}
    # Home: the tiles on the right page (and under the billboard when there
    # are five), the billboard last, on the left page. Slot points are the
    # tiles' centres in stage units.
    def home(points, tile_scale, board, board_scale):
        return [slot(x, y, tile_scale) for x, y in points] + [{"billboard": slot(board[0], board[1], board_scale)}]
    home_large = {
        "numItems_1": home([(1067, 446)], 1.0, (533, 446), 0.8),
        "numItems_2": home([(935, 446), (1200, 446)], 0.85, (533, 446), 0.8),
        # Three and four tiles keep above the character bar along the bottom.
        "numItems_3": home([(935, 290), (1200, 290), (1067, 520)], 0.75, (533, 400), 0.8),
        "numItems_4": home([(935, 290), (1200, 290), (935, 520), (1200, 520)], 0.75, (533, 400), 0.8),
        "numItems_5": home([(935, 300), (1200, 300), (935, 590), (1200, 590), (533, 610)], 0.8, (533, 290), 0.7)}
    # The small form factor moves the billboard 40 right and down itself. Its
    # bigger page buttons reach over the pages' outer edges, so the tiles keep
    # to the inner parts.
    home_small = {
        "numItems_1": home([(1015, 446)], 0.95, (540, 406), 0.6),
        "numItems_2": home([(1015, 300), (1015, 590)], 0.8, (540, 406), 0.6),
        "numItems_3": home([(905, 290), (1125, 290), (1015, 515)], 0.75, (540, 360), 0.6)}
    # Category pages: two columns of story cards on each page.
    L = [(405, 290), (662, 290), (405, 540), (662, 540)]
    R = [(938, 290), (1195, 290), (938, 540), (1195, 540)]
    lc, rc = (533, 415), (1067, 415)
    lcb, rcb = (533, 540), (1067, 540)
    lrow, rrow = [(405, 415), (662, 415)], [(938, 415), (1195, 415)]
    stories = {1: [rc], 2: [lc, rc], 3: [lc] + rrow, 4: lrow + rrow, 5: lrow + R[:2] + [rcb],
               6: L[:2] + [lcb] + R[:2] + [rcb], 7: L[:2] + [lcb] + R}
    # On the small form factor one column of cards on each page, clear of the buttons.
    small = {1: [(1000, 415)], 2: [(620, 415), (1000, 415)], 3: [(620, 415), (1000, 310), (1000, 560)],
             4: [(620, 310), (620, 560), (1000, 310), (1000, 560)],
             5: [(620, 310), (620, 560), (1000, 215), (1000, 410), (1000, 605)]}
    layouts = {
        "HomePageLayouts": home_large, "HomePageLayouts_small": home_small,
        "CategoryPageLayouts": {"numItems_%d" % n: [slot(x, y, 0.95) for x, y in stories[n]] for n in range(1, 8)},
        "CategoryPageLayouts_small": {"numItems_%d" % n: [slot(x, y, 0.9) for x, y in small[n]] for n in range(1, 6)}}
    write(os.path.join(SAMPLE, "appconfig.json"), {
        "default_bundle": {
            "assets": {"app_bg_image": MEDIA + "/backgrounds/background.png",
                       "home_screen_lff_bg_image": MEDIA + "/backgrounds/background.png",
                       "home_screen_sff_bg_image": MEDIA + "/backgrounds/background.png",
                       "promo_board_icon": MEDIA + "/icons/billboard.swf"},
            "navbar_arrows_color": "#B2FB6B",
            "layouts": json.dumps(layouts, separators=(",", ":"))},
        "Couchbase": "1", "reportingURL": BASE + "/reporting/", "cbs": "pivvora-sample-signing"})

    misc = {
        "MODE_BADGE_OFFLINE": "Offline", "MODE_BADGE_COMPLETE_ACCOUNT": "Finish setting up",
        "BUTTON_TEXT_OK": "OK", "BUTTON_TEXT_SIGNIN": "Sign in", "BUTTON_TEXT_SIGNOUT": "Sign out",
        "BUTTON_TEXT_SIGNIN_PROMPT": "Already have an account?", "BUTTON_TEXT_SIGNOUT_PROMPT": "Signed in as #handle#",
        "BUTTON_TEXT_TERMS": "Terms", "BUTTON_TEXT_PRIVACY": "Privacy", "BUTTON_TEXT_HELP": "Help",
        "BUTTON_TEXT_ABOUT": "About", "BUTTON_TEXT_TUTORIAL": "How to read", "COLOR_bg_default": "FFF8EA", "COLOR_button_bg_low": "FFFFFF",
        "COLOR_button_ol_low": "6A3FA0", "COLOR_button_bg_mid": "8E6CC0", "COLOR_button_bg_high": "E4574C",
        "COLOR_button_bg_special": "3B5998", "COLOR_button_bg_dark": "4B2A7B", "COLOR_button_bg_transparent": "FFFFFF",
        "COLOR_text_default": "4B2A7B", "COLOR_text_light": "7A5CA8",
        "NUMBERS_TO_WORDS": "zero,one,two,three,four,five,six,seven,eight,nine,ten,eleven,twelve"}
    # One sheet per style index: title, button, body, badge, loaded page, story information.
    def sheets(sizes):
        looks = [("#4B2A7B", "center"), ("#FFFFFF", "center"), ("#4B2A7B", "center"), ("#FFFFFF", "center"),
                 ("#4B2A7B", "left"), ("#4B2A7B", "left")]
        return ["p { font-family: Comic Neue; font-size: %dpx; color: %s; text-align: %s; }" % (size, colour, align)
                for size, (colour, align) in zip(sizes, looks)]
    copy = {"MISC_NONMODAL_TEXT": misc, "MODAL_IDS": dialog_copy(),
            "CSS_SFF_ID": sheets((58, 38, 34, 24, 30, 30)), "CSS_LFF_ID": sheets((54, 34, 30, 22, 26, 26))}
    write(os.path.join(SAMPLE, "generic", "text-info-v8.json"),
          {"slug": "text-info-v8", "content": json.dumps(copy, ensure_ascii=False), "url": ""})
    pages = {
        "terms-of-use": ("Terms of Use", "These sample stories are for trying the app on your own computer."),
        "privacy-policy": ("Privacy Policy", "The local content service keeps nothing after it stops."),
        "help-faqs": ("Help", "Tap a book on the shelf to open it. Tap the characters to hear them speak."),
        "the-pivvora-story": ("About Pivvora", "Pivvora is a library of read-aloud picture books for young children."),
        "manage-your-account-3": ("Your Account", "Manage your account from the settings page."),
        "manage-your-account-student": ("Your Account", "Ask your teacher to manage your account."),
        "manage-your-account-bulk": ("Your Classroom", "Manage your classroom accounts here."),
    }
    for slug, (title, body) in pages.items():
        write(os.path.join(SAMPLE, "generic", slug + ".json"),
              {"slug": slug, "title": title, "content": "<p><b>%s</b></p><p>%s</p>" % (title, body),
               "url": BASE + "/assets/media/pages/" + slug + ".html"})

    def feature(tracking, title, body, cover, welcome="0"):
        return {"tracking_id": tracking, "primary_copyline": title, "secondary_copyline": body,
                # A picture the screen's slot holds: half the page, so the words above stay clear.
                "onboarding_screen_image": MEDIA + "/pictures/" + cover + ".png",
                "onboarding_screen_animation": "", "welcome_layout": welcome, "background_color": "FFF8EA"}

    screens = [
        feature("WELCOME_ID", "Welcome to Pivvora!", "Let's read!", "sleepy-owl", "1"),
        feature("READ_TO_ME", "Stories that read aloud", "Every word lights up as it is spoken.", "moon-picnic"),
        feature("TAP_TO_PLAY", "Tap to play", "Tap the characters and they talk back.", "garden-band"),
        feature("SAVE_STORIES", "Read anywhere", "Save stories to read them without a connection.", "brave-little-boat"),
    ]
    onboarding = {
        "onboarding_screens": screens,
        "onboarding_screens_disable_close": "0",
        "home_or_school_screen": {
            "primary_copyline": "Where will you read?", "steps_copy_complete_account": "Step 1 of 2",
            "home_button_copy": "At home", "school_button_copy": "At school",
            "home_button_color": "", "school_button_color": "",
            "home_image": MEDIA + "/covers/fox-finds-a-hat.png", "school_image": MEDIA + "/covers/counting-stars.png",
            "home_animation": "", "school_animation": "", "floater_buttons": "none"},
        "signup_screen": {"steps_copy_complete_account": "Step 2 of 2: make your free account",
                          "opt_out_from_newsletter_copy": "Send me news about new stories", "floater_buttons": "none"},
        "congrats_screen": {"primary_copy_subscribe_post_trial": "You're all set!",
                            "secondary_copy_subscribe_post_trial": "Your account is ready.",
                            "tertiary_copy_subscribe_post_trial": "Happy reading!", "floater_buttons": "none"},
    }
    write(os.path.join(SAMPLE, "onboarding", "default.json"), onboarding)
    # Account holders see only the welcome; the A/B variations differ in length.
    write(os.path.join(SAMPLE, "onboarding", "pivvora-gp-qvt-onboarding-config.json"),
          dict(onboarding, onboarding_screens=screens[:1]))
    write(os.path.join(SAMPLE, "onboarding", "onboarding-short.json"), dict(onboarding, onboarding_screens=screens[:2]))
    write(os.path.join(SAMPLE, "onboarding", "onboarding-long.json"), onboarding)
    write(os.path.join(SAMPLE, "experiments.json"), {"contents": [
        {"experiment_name": "Onboarding length", "platform": "and", "slug": "onboarding-length", "alias": "",
         "var_name": "onboarding_screens", "variations": ["onboarding-short", "onboarding-long"]},
        {"experiment_name": "End screen", "platform": "and", "slug": "end-screen", "alias": "",
         "var_name": "story_end_screen",
         "variations": ["original end screen", "emphasize YMAL", "emphasize YMAL 2"]},
        {"experiment_name": "Elsewhere", "platform": "ios", "slug": "other-platform", "alias": "",
         "var_name": "onboarding_screens", "variations": ["onboarding-long"]}]})

    write(os.path.join(SAMPLE, "library.json"), {
        "timestamp": TIMESTAMP, "country": "US", "stories": story_order,
        "accounts": [{"email": "reader@example.test", "password": "read-aloud", "first_name": "Robin",
                      "last_name": "Reader", "role": "Parent"}]})

    # The tutorial story of the app package: three pages, no downloads.
    tutorial = [
        {"scene": "day", "props": [sun(1300, 150)], "text": "Hello! Tap me to hear me talk.",
         "hero": ("fox",), "hero_at": (800, 760), "hero_says": "You found me!"},
        {"scene": "dusk", "props": [tree(1300, 760)], "text": "Swipe or tap the arrow to turn the page.",
         "hero": ("owl",), "hero_at": (700, 700), "hero_says": "Hoo hoo, this way!"},
        {"scene": "night", "props": [moon(1300, 160)], "text": "Tap a word to hear it. Now pick a story!",
         "hero": ("bunny",), "hero_at": (800, 760), "hero_says": "Happy reading!"},
    ]
    sounds = {}
    for n, page in enumerate(tutorial, 1):
        write(os.path.join(ONBOARD, "pages", "page%d" % n, "library.json"),
              page_library(page["scene"], page["props"], page["hero"], page["hero_at"], text=page["text"]))
    desc = description("onboard", "Welcome", tutorial, sounds)
    del desc["assetsDir"]
    # Close on the first page skips the lesson to its last page, whose own
    # close leaves the story.
    desc["book"][0]["closeButton"] = "3"
    desc["book"][-1]["closeButton"] = "show"
    write(os.path.join(ONBOARD, "story.json"), desc)
    write(os.path.join(ONBOARD, "speech.json"), {"voice": "en-gb", "pages": sounds})


if __name__ == "__main__":
    main()
