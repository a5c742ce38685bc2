"""The tiles of the open book's listing pages: the home page's category tile,
the category page's story tile with its two pop-in frames, the reading-mode
badges, and the sounds of turning pages and of tiles popping in."""
import math
import random
import struct
import wave

from make_ui_art import (CORAL, CREAM, END, NOLINE, PURPLE, PURPLE_DARK, SUN, SUN_EDGE, box, circle, fill, grad, line,
                         poly, rrect, star)

CARD_W, CARD_H = 256, 206       # the story card around a 240 x 135 picture
PIC_W, PIC_H = 240, 135
TEAL = "#11989D"
GLOW = [{"type": "glow", "color": "#FFFFFF", "alpha": 1, "blurX": 6, "blurY": 6, "strength": 6, "quality": 2}]


def category_tile():
    """300 x 265: the icon (loaded into "container") above its short title."""
    return {
        "HomeCategoryTitle": {"type": "text", "text": "", "font": "PivvoraBold", "size": 32, "color": PURPLE_DARK,
                              "align": "center", "width": 300, "height": 46, "selectable": False},
        "ListingEmpty": {"type": "sprite", "children": []},
        "HomeCategoryListingMC": {"type": "clip", "actions": [{"frame": 1, "do": ["stop"]}], "children": [
            {"symbol": "ListingEmpty", "name": "container", "depth": 1},
            {"symbol": "HomeCategoryTitle", "name": "title", "depth": 2, "x": 0, "y": 222, "filters": GLOW}]},
    }


def story_card():
    """The card the picture sits on: a cream frame with a soft shadow and a
    band for the title and the mode badges."""
    return [fill("#000000", 0.18), rrect(-8 + 4, -8 + 7, CARD_W, CARD_H, 30), END,
            line(4, "#FFFFFF"), grad("linear", [CREAM, "#F6E9CF"], [1, 1], [0, 255], box(CARD_W, CARD_H, math.pi / 2, -8, -8)),
            rrect(-8, -8, CARD_W, CARD_H, 30), END, NOLINE,
            # the picture's window, so a missing picture still shows a tidy frame
            fill("#E7D8BC"), rrect(0, 0, PIC_W, PIC_H, 18), END]


def popup_clip(forward):
    """Six frames: the card swings in from a tilted pose and lies flat from
    frame 3 on, where it stops."""
    skew = -0.22 if forward else 0.22
    start = {"matrix": [0.55, skew, 0, 0.92, 54 if forward else 54, 10 + (30 if forward else -10)], "alpha": 0.3}
    mid = {"matrix": [1.06, -skew * 0.15, 0, 1.04, -7, -3], "alpha": 1}
    flat = {"matrix": [1, 0, 0, 1, 0, 0], "alpha": 1}
    def placement(symbol, name, depth):
        p = {"symbol": symbol, "name": name, "depth": depth, "tween": True}
        p.update(start)
        p["keyframes"] = [dict(mid, frame=2, tween=True), dict(flat, frame=3)]
        return p
    return {"type": "clip", "frames": 6, "actions": [{"frame": 3, "do": ["stop"]}, {"frame": 6, "do": ["stop"]}],
            "children": [placement("StoryCard", "card", 1), placement("ListingEmpty", "container", 2)]}


def story_tile():
    return {
        "StoryCard": {"type": "shape", "graphics": story_card()},
        "StoryListingTitle": {"type": "text", "text": "", "font": "PivvoraBold", "size": 24, "color": PURPLE_DARK,
                              "align": "center", "width": PIC_W, "height": 34, "selectable": False},
        "popupAnimFwd": popup_clip(True),
        "popupAnimBack": popup_clip(False),
        "StoryListingMC": {"type": "clip", "actions": [{"frame": 1, "do": ["stop"]}], "children": [
            {"symbol": "ListingEmpty", "name": "container", "depth": 1},
            {"symbol": "StoryListingTitle", "name": "title", "depth": 2, "x": 0, "y": 138}]},
    }


def badge(face, edge, glyph):
    """A round badge 44 across, drawn from y = 36 so that at half scale it sits
    below the title."""
    cx, cy = 24, 60
    return ([fill("#000000", 0.2), circle(cx, cy + 3, 22), END,
             line(3, "#FFFFFF"), grad("radial", [face, edge], [1, 1], [0, 255], box(70, 70, 0, cx - 40, cy - 40)),
             circle(cx, cy, 21), END, NOLINE] + [cmd if not isinstance(cmd, tuple) else cmd for cmd in glyph(cx, cy)])


def speaker(cx, cy):
    return ([fill("#FFFFFF")] + poly([(cx - 11, cy - 5), (cx - 5, cy - 5), (cx + 3, cy - 12), (cx + 3, cy + 12),
                                      (cx - 5, cy + 5), (cx - 11, cy + 5)]) + [END,
            line(3, "#FFFFFF"), {"op": "moveTo", "x": cx + 7, "y": cy - 6},
            {"op": "curveTo", "cx": cx + 12, "cy": cy, "x": cx + 7, "y": cy + 6}, NOLINE])


def book(cx, cy):
    return ([fill("#FFFFFF")] + poly([(cx - 13, cy - 8), (cx - 1, cy - 5), (cx - 1, cy + 10), (cx - 13, cy + 7)]) +
            poly([(cx + 13, cy - 8), (cx + 1, cy - 5), (cx + 1, cy + 10), (cx + 13, cy + 7)]) + [END])


def sparkle(cx, cy):
    return [fill("#FFFFFF")] + star(cx, cy, 13, 5.5) + [END]


def note(cx, cy):
    return ([fill("#FFFFFF"), {"op": "drawEllipse", "x": cx - 11, "y": cy + 2, "width": 11, "height": 8},
             {"op": "drawEllipse", "x": cx + 2, "y": cy - 1, "width": 11, "height": 8}, END,
             line(3, "#FFFFFF"), {"op": "moveTo", "x": cx - 1, "y": cy + 5}, {"op": "lineTo", "x": cx - 1, "y": cy - 11},
             {"op": "lineTo", "x": cx + 12, "y": cy - 14}, {"op": "lineTo", "x": cx + 12, "y": cy + 2}, NOLINE])


def mode_icons():
    """Read to me, read by myself, play along, sing along."""
    return {
        "modeIndicatorSmall0": {"type": "shape", "graphics": badge("#FF8A7A", CORAL, speaker)},
        "modeIndicatorSmall1": {"type": "shape", "graphics": badge("#8E63CE", PURPLE, book)},
        "modeIndicatorSmall2": {"type": "shape", "graphics": badge("#5FD3C0", TEAL, sparkle)},
        "modeIndicatorSmall3": {"type": "shape", "graphics": badge(SUN, SUN_EDGE, note)},
        # Sing and play: the note on the play colour.
        "modeIndicatorSmall4": {"type": "shape", "graphics": badge("#B38BFF", "#805BD6", note)},
    }


def page_turn_sound(path, seconds, bright):
    """A paper swish: noise through a sweeping one-pole filter under a soft envelope."""
    rate = 22050
    n = int(rate * seconds)
    rnd = random.Random(7 if bright else 11)
    frames = bytearray()
    low = 0.0
    for i in range(n):
        t = i / n
        cut = 0.05 + (0.35 if bright else 0.22) * math.sin(math.pi * t)
        low += cut * (rnd.uniform(-1, 1) - low)
        env = math.sin(math.pi * min(1.0, t * 1.15)) ** 2
        frames += struct.pack("<h", int(9000 * env * low))
    write_wav(path, rate, frames)


def skew_sound(path):
    """A light rising chirp as the story cards swing in."""
    rate = 22050
    n = int(rate * 0.28)
    frames = bytearray()
    phase = 0.0
    for i in range(n):
        t = i / rate
        f = 620 + 1900 * t
        phase += 2 * math.pi * f / rate
        env = min(1.0, i / 200) * math.exp(-t * 11)
        frames += struct.pack("<h", int(5200 * env * (math.sin(phase) + 0.3 * math.sin(2 * phase))))
    write_wav(path, rate, frames)


def write_wav(path, rate, frames):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def listing_sounds(folder):
    page_turn_sound(folder + "/page_turn_single.wav", 0.42, True)
    page_turn_sound(folder + "/page_turn_multi.wav", 0.62, False)
    skew_sound(folder + "/story_skew.wav")
    return {"SinglePageTurnSound": {"type": "sound", "file": "sounds/page_turn_single.wav"},
            "MultiPageTurnSound": {"type": "sound", "file": "sounds/page_turn_multi.wav"},
            "StorySkewSound": {"type": "sound", "file": "sounds/story_skew.wav"}}


def listing_symbols():
    s = {}
    s.update(category_tile())
    s.update(story_tile())
    s.update(mode_icons())
    return s
