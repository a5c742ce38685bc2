"""The story's title page: the five reading-mode buttons, the hold-for-info
button (large and small screens) and the sparkling download bar, plus the
voices of the title page (spoken into sounds/voices/ by sample-media).

Mode buttons: a round, glossy badge with its picture and a label below,
170 wide and 95 high at rest, so that three sit side by side under the
title. Frames 1-10 pop the badge in (stop on "up", frame 10); "down"
(frame 11) is the pressed look."""
import math

from make_ui_art import (CORAL, CORAL_DARK, CREAM, END, NOLINE, PURPLE, PURPLE_DARK, SUN, SUN_EDGE, box, circle,
                         fill, grad, line, poly, rrect, star)

BTN_W, BTN_H = 170, 92
BADGE_R = 32
BADGE_Y = 34
UP, DOWN = 10, 11

# Mode: (badge colour, darker rim, label, picture)
MODES = {
    "readToMeBtn": ("#FF8A5B", "#D9603A", "Read to me", "listen"),
    "readAndPlayBtn": ("#5FC8E8", "#2E95B8", "Read & play", "play"),
    "readItMyselfBtn": ("#8FD16A", "#5DA53C", "Read myself", "read"),
    "singToMeBtn": ("#FF7FB0", "#D34F86", "Sing to me", "sing"),
    "singAndPlayBtn": ("#B38BFF", "#805BD6", "Sing & play", "singplay"),
}

# The title page's voices: library name -> what is said.
VOICES = {
    "ChooseModeAllSound": "Choose read to me, read and play, or read it myself.",
    "ChooseModeSingToMeOrSingAndPlaySound": "Choose sing to me, or sing and play.",
    "ChooseModeReadToMeOrReadAndPlaySound": "Choose read to me, or read and play.",
    "ChooseModeReadToMeOrReadItMyselfSound": "Choose read to me, or read it myself.",
    "ChooseModeReadAndPlayOrReadItMyselfSound": "Choose read and play, or read it myself.",
    "ChooseModeSingWithMeSound": "Tap sing with me to begin.",
    "ChooseModeReadToMeSound": "Tap read to me to begin.",
    "ChooseModeSingAndPlaySound": "Tap sing and play to begin.",
    "ChooseModeReadAndPlaySound": "Tap read and play to begin.",
    "ChooseModeReadItMyselfSound": "Tap read it myself to begin.",
    "ButtonSingWithMeSound": "Sing with me!",
    "ButtonReadToMeSound": "Read to me!",
    "ButtonSingAndPlaySound": "Sing and play!",
    "ButtonReadAndPlaySound": "Read and play!",
    "ButtonReadItMyselfSound": "Read it myself!",
    # Said when the open book turns to its home page, or a page forward or back.
    "VOHomeSound": "Home!",
    "VONextPageSound": "Next page!",
    "VOPreviousPageSound": "Back a page!",
    # Said on the end page when read again is tapped; listed in end_page_art.
    "VOReadAgainSound": "Let's read it again!",
}


def book_icon(cx, cy, s=1.0):
    """A small open book in white, centred on (cx, cy)."""
    w, h = 22 * s, 16 * s
    cmds = [line(2.5 * s, "#FFFFFF"), fill("#FFFFFF")]
    for sign in (-1, 1):
        cmds += [{"op": "moveTo", "x": cx, "y": cy - h / 2 + 3 * s},
                 {"op": "curveTo", "cx": cx + sign * w / 2, "cy": cy - h / 2 - 4 * s, "x": cx + sign * w, "y": cy - h / 2},
                 {"op": "lineTo", "x": cx + sign * w, "y": cy + h / 2},
                 {"op": "curveTo", "cx": cx + sign * w / 2, "cy": cy + h / 2 - 4 * s, "x": cx, "y": cy + h / 2 + 3 * s},
                 {"op": "lineTo", "x": cx, "y": cy - h / 2 + 3 * s}]
    cmds += [END, NOLINE]
    return cmds


def note(cx, cy, s=1.0, color="#FFFFFF"):
    return [fill(color), {"op": "drawEllipse", "x": cx - 7 * s, "y": cy - 5 * s, "width": 14 * s, "height": 10 * s}, END,
            line(3 * s, color), {"op": "moveTo", "x": cx + 6 * s, "y": cy}, {"op": "lineTo", "x": cx + 6 * s, "y": cy - 22 * s},
            {"op": "curveTo", "cx": cx + 14 * s, "cy": cy - 18 * s, "x": cx + 16 * s, "y": cy - 10 * s}, NOLINE]


def picture(kind, cx, cy):
    if kind == "listen":  # a book with sound waves
        cmds = book_icon(cx - 6, cy + 4, 0.85)
        for k, r in enumerate((12, 20)):
            cmds += [line(3, "#FFFFFF", 1 - 0.25 * k), {"op": "moveTo", "x": cx + 16, "y": cy - r + 2},
                     {"op": "curveTo", "cx": cx + 16 + r * 0.7, "cy": cy + 2, "x": cx + 16, "y": cy + r + 2}, NOLINE]
        return cmds
    if kind == "play":  # a book with a star popping out
        return book_icon(cx, cy + 8, 0.85) + [line(2, SUN_EDGE), fill(SUN)] + star(cx + 14, cy - 14, 12, 5) + [END, NOLINE]
    if kind == "read":  # a book and a pointing finger's dot trail
        cmds = book_icon(cx, cy + 2, 1.0)
        for k in range(3):
            cmds += [fill("#FFFFFF", 0.9 - 0.25 * k), circle(cx - 12 + k * 12, cy + 20, 2.6), END]
        return cmds
    if kind == "sing":
        return note(cx - 8, cy + 10, 1.0) + note(cx + 10, cy + 2, 0.75)
    # sing and play
    return note(cx - 6, cy + 10, 1.0) + [line(2, SUN_EDGE), fill(SUN)] + star(cx + 16, cy - 12, 11, 4.5) + [END, NOLINE]


def badge(color, rim, kind, pressed=False):
    cx, cy, r = BTN_W / 2, BADGE_Y, BADGE_R
    top = "#FFFFFF" if not pressed else rim
    cmds = [fill("#000000", 0.22), circle(cx, cy + 5, r), END,
            line(4, "#FFFFFF"), grad("radial", [color if not pressed else rim, color], [1, 1], [0, 255],
                                     box(2.4 * r, 2.4 * r, 0, cx - 1.4 * r, cy - 1.5 * r)),
            circle(cx, cy, r), END, NOLINE,
            fill(top, 0.28 if not pressed else 0.0),
            {"op": "drawEllipse", "x": cx - r * 0.62, "y": cy - r * 0.86, "width": r * 1.24, "height": r * 0.62}, END]
    return cmds + picture(kind, cx, cy)


def label_text(text):
    return {"type": "text", "text": text, "font": "PivvoraBold", "size": 20, "bold": True, "color": "#FFFFFF",
            "align": "center", "width": BTN_W, "height": 24, "selectable": False}


def mode_button(name, color, rim, text, kind):
    s = {}
    s[name + "Badge"] = {"type": "shape", "graphics": badge(color, rim, kind)}
    s[name + "BadgeDown"] = {"type": "shape", "graphics": badge(color, rim, kind, True)}
    s[name + "Label"] = label_text(text)
    s[name + "LabelShadow"] = dict(label_text(text), color=PURPLE_DARK)
    # The badge pops in around its centre: a sprite whose origin is the centre.
    s[name + "Pop"] = {"type": "sprite", "children": [{"symbol": name + "Badge", "x": -BTN_W / 2, "y": -BADGE_Y}]}
    s[name + "PopDown"] = {"type": "sprite", "children": [{"symbol": name + "BadgeDown", "x": -BTN_W / 2, "y": -BADGE_Y}]}
    pop = {"symbol": name + "Pop", "name": "badge", "depth": 2, "from": 1, "to": UP, "x": BTN_W / 2, "y": BADGE_Y,
           "scaleX": 0.2, "scaleY": 0.2, "alpha": 0, "tween": True,
           "keyframes": [{"frame": 5, "scaleX": 1.15, "scaleY": 1.15, "alpha": 1, "tween": True},
                         {"frame": 8, "scaleX": 0.95, "scaleY": 0.95, "tween": True},
                         {"frame": UP, "scaleX": 1, "scaleY": 1}]}
    pressed = {"symbol": name + "PopDown", "name": "badge", "depth": 2, "from": DOWN, "to": DOWN, "x": BTN_W / 2,
               "y": BADGE_Y + 3, "scaleX": 0.93, "scaleY": 0.93}
    label = lambda sym, dx, dy, frm, to, alpha0: {
        "symbol": sym, "depth": 4 if sym.endswith("Label") else 3, "from": frm, "to": to, "x": dx, "y": BADGE_Y + BADGE_R + 2 + dy,
        "alpha": alpha0, "tween": frm == 1, "keyframes": [{"frame": 6, "alpha": 1}] if frm == 1 else []}
    s[name] = {"type": "clip", "frames": DOWN,
               "labels": [{"name": "up", "frame": UP}, {"name": "down", "frame": DOWN}],
               "actions": [{"frame": UP, "do": ["stop"]}, {"frame": DOWN, "do": ["stop"]}],
               "children": [
                   # Constant bounds, so the row is laid out the same in every frame.
                   {"symbol": "ModeButtonHit", "name": "hit", "depth": 1},
                   pop, dict(pressed, depth=5),
                   label(name + "LabelShadow", 1.5, 2, 1, DOWN, 0), label(name + "Label", 0, 0, 1, DOWN, 0)]}
    # Distinct depths: the pop (1..10) and the pressed badge (11) follow each other.
    s[name]["children"][2]["depth"] = 2
    return s


def info_button(name, w, h, size):
    """A soft pill "Hold for story info" with an "i" disc; "down" darkens it
    while held, "flash" is the bright ring that blinks when the hold succeeds."""
    x0 = -w / 2
    s = {}
    s[name + "Art"] = {"type": "shape", "graphics": [
        fill("#000000", 0.2), rrect(x0, 4, w, h, h), END,
        line(3, "#FFFFFF", 0.9), fill(PURPLE, 0.85), rrect(x0, 0, w, h, h), END, NOLINE,
        fill("#FFFFFF"), circle(x0 + h / 2 + 2, h / 2, h / 2 - 7), END,
        fill(PURPLE), circle(x0 + h / 2 + 2, h / 2 - h * 0.17, h * 0.06), END,
        fill(PURPLE), rrect(x0 + h / 2 + 2 - h * 0.05, h / 2 - h * 0.06, h * 0.1, h * 0.3, h * 0.05), END]}
    s[name + "Label"] = {"type": "text", "text": "Hold for story info", "font": "PivvoraBold", "size": size, "bold": True,
                         "color": "#FFFFFF", "align": "center", "width": w - h, "height": h, "selectable": False}
    s[name + "Down"] = {"type": "shape", "graphics": [fill(PURPLE_DARK, 0.55), rrect(x0, 0, w, h, h), END]}
    s[name + "Flash"] = {"type": "shape", "graphics": [
        line(5, SUN), fill("#FFFFFF", 0.35), rrect(x0 - 4, -4, w + 8, h + 8, h + 8), END, NOLINE]}
    s[name] = {"type": "clip", "frames": 1, "children": [
        {"symbol": name + "Art", "name": "art", "depth": 1},
        {"symbol": name + "Down", "name": "down", "depth": 2},
        {"symbol": name + "Label", "name": "label", "depth": 3, "x": x0 + h - 4, "y": (h - size * 1.3) / 2},
        {"symbol": name + "Flash", "name": "flash", "depth": 4}]}
    return s


# --- the download bar ---------------------------------------------------------------------

BAR_CX, BAR_Y = 595, 480  # in the bar's own coordinates (the bar lies 50 below the screen's top)
# The whole animation, the book's flight and the sparkles' burst included,
# stays on the left page: the track is narrower than the page by the flight.
BAR_W, BAR_H = 440, 40
INTRO, COMPLETE, BEGIN_CLOSE, LAST = 40, 140, 141, 160


def loading_symbols():
    s = {}
    x0 = BAR_CX - BAR_W / 2
    s["LoadingTrack"] = {"type": "shape", "graphics": [
        fill("#000000", 0.25), rrect(x0, BAR_Y + 5, BAR_W, BAR_H, BAR_H), END,
        line(4, "#FFFFFF"), fill(PURPLE_DARK, 0.85), rrect(x0, BAR_Y, BAR_W, BAR_H, BAR_H), END, NOLINE]}
    # The fill grows from the bar's left end: drawn from x = 0 and scaled.
    inner = BAR_W - 12
    s["LoadingFill"] = {"type": "shape", "graphics": [
        grad("linear", [SUN, "#FF9F43"], [1, 1], [0, 255], box(inner, BAR_H - 12, 0, 0, 0)),
        rrect(0, 0, inner, BAR_H - 12, BAR_H - 12), END,
        fill("#FFFFFF", 0.35), rrect(8, 4, inner - 16, 8, 8), END]}
    s["LoadingSparkle"] = {"type": "shape", "graphics": [line(2, SUN_EDGE), fill("#FFF6B0")] + star(0, 0, 13, 4.5, 4) +
                           [END, NOLINE]}
    s["LoadingBook"] = {"type": "shape", "graphics": [
        fill("#000000", 0.2), {"op": "drawEllipse", "x": -44, "y": 26, "width": 88, "height": 16}, END,
        line(3, CORAL_DARK), fill(CORAL), rrect(-44, -24, 88, 54, 12), END, NOLINE] + [
        line(2, "#E7D8B8"), fill(CREAM),
        {"op": "moveTo", "x": 0, "y": -16}, {"op": "curveTo", "cx": -20, "cy": -30, "x": -38, "y": -20},
        {"op": "lineTo", "x": -38, "y": 20}, {"op": "curveTo", "cx": -20, "cy": 10, "x": 0, "y": 24},
        {"op": "curveTo", "cx": 20, "cy": 10, "x": 38, "y": 20}, {"op": "lineTo", "x": 38, "y": -20},
        {"op": "curveTo", "cx": 20, "cy": -30, "x": 0, "y": -16}, END, NOLINE]}
    s["LoadingCaptionText"] = {"type": "text", "text": "Getting your story ready...", "font": "PivvoraBold", "size": 28,
                               "bold": True, "color": "#FFFFFF", "align": "center", "width": 600, "height": 40,
                               "selectable": False}
    s["LoadingCaption"] = {"type": "sprite", "children": [{"symbol": "LoadingCaptionText", "name": "tf", "x": -300, "y": 0}]}
    book_x, book_y = x0 - 10, BAR_Y + BAR_H / 2 - 4
    children = [
        {"symbol": "LoadingTrack", "name": "track", "depth": 1, "from": 1, "to": LAST, "alpha": 0, "tween": True,
         "keyframes": [{"frame": 12, "alpha": 1}, {"frame": BEGIN_CLOSE, "alpha": 1, "tween": True}, {"frame": LAST, "alpha": 0}]},
        {"symbol": "LoadingFill", "name": "fill", "depth": 2, "from": INTRO + 1, "to": LAST, "x": x0 + 6, "y": BAR_Y + 6,
         "scaleX": 0.04, "tween": True,
         "keyframes": [{"frame": COMPLETE, "scaleX": 1}, {"frame": BEGIN_CLOSE, "scaleX": 1, "tween": True},
                       {"frame": LAST, "scaleX": 1, "alpha": 0}]},
        {"symbol": "LoadingBook", "name": "book", "depth": 3, "from": 1, "to": LAST, "x": book_x, "y": book_y - 60,
         "scaleX": 0.2, "scaleY": 0.2, "alpha": 0, "tween": True,
         "keyframes": [{"frame": 14, "x": book_x, "y": book_y, "scaleX": 1.1, "scaleY": 1.1, "alpha": 1, "tween": True},
                       {"frame": 20, "scaleX": 1, "scaleY": 1},
                       {"frame": BEGIN_CLOSE, "tween": True},
                       {"frame": 150, "x": BAR_CX + BAR_W / 2 + 10, "scaleX": 1.2, "scaleY": 1.2, "tween": True},
                       {"frame": LAST, "scaleX": 0.3, "scaleY": 0.3, "alpha": 0}]},
        {"symbol": "LoadingCaption", "name": "loadingClip", "depth": 4, "from": 1, "to": LAST, "x": BAR_CX,
         "y": BAR_Y + BAR_H + 14, "alpha": 0, "tween": True,
         "keyframes": [{"frame": 18, "alpha": 1}, {"frame": BEGIN_CLOSE, "alpha": 1, "tween": True}, {"frame": 150, "alpha": 0}]},
    ]
    # Sparkles twinkle along the bar all the time, and burst at the close.
    for k, (dx, dy, phase) in enumerate([(-190, -28, 0), (-80, -34, 7), (40, -26, 3), (130, -36, 10), (200, -22, 5)]):
        x, y = BAR_CX + dx, BAR_Y + BAR_H / 2 + dy
        frames = []
        f = INTRO + 1 + phase
        while f + 12 < BEGIN_CLOSE:
            frames += [{"frame": f + 6, "scaleX": 1.1, "scaleY": 1.1, "rotation": 45, "alpha": 1, "tween": True},
                       {"frame": f + 12, "scaleX": 0.3, "scaleY": 0.3, "rotation": 90, "alpha": 0.2, "tween": True}]
            f += 12
        frames += [{"frame": BEGIN_CLOSE, "scaleX": 0.5, "scaleY": 0.5, "alpha": 0.6, "tween": True},
                   {"frame": 152, "x": x + dx * 0.3, "y": y + dy * 1.2, "scaleX": 1.6, "scaleY": 1.6, "rotation": 180,
                    "alpha": 1, "tween": True},
                   {"frame": LAST, "scaleX": 0.2, "scaleY": 0.2, "alpha": 0}]
        children.append({"symbol": "LoadingSparkle", "name": "sparkle%d" % k, "depth": 5 + k, "from": INTRO + 1, "to": LAST,
                         "x": x, "y": y, "scaleX": 0.3, "scaleY": 0.3, "alpha": 0.2, "tween": True, "keyframes": frames})
    s["loadingAnimation"] = {"type": "clip", "frames": LAST,
                             "labels": [{"name": "complete", "frame": COMPLETE}, {"name": "beginClose", "frame": BEGIN_CLOSE}],
                             "children": children}
    return s


def story_screen_symbols():
    s = {"ModeButtonHit": {"type": "shape", "graphics": [fill("#FFFFFF", 0), {"op": "drawRect", "x": 0, "y": 0,
                                                                              "width": BTN_W, "height": BTN_H}, END]}}
    for name, (color, rim, text, kind) in MODES.items():
        s.update(mode_button(name, color, rim, text, kind))
    s.update(info_button("InfoWindowInstructions", 330, 48, 22))
    s.update(info_button("InfoWindowInstructionsSmallScreen", 380, 60, 27))
    s.update(loading_symbols())
    for name in VOICES:
        if name == "VOReadAgainSound":
            continue
        s[name] = {"type": "sound", "file": "sounds/voices/%s.mp3" % name}
    return s
