#!/usr/bin/env python3
"""Writes the app package's interface art as clip libraries.

  tools/ui-art/launch/library.json  the vector source of the launch picture
  assets/ui/library.json            the interface library the app loads
  assets/ui/sounds/button_press.wav the button sound

Run it from the repository root, then render the launch picture:
  build/clip-render tools/ui-art/launch LaunchImageArt assets/ui/images/launch_image.png
"""
import json
import math
import os
import struct
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

PURPLE = "#6A3FA0"
PURPLE_DARK = "#4B2A7B"
CREAM = "#FFF8EA"
CORAL = "#E4574C"
CORAL_DARK = "#B83E36"
SUN = "#FFD23F"
SUN_EDGE = "#F4A236"


def box(w, h, rot=0.0, tx=0.0, ty=0.0):
    """The matrix of a gradient box, as createGradientBox makes it."""
    sx, sy = w / 1638.4, h / 1638.4
    c, s = math.cos(rot), math.sin(rot)
    return [sx * c, sx * s, -sy * s, sy * c, tx + w / 2, ty + h / 2]


def fill(color, alpha=1):
    return {"op": "beginFill", "color": color, "alpha": alpha}


def grad(kind, colors, alphas, ratios, matrix):
    return {"op": "beginGradientFill", "gradient": kind, "colors": colors, "alphas": alphas,
            "ratios": ratios, "matrix": matrix}


END = {"op": "endFill"}


def line(thickness, color, alpha=1):
    return {"op": "lineStyle", "thickness": thickness, "color": color, "alpha": alpha,
            "caps": "round", "joints": "round"}


NOLINE = {"op": "lineStyle"}


def circle(x, y, r):
    return {"op": "drawCircle", "x": x, "y": y, "radius": r}


def rrect(x, y, w, h, r):
    return {"op": "drawRoundRect", "x": x, "y": y, "width": w, "height": h,
            "ellipseWidth": r, "ellipseHeight": r}


def poly(points):
    cmds = [{"op": "moveTo", "x": points[0][0], "y": points[0][1]}]
    cmds += [{"op": "lineTo", "x": x, "y": y} for x, y in points[1:]]
    cmds.append({"op": "lineTo", "x": points[0][0], "y": points[0][1]})
    return cmds


def clip_to_rect(points, x0, y0, x1, y1):
    """Sutherland-Hodgman: the part of a convex polygon inside a rectangle."""
    def cut(pts, inside, meet):
        out = []
        for i, p in enumerate(pts):
            q = pts[i - 1]
            if inside(p):
                if not inside(q):
                    out.append(meet(q, p))
                out.append(p)
            elif inside(q):
                out.append(meet(q, p))
        return out

    def at_x(x):
        return lambda a, b: (x, a[1] + (b[1] - a[1]) * (x - a[0]) / (b[0] - a[0]))

    def at_y(y):
        return lambda a, b: (a[0] + (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]), y)

    pts = points
    for inside, meet in [(lambda p: p[0] >= x0, at_x(x0)), (lambda p: p[0] <= x1, at_x(x1)),
                         (lambda p: p[1] >= y0, at_y(y0)), (lambda p: p[1] <= y1, at_y(y1))]:
        pts = cut(pts, inside, meet)
        if not pts:
            return []
    return [(round(x, 2), round(y, 2)) for x, y in pts]


def star(cx, cy, outer, inner, points=5, turn=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / points
        pts.append((round(cx + r * math.cos(a), 2), round(cy + r * math.sin(a), 2)))
    return poly(pts)


def gear(cx, cy, outer, inner, teeth):
    pts = []
    for i in range(teeth * 4):
        a = i * 2 * math.pi / (teeth * 4)
        r = outer if i % 4 in (1, 2) else inner
        pts.append((round(cx + r * math.cos(a), 2), round(cy + r * math.sin(a), 2)))
    return poly(pts)


# --- the launch picture --------------------------------------------------------

W, H = 2000, 900
CX, CY = W / 2, 470


def launch_library():
    sky = [grad("linear", ["#FFC98F", "#FFE3BC", CREAM], [1, 1, 1], [0, 120, 255], box(W, H, math.pi / 2)),
           {"op": "drawRect", "x": 0, "y": 0, "width": W, "height": H}, END]
    glow = [grad("radial", ["#FFFFFF", "#FFFFFF"], [0.85, 0], [0, 255], box(1300, 1100, 0, CX - 650, CY - 600)),
            {"op": "drawRect", "x": CX - 650, "y": 0, "width": 1300, "height": H}, END]
    rays = []
    for i in range(18):
        a0 = i * 2 * math.pi / 18
        a1 = a0 + math.pi / 36
        r = 1400
        wedge = clip_to_rect([(CX, CY), (CX + r * math.cos(a0), CY + r * math.sin(a0)),
                              (CX + r * math.cos(a1), CY + r * math.sin(a1))], 0, 0, W, H)
        if len(wedge) >= 3:
            rays += [fill("#FFFFFF", 0.16)] + poly(wedge) + [END]

    def cloud(x, y, s):
        parts = [(0, 0, 60), (70, -30, 75), (150, 0, 62), (75, 25, 60), (-55, 20, 42), (205, 22, 42)]
        # One fill per puff: overlapping shapes of one fill would cancel out.
        cmds = []
        for dx, dy, r in parts:
            cmds += [fill("#FFFFFF"), circle(x + dx * s, y + dy * s, r * s), END]
        return cmds

    clouds = cloud(170, 250, 1.0) + cloud(1650, 190, 0.85) + cloud(480, 120, 0.6) + cloud(1420, 330, 0.55)

    def hill(color, y0, bumps, alpha=1):
        cmds = [fill(color, alpha), {"op": "moveTo", "x": 0, "y": H}, {"op": "lineTo", "x": 0, "y": y0}]
        step = W / len(bumps)
        x = 0
        for b in bumps:
            cmds.append({"op": "curveTo", "cx": x + step / 2, "cy": y0 - b, "x": x + step, "y": y0})
            x += step
        cmds += [{"op": "lineTo", "x": W, "y": H}, {"op": "lineTo", "x": 0, "y": H}, END]
        return cmds

    hills = hill("#B9E29A", 735, [120, 60, 150, 40, 110]) + hill("#8ACB6A", 800, [70, 130, 40, 150, 60, 90])
    bushes = []
    for x, y, r in [(120, 820, 55), (190, 835, 42), (1830, 815, 60), (1905, 840, 45), (420, 860, 40), (1580, 858, 38)]:
        bushes += [fill("#6DB552"), circle(x, y, r), END]
    flowers = []
    for x, y, c in [(300, 850, "#FF8FB1"), (560, 835, "#FFFFFF"), (1450, 845, "#FF8FB1"), (1700, 860, "#FFFFFF"),
                    (760, 870, "#FFD23F"), (1260, 872, "#FFD23F")]:
        for k in range(5):
            a = k * 2 * math.pi / 5
            flowers += [fill(c), circle(x + 9 * math.cos(a), y + 9 * math.sin(a), 7), END]
        flowers += [fill("#F4A236"), circle(x, y, 5), END]

    # The open book: a cover beneath two curved pages.
    bx, by, bw, bh = CX - 400, 500, 800, 330
    shadow = [fill("#7A4A2A", 0.18), {"op": "drawEllipse", "x": bx - 20, "y": by + bh - 30, "width": bw + 40, "height": 70}, END]
    cover = [line(4, CORAL_DARK), grad("linear", [CORAL, "#D9473D"], [1, 1], [0, 255], box(bw, bh, math.pi / 2, bx, by)),
             rrect(bx - 14, by + 8, bw + 28, bh + 8, 40), END, NOLINE]

    def page(sign):
        edge = CX + sign * 385
        cmds = [line(3, "#E7D8B8"), grad("linear", ["#FFFFFF", "#F6EEDC"], [1, 1], [0, 255],
                                          box(385, 300, 0 if sign > 0 else math.pi, min(CX, edge), by)),
                {"op": "moveTo", "x": CX, "y": by + 40},
                {"op": "curveTo", "cx": CX + sign * 190, "cy": by - 25, "x": edge, "y": by + 10},
                {"op": "lineTo", "x": edge, "y": by + bh - 30},
                {"op": "curveTo", "cx": CX + sign * 190, "cy": by + bh - 70, "x": CX, "y": by + bh - 10},
                {"op": "lineTo", "x": CX, "y": by + 40}, END, NOLINE]
        for k in range(6):
            y = by + 80 + k * 36
            x0 = CX + sign * 50
            x1 = CX + sign * (330 if k != 5 else 220)
            cmds += [line(6, "#C9D6E8"), {"op": "moveTo", "x": x0, "y": y},
                     {"op": "curveTo", "cx": (x0 + x1) / 2, "cy": y - 14, "x": x1, "y": y}, NOLINE]
        return cmds

    spine = [line(4, "#D9C8A4"), {"op": "moveTo", "x": CX, "y": by + 40}, {"op": "lineTo", "x": CX, "y": by + bh - 10}, NOLINE]
    ribbon = [fill(PURPLE)] + poly([(CX + 250, by + 10), (CX + 285, by + 10), (CX + 285, by + bh + 30),
                                    (CX + 267, by + bh + 12), (CX + 250, by + bh + 30)]) + [END]

    stars = []
    for x, y, r in [(CX - 330, 400, 46), (CX + 340, 380, 38), (CX - 150, 330, 30), (CX + 200, 335, 50),
                    (CX - 480, 300, 24), (CX + 500, 270, 28), (CX + 20, 395, 22)]:
        stars += [line(5, SUN_EDGE), fill(SUN)] + star(x, y, r, r * 0.48) + [END, NOLINE]
    sparkles = []
    for x, y, r in [(CX - 250, 250, 18), (CX + 260, 220, 14), (CX - 60, 270, 12), (CX + 420, 420, 16),
                    (CX - 430, 440, 14), (CX + 90, 250, 10)]:
        sparkles += [fill("#FFFFFF", 0.95)] + star(x, y, r, r * 0.25, 4, 0) + [END]
    swirl = [line(7, "#FFFFFF", 0.8), {"op": "moveTo", "x": CX - 60, "y": by + 20},
             {"op": "curveTo", "cx": CX - 180, "cy": 380, "x": CX - 330, "y": 400},
             {"op": "moveTo", "x": CX + 60, "y": by + 20},
             {"op": "curveTo", "cx": CX + 160, "cy": 400, "x": CX + 200, "y": 335}, NOLINE]

    art = (sky + rays + glow + clouds + hills + bushes + flowers + shadow + cover + page(-1) + page(1) + spine + ribbon
           + swirl + stars + sparkles)
    title_glow = [{"type": "glow", "color": "#FFFFFF", "alpha": 1, "blurX": 10, "blurY": 10, "strength": 8, "quality": 2},
                  {"type": "dropShadow", "distance": 6, "angle": 90, "color": PURPLE_DARK, "alpha": 0.35,
                   "blurX": 6, "blurY": 6, "strength": 1, "quality": 2}]
    return {
        "format": "clip-library", "version": 1, "frameRate": 24,
        "comment": "Written by tools/ui-art/make_ui_art.py; rendered into assets/ui/images/launch_image.png.",
        "symbols": {
            "LaunchImageArt": {"type": "sprite", "graphics": art, "children": [
                {"symbol": "Title", "name": "title", "x": CX - 600, "y": 40, "filters": title_glow},
                {"symbol": "Tagline", "name": "tagline", "x": CX - 600, "y": 215,
                 "filters": [{"type": "glow", "color": "#FFFFFF", "alpha": 0.9, "blurX": 6, "blurY": 6,
                              "strength": 4, "quality": 2}]}]},
            "Title": {"type": "text", "text": "Pivvora", "font": "PivvoraBold", "size": 150, "color": PURPLE,
                      "align": "center", "width": 1200, "height": 190},
            "Tagline": {"type": "text", "text": "Stories that come alive!", "font": "PivvoraBold", "size": 50,
                        "color": "#9A5B2E", "align": "center", "width": 1200, "height": 70},
            "PivvoraBold": {"type": "font", "family": "Comic Neue", "bold": True},
        },
    }


# --- the interface library --------------------------------------------------------


def button_bg(w, h, r):
    """"bg" holds the tintable face "bg" and its "outline"; a shine sits on top."""
    return {
        "ButtonFace": {"type": "shape", "graphics": [fill("#FFFFFF"), rrect(-w / 2, -h / 2, w, h, r), END]},
        "ButtonOutline": {"type": "shape", "graphics": [line(6, "#FFFFFF"), rrect(-w / 2, -h / 2, w, h, r), NOLINE]},
        "ButtonShine": {"type": "shape", "graphics": [
            grad("linear", ["#FFFFFF", "#FFFFFF"], [0.45, 0], [0, 255], box(w, h / 2, math.pi / 2, -w / 2, -h / 2)),
            rrect(-w / 2 + 8, -h / 2 + 6, w - 16, h / 2 - 4, r * 0.8), END]},
        "ButtonBase": {"type": "shape", "graphics": [fill("#000000", 0.18), rrect(-w / 2, -h / 2 + 8, w, h, r), END]},
        "ButtonBG": {"type": "sprite", "children": [
            {"symbol": "ButtonBase", "name": "base"},
            {"symbol": "ButtonFace", "name": "bg", "colorTransform": {"redMultiplier": 0, "greenMultiplier": 0,
                                                                         "blueMultiplier": 0, "redOffset": 0x4C,
                                                                         "greenOffset": 0xAF, "blueOffset": 0x50}},
            {"symbol": "ButtonOutline", "name": "outline", "colorTransform": {
                "redMultiplier": 0, "greenMultiplier": 0, "blueMultiplier": 0,
                "redOffset": 0x2E, "greenOffset": 0x7D, "blueOffset": 0x32}},
            {"symbol": "ButtonShine", "name": "shine"}]},
    }


def ui_library():
    symbols = {"PivvoraBold": {"type": "font", "family": "Comic Neue", "bold": True},
               "LaunchImageBitmap": {"type": "bitmap", "image": "images/launch_image.png", "smoothing": True},
               "GenericButtonPress": {"type": "sound", "file": "sounds/button_press.wav"}}
    symbols.update(button_bg(300, 96, 48))
    from intro_art import intro_symbols  # imports this module back for its drawing helpers
    symbols.update(intro_symbols())
    symbols["ButtonLabel"] = {"type": "text", "text": "OK", "font": "PivvoraBold", "size": 40, "color": "#FFFFFF",
                              "align": "center", "width": 280, "height": 56}
    symbols["ButtonText"] = {"type": "sprite", "children": [{"symbol": "ButtonLabel", "name": "label", "x": -140, "y": -30}]}
    # A labelled button: "bg" (with its own "bg" and "outline") and "text" with "label".
    symbols["ButtonMC"] = {"type": "clip", "actions": [{"frame": 1, "do": ["stop"]}], "children": [
        {"symbol": "ButtonBG", "name": "bg"}, {"symbol": "ButtonText", "name": "text"}]}

    # A two-frame toggle: frame 1 off, frame 2 on.
    symbols["ToggleTrack"] = {"type": "shape", "graphics": [fill("#FFFFFF"), rrect(-60, -30, 120, 60, 60), END]}
    symbols["ToggleKnob"] = {"type": "shape", "graphics": [
        fill("#000000", 0.15), circle(0, 3, 25), END, fill("#FFFFFF"), circle(0, 0, 24), END]}
    symbols["ToggleBG"] = {"type": "sprite", "children": [
        {"symbol": "ToggleTrack", "name": "bg", "colorTransform": {"redMultiplier": 0, "greenMultiplier": 0,
                                                                    "blueMultiplier": 0, "redOffset": 0xC9,
                                                                    "greenOffset": 0xC2, "blueOffset": 0xD6}}]}
    symbols["ToggleBGOn"] = {"type": "sprite", "children": [
        {"symbol": "ToggleTrack", "name": "bg", "colorTransform": {"redMultiplier": 0, "greenMultiplier": 0,
                                                                    "blueMultiplier": 0, "redOffset": 0x66,
                                                                    "greenOffset": 0xBB, "blueOffset": 0x6A}}]}
    symbols["ToggleLabel"] = {"type": "text", "text": "", "font": "PivvoraBold", "size": 32, "color": PURPLE_DARK,
                              "width": 640, "height": 44}
    symbols["ToggleText"] = {"type": "sprite", "children": [{"symbol": "ToggleLabel", "name": "label", "x": 80, "y": -24}]}
    symbols["ToggleButtonMC"] = {"type": "clip", "frames": 2,
                                 "labels": [{"name": "off", "frame": 1}, {"name": "on", "frame": 2}],
                                 "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 2, "do": ["stop"]}],
                                 "children": [
                                     {"symbol": "ToggleBG", "name": "bg", "from": 1, "to": 1, "depth": 1},
                                     {"symbol": "ToggleBGOn", "name": "bg", "from": 2, "to": 2, "depth": 1},
                                     {"symbol": "ToggleKnob", "name": "knob", "x": -28, "depth": 2,
                                      "keyframes": [{"frame": 2, "x": 28}]},
                                     {"symbol": "ToggleText", "name": "text", "depth": 3}]}

    # A round close button.
    symbols["CloseButtonArt"] = {"type": "shape", "graphics": [
        fill("#000000", 0.18), circle(0, 5, 40), END, line(5, "#FFFFFF"), fill(CORAL), circle(0, 0, 40), END,
        line(10, "#FFFFFF"), {"op": "moveTo", "x": -14, "y": -14}, {"op": "lineTo", "x": 14, "y": 14},
        {"op": "moveTo", "x": 14, "y": -14}, {"op": "lineTo", "x": -14, "y": 14}, NOLINE]}
    symbols["CloseButtonMC"] = {"type": "clip", "actions": [{"frame": 1, "do": ["stop"]}],
                                "children": [{"symbol": "CloseButtonArt", "name": "bg"}]}

    # The hidden grown-ups button at the top right: a gear that opens into a
    # "hold for grown-ups" tab when tapped.
    symbols["PrefsGear"] = {"type": "shape", "graphics": [
        fill("#000000", 0.2), circle(0, 4, 42), END,
        line(4, "#FFFFFF"), grad("linear", ["#8E63CE", PURPLE], [1, 1], [0, 255], box(84, 84, math.pi / 2, -42, -42)),
        circle(0, 0, 40), END, NOLINE, fill("#FFFFFF")] + gear(0, 0, 27, 20, 8) + [END, fill(PURPLE), circle(0, 0, 9), END]}
    symbols["PrefsBG"] = {"type": "sprite", "children": [{"symbol": "PrefsGear", "name": "gear"}]}
    symbols["PrefsTab"] = {"type": "shape", "graphics": [
        fill("#000000", 0.15), rrect(-250, -32, 240, 72, 36), END,
        fill("#FFFFFF", 0.95), rrect(-250, -36, 240, 72, 36), END]}
    symbols["PrefsLabel"] = {"type": "text", "text": "Hold for\ngrown-ups", "font": "PivvoraBold", "size": 24,
                             "color": PURPLE_DARK, "align": "center", "width": 180, "height": 60, "multiline": True,
                             "wordWrap": True}
    symbols["PrefsContainer"] = {"type": "sprite", "children": [
        {"symbol": "PrefsTab", "name": "tab"}, {"symbol": "PrefsLabel", "name": "tf", "x": -230, "y": -32}]}
    # The pressable area is a sprite, so that the press reaches it rather than the clip around it.
    symbols["PrefsHitAreaShape"] = {"type": "shape", "graphics": [fill("#FFFFFF", 0), rrect(-48, -48, 96, 96, 24), END]}
    symbols["PrefsHitArea"] = {"type": "sprite", "children": [{"symbol": "PrefsHitAreaShape", "name": "area"}]}
    symbols["PreferencesButtonMC"] = {
        "type": "clip", "frames": 14,
        "labels": [{"name": "closed", "frame": 1}, {"name": "open", "frame": 2}, {"name": "opened", "frame": 7},
                   {"name": "close", "frame": 8}],
        "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 7, "do": ["stop"]}, {"frame": 14, "do": ["gotoAndStop:closed"]}],
        "children": [
            {"symbol": "PrefsContainer", "name": "container", "depth": 1, "from": 2, "to": 13, "x": 30, "alpha": 0,
             "tween": True, "keyframes": [{"frame": 7, "x": 0, "alpha": 1}, {"frame": 8, "x": 0, "alpha": 1, "tween": True},
                                          {"frame": 13, "x": 30, "alpha": 0}]},
            {"symbol": "PrefsBG", "name": "bg", "depth": 2, "x": 0, "y": 0},
            {"symbol": "PrefsHitArea", "name": "hitAreaMC", "depth": 3}]}
    symbols.update(progress_bar())
    symbols.update(text_container())
    symbols.update(title_screen_bg())
    from book_art import book_symbols  # the open book replaces the page template and the settings button
    symbols.update(book_symbols())
    from story_screen_art import story_screen_symbols  # the title page's buttons, download bar and voices
    symbols.update(story_screen_symbols())
    from pages_art import pages_symbols  # the story pages' controls and the narration box
    symbols.update(pages_symbols())
    from video_art import video_symbols  # the in-app video player's strip and scrub bar
    symbols.update(video_symbols())
    from dialog_art import dialog_symbols
    symbols.update(dialog_symbols())
    from listing_art import listing_sounds, listing_symbols  # the tiles of the listing pages
    symbols.update(listing_symbols())
    from end_page_art import end_page_symbols  # the story end page and its related-story tiles
    symbols.update(end_page_symbols())
    from charbar_art import charbar_sounds, charbar_symbols  # the character bar and the billboard's dots
    symbols.update(charbar_symbols())
    symbols.update(charbar_sounds(os.path.join(ROOT, "assets/ui/sounds")))
    os.makedirs(os.path.join(ROOT, "assets/ui/sounds"), exist_ok=True)
    symbols.update(listing_sounds(os.path.join(ROOT, "assets/ui/sounds")))
    return {"format": "clip-library", "version": 1, "frameRate": 24,
            "comment": "Written by tools/ui-art/make_ui_art.py.", "symbols": symbols}


# --- the start-up progress bar, the text container, the title background ---------

BAR_W, BAR_H = 620, 44
BAR_FRAMES = 101
TEAL = "#11989D"
MINT = "#7EE0C3"


def progress_bar():
    """"ProgressBarMC": frame 1 an empty bar, frame 101 a full one; the fill grows
    with a star riding on its tip. "title" above, "percentText" on the bar and
    "message" below it."""
    r = BAR_H
    track = [fill("#000000", 0.18), rrect(-8, -4, BAR_W + 16, BAR_H + 18, r + 16), END,
             line(6, "#FFFFFF"), fill(CREAM), rrect(-8, -8, BAR_W + 16, BAR_H + 16, r + 16), END, NOLINE,
             fill(PURPLE_DARK, 0.12), rrect(0, 0, BAR_W, BAR_H, r), END]
    stripes = []
    for i in range(-1, BAR_W // 36 + 2):
        x = i * 36
        inside = clip_to_rect([(x, 0), (x + 18, 0), (x + 36, BAR_H), (x + 18, BAR_H)], BAR_H / 2, 0, BAR_W - BAR_H / 2, BAR_H)
        if len(inside) >= 3:
            stripes += [fill("#FFFFFF", 0.22)] + poly(inside) + [END]
    bar = ([grad("linear", [MINT, TEAL], [1, 1], [0, 255], box(BAR_W, BAR_H, math.pi / 2)),
            rrect(0, 0, BAR_W, BAR_H, r), END] + stripes +
           [grad("linear", ["#FFFFFF", "#FFFFFF"], [0.55, 0], [0, 255], box(BAR_W, BAR_H / 2, math.pi / 2, 0, 2)),
            rrect(10, 4, BAR_W - 20, BAR_H / 2 - 4, BAR_H / 2), END])
    tip = [fill("#000000", 0.18)] + star(2, 4, 30, 14) + [END, line(4, SUN_EDGE), fill(SUN)] + star(0, 0, 30, 14) + \
          [END, NOLINE, fill("#FFFFFF", 0.9), circle(-7, -8, 5), END]
    text = {"font": "PivvoraBold", "align": "center", "selectable": False}
    return {
        "ProgressTrack": {"type": "shape", "graphics": track},
        "ProgressFill": {"type": "shape", "graphics": bar},
        "ProgressTip": {"type": "shape", "graphics": tip},
        "ProgressBadge": {"type": "shape", "graphics": [
            fill("#000000", 0.18), rrect(0, 4, 120, BAR_H + 16, BAR_H + 16), END,
            line(6, "#FFFFFF"), fill(CREAM), rrect(0, -8, 120, BAR_H + 16, BAR_H + 16), END, NOLINE]},
        "ProgressPercent": dict(text, type="text", text="0%", size=30, color=PURPLE_DARK, width=120, height=42),
        "ProgressMessage": dict(text, type="text", text="Preparing the App", size=32, color="#FFFFFF",
                                width=BAR_W + 80, height=46),
        "ProgressTitle": dict(text, type="text", text="Loading", size=36, color="#FFFFFF", width=BAR_W, height=50),
        "ProgressBarMC": {
            "type": "clip", "frames": BAR_FRAMES, "actions": [{"frame": 1, "do": ["stop"]}],
            "children": [
                {"symbol": "ProgressTrack", "name": "track", "depth": 1},
                {"symbol": "ProgressFill", "name": "fill", "depth": 2, "x": 0, "y": 0, "scaleX": 0.06, "scaleY": 1,
                 "tween": True, "keyframes": [{"frame": BAR_FRAMES, "x": 0, "y": 0, "scaleX": 1, "scaleY": 1}]},
                {"symbol": "ProgressTip", "name": "tip", "depth": 3, "x": BAR_W * 0.06, "y": BAR_H / 2, "tween": True,
                 "keyframes": [{"frame": BAR_FRAMES, "x": BAR_W}]},
                {"symbol": "ProgressBadge", "name": "badge", "depth": 4, "x": BAR_W + 26, "y": 0},
                {"symbol": "ProgressPercent", "name": "percentText", "depth": 7, "x": BAR_W + 26, "y": 1},
                {"symbol": "ProgressMessage", "name": "message", "depth": 5, "x": -40, "y": BAR_H + 20,
                 "filters": [{"type": "dropShadow", "distance": 3, "angle": 90, "color": PURPLE_DARK, "alpha": 0.6,
                              "blurX": 4, "blurY": 4, "strength": 1, "quality": 2}]},
                {"symbol": "ProgressTitle", "name": "title", "depth": 6, "x": 0, "y": -66}]},
    }


def text_container():
    """"PivvoraTextContainer": the default holder of a text field "tf"."""
    return {
        "PivvoraTextLabel": {"type": "text", "text": "", "font": "PivvoraBold", "size": 36, "color": "#FFFFFF",
                             "align": "center", "width": 600, "height": 56, "selectable": False},
        "PivvoraTextContainer": {"type": "sprite", "children": [{"symbol": "PivvoraTextLabel", "name": "tf"}]},
    }


def title_screen_bg():
    """"titleScreenBg": a soft grey picture of hills, clouds and stars; the
    title screen colours it (light and dark kept), so it is drawn in greys."""
    w, h = 1600, 900
    sky = [grad("linear", ["#F4F4F4", "#B8B8B8"], [1, 1], [0, 255], box(w, h, math.pi / 2)),
           {"op": "drawRect", "x": 0, "y": 0, "width": w, "height": h}, END]
    glow = [grad("radial", ["#FFFFFF", "#FFFFFF"], [0.7, 0], [0, 255], box(1000, 700, 0, 300, -150)),
            {"op": "drawRect", "x": 0, "y": 0, "width": w, "height": h}, END]
    clouds = []
    for cx, cy, s in [(260, 190, 1.0), (1230, 150, 1.2), (820, 280, 0.7)]:
        clouds += [fill("#FFFFFF", 0.85)]
        for dx, dy, r in [(-60, 10, 44), (-10, -18, 58), (50, 4, 46), (95, 18, 32), (-105, 24, 28)]:
            clouds.append(circle(cx + dx * s, cy + dy * s, r * s))
        clouds.append(END)
    hills = [fill("#9C9C9C"), {"op": "moveTo", "x": 0, "y": 650},
             {"op": "curveTo", "cx": 380, "cy": 520, "x": 800, "y": 640},
             {"op": "curveTo", "cx": 1220, "cy": 760, "x": 1600, "y": 600},
             {"op": "lineTo", "x": 1600, "y": 900}, {"op": "lineTo", "x": 0, "y": 900}, END,
             fill("#7A7A7A"), {"op": "moveTo", "x": 0, "y": 780},
             {"op": "curveTo", "cx": 520, "cy": 640, "x": 1000, "y": 770},
             {"op": "curveTo", "cx": 1350, "cy": 860, "x": 1600, "y": 740},
             {"op": "lineTo", "x": 1600, "y": 900}, {"op": "lineTo", "x": 0, "y": 900}, END]
    stars = []
    for x, y, r in [(140, 90, 16), (520, 120, 12), (700, 60, 18), (1010, 90, 14), (1460, 300, 16), (400, 380, 10),
                    (1120, 420, 12), (90, 430, 12)]:
        stars += [fill("#FFFFFF", 0.95)] + star(x, y, r, r * 0.45) + [END]
    dots = []
    for i in range(28):
        x = (i * 263) % w
        y = 560 + (i * 97) % 300
        dots += [fill("#FFFFFF", 0.25), circle(x, y, 6 + (i % 3) * 3), END]
    return {"titleScreenBg": {"type": "sprite", "graphics": sky + glow + clouds + hills + dots + stars}}


def button_sound(path):
    """A soft, rounded pop: a falling sine with a quick decay."""
    rate = 22050
    n = int(rate * 0.12)
    frames = bytearray()
    phase = 0.0
    for i in range(n):
        t = i / rate
        f = 880 - 3000 * t
        phase += 2 * math.pi * f / rate
        env = min(1.0, i / 60) * math.exp(-t * 38)
        frames += struct.pack("<h", int(12000 * env * math.sin(phase)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write(os.path.join(ROOT, "tools/ui-art/launch/library.json"), launch_library())
    write(os.path.join(ROOT, "assets/ui/library.json"), ui_library())
    os.makedirs(os.path.join(ROOT, "assets/ui/sounds"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "assets/ui/images"), exist_ok=True)
    button_sound(os.path.join(ROOT, "assets/ui/sounds/button_press.wav"))
    # The title page's voices are spoken by sample-media (the build's sample-content) from this list.
    from story_screen_art import VOICES
    write(os.path.join(ROOT, "content/voices/title-page.json"),
          {"voice": "en-gb", "out": "assets/ui/sounds/voices", "sounds": VOICES})
