"""Three stories of the music shelf and the bedtime shelf that the other
modules do not make:

- "The Rainbow Song", a video song: a film whose song the build sings, the
  rainbow growing while Bella sings under it;
- "Freddie's Drum Song", an interactive song: its page "1" is the film
  (Freddie drumming), and in sing-and-play the page after it lets the child
  play the drum and the bell;
- "The Long Way Home", a story whose first page reads more lines than the
  closed text box shows, so read-to-me turns the text over while it reads.

make_sample_library.py calls write_story() of each; a film's frames are the
clip library "film-SLUG", drawn and encoded by the build from film.json.
"""
import math
import os

import make_sample_library as lib
from make_sample_library import END, NOLINE, circle, ellipse, fill, line, poly, rect, rrect, shape, star, word_file

# --- the films --------------------------------------------------------------------

RAINBOW_COLOURS = ["#E4574C", "#F4A236", "#FFD23F", "#7CC36B", "#4A90D9", "#9B59B6"]


def half_disc(r):
    """The upper half of a disc of radius r around (0, 0)."""
    return poly([(round(r * math.cos(math.pi * (1 + i / 24)), 1), round(r * math.sin(math.pi * (1 + i / 24)), 1))
                 for i in range(25)])


def rainbow_art():
    """Six bands over (0, 0), the sky showing through the middle. Only the
    upper halves are drawn, so the film's frame stays the page."""
    parts = []
    for i, colour in enumerate(RAINBOW_COLOURS):
        parts += [fill(colour), half_disc(520 - i * 42), END]
    parts += [fill("#CDEBFF"), half_disc(520 - len(RAINBOW_COLOURS) * 42), END]
    return shape(*parts)


def note_art(colour):
    """A small music note, drawn around its head."""
    return shape(fill(colour), ellipse(0, 0, 44, 32), END, fill(colour), rect(14, -90, 9, 90), END,
                 fill(colour), poly([(14, -90), (52, -70), (52, -56), (23, -72)]), END)


def drum_art():
    return shape(fill("#B83E36"), rrect(-90, -60, 180, 110, 24), END,
                 fill("#FFF3E0"), ellipse(0, -60, 180, 50), END,
                 line(6, "#FFD23F"), {"op": "moveTo", "x": -86, "y": -30}, {"op": "lineTo", "x": -40, "y": 40},
                 {"op": "lineTo", "x": 0, "y": -30}, {"op": "lineTo", "x": 40, "y": 40},
                 {"op": "lineTo", "x": 86, "y": -30}, NOLINE)


def bell_art():
    return shape(fill("#8C5A33"), rrect(-8, -130, 16, 40, 6), END,
                 fill("#FFD23F"), poly([(-20, -96), (20, -96), (46, -10), (60, 0), (-60, 0), (-46, -10)]), END,
                 fill("#FFF7C9"), ellipse(-14, -60, 14, 40), END,
                 fill("#B5651D"), circle(0, 6, 12), END)


def bouncing(symbol, x, y, frames, phase, scale=1.0):
    """A placed symbol that hops every second, starting at `phase` frames."""
    keys = [{"frame": f, "y": y - (40 if ((f - phase) // 12) % 2 else 0), "tween": True}
            for f in range(max(2, phase), frames, 12)] + [{"frame": frames, "y": y}]
    return {"symbol": symbol, "x": x, "y": y, "scaleX": scale, "scaleY": scale, "tween": True, "keyframes": keys}


def film_library(title, frames, symbols, children):
    """A film of `frames` frames (24 a second): the scene and its players,
    with the title over the first three seconds."""
    symbols["Title"] = {"type": "text", "text": title, "font": "Comic Neue", "size": 96, "bold": True,
                        "color": "#FFFFFF", "align": "center", "width": 1500, "height": 140}
    symbols["Film"] = {"type": "clip", "frames": frames,
                       "children": children + [{"symbol": "Title", "x": 50, "y": 40, "to": 72}]}
    return {"format": "clip-library", "version": 1, "frameRate": 24, "main": "Film", "symbols": symbols}


def rainbow_film(seconds):
    frames = seconds * 24
    symbols = {"Sky": shape(lib.vgrad(["#8FD3FF", "#D8F1FF"], lib.W, lib.H), rect(0, 0, lib.W, lib.H), END),
               "Rainbow": rainbow_art(), # The ground in front: a rolling hill from edge to edge.
               "Hill": shape(fill("#7CC36B"), ellipse(800, 700, 1600, 150), rect(0, 700, lib.W, lib.H - 700), END),
               "Clouds": shape(lib.cloud(0, 150) + lib.cloud(1250, 120, 1.2)),
               "Singer": lib.bunny(), "Flowers": shape(lib.flower(260, 800, "#E4574C") + lib.flower(1340, 800, "#9B59B6"))}
    for i, colour in enumerate(RAINBOW_COLOURS[:4]):
        symbols["Note%d" % i] = note_art(colour)
    # The rainbow rises from the hill over the first half of the song.
    children = [{"symbol": "Sky"},
                {"symbol": "Rainbow", "x": 800, "y": 720, "scaleX": 0.1, "scaleY": 0.1, "tween": True,
                 "keyframes": [{"frame": frames // 2, "scaleX": 1, "scaleY": 1}]},
                {"symbol": "Clouds", "x": 60, "tween": True, "keyframes": [{"frame": frames, "x": 110}]},
                {"symbol": "Hill"}, {"symbol": "Flowers"},
                bouncing("Singer", 800, 800, frames, 24, lib.HERO)]
    for i, x in enumerate((330, 560, 1040, 1270)):
        children.append(bouncing("Note%d" % i, x, 520 + (i % 2) * 60, frames, 30 + i * 6))
    return film_library("The Rainbow Song", frames, symbols, children)


def drum_film(seconds):
    frames = seconds * 24
    symbols = {"Sky": lib.scene_shapes("day", [lib.sun(1320, 150)] + lib.tree(200, 760, 1.1)),
               "Drummer": lib.frog(), "Drum": drum_art(), "Bell": bell_art()}
    for i, colour in enumerate(RAINBOW_COLOURS[1:5]):
        symbols["Note%d" % i] = note_art(colour)
    # Freddie hops to the beat behind his drum; the notes fly up by turns.
    children = [{"symbol": "Sky"}, bouncing("Drummer", 760, 720, frames, 12, lib.HERO),
                {"symbol": "Drum", "x": 760, "y": 790, "scaleX": 1.2, "scaleY": 1.2},
                {"symbol": "Bell", "x": 1120, "y": 780}]
    for i, x in enumerate((420, 560, 980, 1240)):
        children.append(bouncing("Note%d" % i, x, 460 + (i % 2) * 80, frames, 18 + i * 6))
    return film_library("Freddie's Drum Song", frames, symbols, children)


def write_film(folder, slug, seconds, library, lyrics, caption):
    lib.write(os.path.join(lib.SAMPLE, "art", "film-" + slug, "library.json"), library)
    lib.write(os.path.join(folder, "film.json"), {"seconds": seconds, "size": "640x360", "frames": "film-" + slug,
                                                  "caption": caption, "lyrics": lyrics})


# --- The Rainbow Song: a video song -------------------------------------------------

RAINBOW = {"slug": "rainbow-song", "title": "The Rainbow Song", "short": "Rainbow Song", "colour": "4A90D9",
           "byline": "Sung by Bella the Bunny", "categories": ["music-time"], "hero": ("bunny",),
           "story_type": "video-song", "modes": ["0"],
           "pages": [{"scene": "day", "hero": ("bunny",), "props": lib.cloud(200, 150) + [lib.sun(1320, 150)]}]}
RAINBOW_SECONDS = 8


def write_rainbow(folder, sounds_of):
    slug = RAINBOW["slug"]
    write_film(folder, slug, RAINBOW_SECONDS, rainbow_film(RAINBOW_SECONDS),
               "Red and yellow, green and blue, a rainbow bright for me and you!", RAINBOW["title"])
    lib.write(os.path.join(folder, "story.json"), {
        "name": slug, "slug": slug, "assetsDir": lib.BASE + "/assets/stories/" + slug,
        "assets": lib.BASE + "/assets/stories/" + slug + "/" + slug + ".mp4", "version": "1", "pve_version": "4.04.00",
        "files": {"book": [{"file_name": slug + ".mp4", "file_size": 0}]},
        "book": [{"id": "1", "assets": slug + ".mp4"}]})


# --- Freddie's Drum Song: an interactive song ---------------------------------------

DRUM = {"slug": "drum-song", "title": "Freddie's Drum Song", "short": "Drum Song", "colour": "E4574C",
        "byline": "Sung by Freddie the Frog", "categories": ["music-time"], "hero": ("frog",),
        "story_type": "interactive-song", "modes": ["0", "1"],
        "pages": [{"scene": "day", "hero": ("frog",), "props": [lib.sun(1320, 150)] + lib.tree(200, 760, 1.1)}]}
DRUM_SECONDS = 6
PLAY_TEXT = "Now you play! Tap the drum and ring the bell."


def hit_clip(art, scale=1.0):
    """Rests on frame 1; "hit" squashes and springs back."""
    return {"type": "clip", "frames": 12,
            "labels": [{"name": "idle", "frame": 1}, {"name": "hit", "frame": 2}, {"name": "hitEnd", "frame": 12}],
            "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 12, "do": ["stop"]}],
            "children": [{"symbol": art, "name": "art", "scaleX": scale, "scaleY": scale, "tween": True,
                          "keyframes": [{"frame": 2, "scaleX": scale, "scaleY": scale, "tween": True},
                                        {"frame": 5, "scaleX": scale * 1.15, "scaleY": scale * 0.85, "tween": True},
                                        {"frame": 12, "scaleX": scale, "scaleY": scale}]}]}


def drum_page():
    """The page after the film: Freddie, his drum and a bell to play. The
    band stand under them keeps the page's count of things to play."""
    library = lib.page_library("day", [lib.sun(1320, 150)] + lib.tree(200, 760, 1.1), ("frog",), (480, 740),
                               text=PLAY_TEXT)
    symbols = library["symbols"]
    symbols["StandArt"] = shape(fill("#8C5A33"), rrect(0, 0, 760, 36, 18), END, fill("#A0673A"), rrect(10, 4, 740, 12, 6), END)
    symbols["Stand"] = {"type": "clip", "frames": 1, "children": [{"symbol": "StandArt", "name": "art"}]}
    symbols["DrumArt"], symbols["BellArt"] = drum_art(), bell_art()
    symbols["Drum"], symbols["Bell"] = hit_clip("DrumArt", 1.3), hit_clip("BellArt", 1.2)
    children = symbols["Page"]["children"]
    children[1:1] = [{"symbol": "Stand", "name": "stand", "x": 620, "y": 690}]
    children += [{"symbol": "Drum", "name": "drum", "x": 890, "y": 640},
                 {"symbol": "Bell", "name": "bell", "x": 1210, "y": 680}]
    return library


def write_drum(folder, sounds_of):
    slug = DRUM["slug"]
    write_film(folder, slug, DRUM_SECONDS, drum_film(DRUM_SECONDS),
               "Boom boom goes the drum, ding ding goes the bell!", DRUM["title"])
    lib.write(os.path.join(folder, "pages", "page2", "library.json"), drum_page())
    words = PLAY_TEXT.split(" ")
    files = [{"file_name": slug + ".mp4", "file_size": 0}, {"file_name": "page2.clip", "file_size": 0},
             {"file_name": "p2_NAR_text.mp3", "file_size": 0}]
    for w in dict.fromkeys(word_file(w) for w in words):
        files.append({"file_name": w, "file_size": 0})
    lines = {"p2_drum_say": "Boom, boom!", "p2_bell_say": "Ding, ding!", "p2_hero_say": "Play with me!"}
    files += [{"file_name": name + ".mp3", "file_size": 0} for name in lines]

    def tap(target, sound, start="hit", end="hitEnd"):
        return {"trigger": target, "sets": [{"sequences": [{"target": target, "sequenceStart": start, "sequenceEnd": end}],
                                             "sounds": [{"id": sound, "start": start}]}]}
    play = {"id": "2", "assets": "page2.clip", "pageForward": "end",
            "intro": {"sequences": [{"target": "hero", "sequenceStart": "in", "sequenceEnd": "inEnd"}],
                      "sounds": [{"id": "p2_NAR_text", "start": "in"}]},
            "narration": {"sentence": PLAY_TEXT, "times": ",".join(str(i * 420) for i in range(len(words)))},
            "prompts": [{"target": "drum", "x": 890, "y": 470}, {"target": "bell", "x": 1210, "y": 500}],
            "interactiveSequences": [tap("drum", "p2_drum_say"), tap("bell", "p2_bell_say"),
                                     tap("hero", "p2_hero_say", "tap", "tapEnd")],
            "graphics": ["bg#cacheAsBitmap", "stand", "hero", "drum", "bell"],
            "interactiveComponents": [{"target": "stand", "components": [{"name": "Counter"}]}]}
    lib.write(os.path.join(folder, "story.json"), {
        "name": slug, "slug": slug, "assetsDir": lib.BASE + "/assets/stories/" + slug, "promptAudio": "yes",
        "textStyle": "Medium", "textAlignment": "CENTERED", "endScreenPageBack": 2, "readToMeLastPage": "2",
        "version": "1", "pve_version": "4.04.00", "audio": [], "files": {"book": files},
        # Page "1" stands for the film; sing-and-play goes on to page "2".
        "book": [{"id": "1", "assets": slug + ".mp4"}, play]})
    sounds_of["2"] = dict({"p2_NAR_text": PLAY_TEXT}, **lines)


# --- The Long Way Home: a narration longer than the text box --------------------------

LONG = {"slug": "long-way-home", "title": "The Long Way Home", "short": "Long Way Home", "colour": "3B4A8A",
        "byline": "Written by Mara Lind", "categories": ["bedtime"], "hero": ("owl", "#6D5A8C", "#E6DAF2"),
        "modes": ["0", "1", "2"], "pages": [
            {"scene": "night", "props": [lib.moon(1300, 160)] + lib.tree(220, 760, 1.2),
             "text": "Little Luna flew over the sleepy river, past the tall pine trees, above the quiet farm "
                     "where the cows were dreaming, and around the old windmill that creaked in the breeze, "
                     "all the long way home to her cosy nest.",
             "hero_at": (800, 620), "hero_says": "Almost home!"},
            {"scene": "night", "props": [lib.moon(1300, 160)] + lib.tree(1250, 760, 1.3),
             "text": "A sleepy frog waved from his lily pad.", "hero_at": (560, 620), "hero_says": "Hello, frog!",
             "friend": ("frog",), "friend_at": (1000, 740), "friend_says": "Fly safely, Luna!"},
            {"scene": "night", "props": [lib.moon(1300, 160)] + lib.tree(250, 760, 1.1),
             "text": "Then she saw the light of her nest in the big oak.", "hero_at": (800, 620),
             "hero_says": "There it is!"},
            {"scene": "night", "props": [lib.moon(1300, 160)], "text": "Her mother hugged her tight. Good night, Luna.",
             "hero_at": (560, 620), "hero_says": "Good night!", "friend": ("owl",), "friend_at": (1050, 660),
             "friend_says": "Welcome home, my dear."},
        ]}


def write_long(folder, sounds_of):
    for n, page in enumerate(LONG["pages"], 1):
        page.setdefault("hero", LONG["hero"])
        lib.write(os.path.join(folder, "pages", "page%d" % n, "library.json"),
                  lib.page_library(page["scene"], page["props"], page["hero"], page["hero_at"],
                                   page.get("friend"), page.get("friend_at"), page["text"]))
    lib.write(os.path.join(folder, "story.json"), lib.description(LONG["slug"], LONG["title"], LONG["pages"], sounds_of))


STORIES = [dict(RAINBOW, write_story=write_rainbow), dict(DRUM, write_story=write_drum),
           dict(LONG, write_story=write_long)]
