"""The story end page: the three read-again buttons, the "You might also
like" labels and tile titles (text containers holding a field "tf"), the
frame of the large related tiles, and the read-again voice.

ReadAgainButton and ReadAgainButtonPurple: frame 1 idle, frame 2 pressed
(a little lower and darker). ReadAgainButtonYMALvar2 runs its own gentle
bounce and has no pressed frame: the strip it sits in is tinted instead."""
import math

from make_ui_art import (CORAL, CORAL_DARK, END, NOLINE, PURPLE, PURPLE_DARK, SUN, SUN_EDGE, box, circle,
                         fill, grad, line, rrect)

BTN_W, BTN_H = 330, 120
RIBBON = "#2E95B8"
INK = "#3A3A5A"


def replay_arrow(cx, cy, r, width, color="#FFFFFF"):
    """A circular arrow: three quarters of a ring ending in an arrow head."""
    cmds = [line(width, color)]
    start, end = -math.pi * 0.35, math.pi * 1.25
    steps = 18
    for i in range(steps + 1):
        a = start + (end - start) * i / steps
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        cmds.append({"op": "moveTo" if i == 0 else "lineTo", "x": x, "y": y})
    cmds.append(NOLINE)
    ax, ay = cx + r * math.cos(start), cy + r * math.sin(start)
    head = width * 1.6
    cmds += [fill(color), {"op": "moveTo", "x": ax - head, "y": ay - head * 0.9},
             {"op": "lineTo", "x": ax + head * 1.1, "y": ay - head * 0.4},
             {"op": "lineTo", "x": ax - head * 0.1, "y": ay + head * 1.3},
             {"op": "lineTo", "x": ax - head, "y": ay - head * 0.9}, END]
    return cmds


def pill(face, rim, pressed):
    dy = 4 if pressed else 0
    return ([fill("#000000", 0.18), rrect(0, 8, BTN_W, BTN_H, BTN_H), END,
             line(6, "#FFFFFF"), grad("linear", [rim if pressed else face, rim], [1, 1], [0, 255],
                                      box(BTN_W, BTN_H, math.pi / 2, 0, dy)),
             rrect(0, dy, BTN_W, BTN_H, BTN_H), END, NOLINE,
             fill("#FFFFFF", 0.25), rrect(20, 8 + dy, BTN_W - 40, BTN_H / 2 - 12, BTN_H / 2), END,
             fill("#FFFFFF", 0.95), circle(BTN_H / 2 + 4, BTN_H / 2 + dy, 40), END]
            + replay_arrow(BTN_H / 2 + 4, BTN_H / 2 + dy, 22, 8, rim))


def label(text, size, width, color="#FFFFFF", bold=True):
    return {"type": "text", "text": text, "font": "PivvoraBold", "size": size, "bold": bold, "color": color,
            "align": "center", "width": width, "height": int(size * 1.5), "selectable": False}


def two_frame_button(name, face, rim, inset=0):
    """inset: room left of and above the pill, for a button laid out in the
    screen's very corner."""
    s = {name + "Up": {"type": "shape", "graphics": pill(face, rim, False)},
         name + "Down": {"type": "shape", "graphics": pill(face, rim, True)},
         name + "Label": label("Read again", 40, BTN_W - BTN_H - 10)}
    s[name] = {"type": "clip", "frames": 2, "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 2, "do": ["stop"]}],
               "children": [{"symbol": name + "Up", "name": "art", "from": 1, "to": 1, "depth": 1, "x": inset, "y": inset},
                            {"symbol": name + "Down", "name": "art", "from": 2, "to": 2, "depth": 1, "x": inset,
                             "y": inset},
                            {"symbol": name + "Label", "name": "label", "depth": 2, "x": inset + BTN_H + 4,
                             "y": inset + 28, "from": 1, "to": 1},
                            {"symbol": name + "Label", "name": "label", "depth": 2, "x": inset + BTN_H + 4,
                             "y": inset + 32, "from": 2, "to": 2}]}
    return s


def bouncing_disc():
    """A sunny disc with the replay arrow, 200 across, bouncing softly."""
    r = 100
    disc = ([fill("#000000", 0.16), circle(r, r + 8, r), END,
             line(8, "#FFFFFF"), grad("radial", [SUN, SUN_EDGE], [1, 1], [0, 255], box(2.4 * r, 2.4 * r, 0, -0.3 * r, -0.3 * r)),
             circle(r, r, r - 4), END, NOLINE] + replay_arrow(r, r, 46, 16, "#FFFFFF"))
    frames = 36
    return {"ReadAgainDisc": {"type": "shape", "graphics": disc},
            "ReadAgainButtonYMALvar2": {"type": "clip", "frames": frames, "children": [
                {"symbol": "ReadAgainDisc", "name": "disc", "depth": 1, "x": 0, "y": 0, "tween": True,
                 "keyframes": [{"frame": frames // 2, "x": 0, "y": -8}, {"frame": frames, "x": 0, "y": 0}]}]}}


def text_container(name, size, width, color, bold=True):
    return {name + "Field": label("", size, width, color, bold),
            name: {"type": "sprite", "children": [{"symbol": name + "Field", "name": "tf"}]}}


def tile_frame():
    """RelatedItemBg: a white card 373 x 360 with a soft shadow and a pale
    band for the title."""
    w, h = 373, 360
    return {"RelatedItemBg": {"type": "shape", "graphics": [
        fill("#FFFFFF", 0), {"op": "drawRect", "x": 0, "y": 0, "width": w, "height": h}, END,
        fill("#1B4F72", 0.12), rrect(4, 8, w - 8, h - 10, 36), END,
        line(4, "#D6ECFA"), fill("#FFFFFF"), rrect(2, 2, w - 4, h - 10, 36), END, NOLINE,
        fill("#EAF6FF"), rrect(12, h - 86, w - 24, 64, 24), END]}}


def end_page_symbols():
    s = {}
    s.update(two_frame_button("ReadAgainButton", CORAL, CORAL_DARK))
    # Laid out at the screen's top-left corner: the pill keeps clear of its edges.
    s.update(two_frame_button("ReadAgainButtonPurple", "#8E63CE", PURPLE_DARK, inset=40))
    s.update(bouncing_disc())
    s.update(text_container("YouMightAlsoLike", 44, 900, RIBBON))
    s.update(text_container("YouMightAlsoLikeSmallScreen", 54, 900, RIBBON))
    s.update(text_container("YouMightAlsoLikeYMALvar2", 26, 600, RIBBON))
    s.update(text_container("RelatedStoryTitle", 22, 456, INK))
    s.update(text_container("RelatedStoryTitleSmallScreen", 19, 456, INK))
    s.update(text_container("RelatedStoryTitleYMALvar2", 28, 746, INK))
    s.update(text_container("EndScreenTitleYMALvar2", 44, 560, PURPLE_DARK))
    s["EndScreenTitleYMALvar2Field"]["align"] = "left"
    s.update(tile_frame())
    s["VOReadAgainSound"] = {"type": "sound", "file": "sounds/voices/VOReadAgainSound.mp3"}
    return s
