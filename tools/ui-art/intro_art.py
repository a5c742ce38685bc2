"""The intro clip: the title comes in with its stars, then the closed book
rises to the middle of the screen. Its child "bookOpening" opens the book."""
import math

from make_ui_art import (CORAL, CORAL_DARK, CREAM, END, NOLINE, PURPLE, PURPLE_DARK, SUN, SUN_EDGE, box, circle,
                         fill, grad, line, poly, rrect, star)

TITLE_DONE = 73  # frame "titleAnimDone"
OPEN_BOOK = 74   # frame "openBook": the closed book, where the intro stops
BOOK_Y = 90      # the book's spine centre, from the middle of the stage
CLOSED_SHIFT = 210  # the closed book sits this far left of its open spine, so it is centred
PAGE_W, PAGE_H = 385, 300


def half_board(sign):
    x = 0 if sign > 0 else -414
    return [line(4, CORAL_DARK), grad("linear", [CORAL, "#D9473D"], [1, 1], [0, 255], box(414, 348, math.pi / 2, x, -170)),
            rrect(x, -170, 414, 348, 40), END, NOLINE]


def page(sign):
    edge = sign * PAGE_W
    top, bottom = -150, 150
    cmds = [line(3, "#E7D8B8"), grad("linear", ["#FFFFFF", "#F6EEDC"], [1, 1], [0, 255],
                                      box(PAGE_W, PAGE_H, 0 if sign > 0 else math.pi, min(0, edge), top)),
            {"op": "moveTo", "x": 0, "y": top + 30},
            {"op": "curveTo", "cx": sign * 190, "cy": top - 35, "x": edge, "y": top},
            {"op": "lineTo", "x": edge, "y": bottom - 20},
            {"op": "curveTo", "cx": sign * 190, "cy": bottom - 60, "x": 0, "y": bottom},
            {"op": "lineTo", "x": 0, "y": top + 30}, END, NOLINE]
    for k in range(6):
        y = top + 70 + k * 36
        x0, x1 = sign * 50, sign * (330 if k != 5 else 220)
        cmds += [line(6, "#C9D6E8"), {"op": "moveTo", "x": x0, "y": y},
                 {"op": "curveTo", "cx": (x0 + x1) / 2, "cy": y - 14, "x": x1, "y": y}, NOLINE]
    return cmds


def cover():
    """The front cover of the closed book, hinged on its left edge (x = 0)."""
    cmds = [line(5, CORAL_DARK), grad("linear", ["#EE6A5E", CORAL], [1, 1], [0, 255], box(420, 356, math.pi / 2, 0, -178)),
            rrect(0, -178, 420, 356, 36), END, NOLINE,
            fill("#FFFFFF", 0.18), rrect(22, -150, 20, 300, 10), END,
            fill(CREAM), rrect(90, -70, 270, 110, 30), END,
            line(6, SUN_EDGE), fill(SUN)] + star(225, -15, 42, 20) + [END, NOLINE]
    for x, y, r in [(120, 90, 16), (330, 95, 20), (225, 120, 12)]:
        cmds += [fill("#FFFFFF", 0.9)] + star(x, y, r, r * 0.3, 4, 0) + [END]
    return cmds


def intro_symbols():
    s = {}
    s["BookHalfLeft"] = {"type": "shape", "graphics": half_board(-1)}
    s["BookHalfRight"] = {"type": "shape", "graphics": half_board(1)}
    s["BookPageLeft"] = {"type": "shape", "graphics": page(-1)}
    s["BookPageRight"] = {"type": "shape", "graphics": page(1)}
    s["BookCover"] = {"type": "shape", "graphics": cover()}
    s["BookSpine"] = {"type": "shape", "graphics": [line(4, "#D9C8A4"), {"op": "moveTo", "x": 0, "y": -120},
                                                    {"op": "lineTo", "x": 0, "y": 150}, NOLINE]}
    # Frame 1 is the closed book; the cover swings open over frames 2-10 and
    # the left half unfolds over 11-20, ending on the open spread.
    # Frame 1 is the closed book, centred; the cover swings open over frames
    # 2-10 and the left half unfolds over 11-20 while the book slides right,
    # ending on the open spread centred on its spine.
    def slide(f):
        return round(-CLOSED_SHIFT * (20 - f) / 19, 2)

    def part(symbol, name, depth, first=1, last=20, grow=False):
        p = {"symbol": symbol, "name": name, "depth": depth, "x": slide(first), "tween": True,
             "keyframes": [{"frame": last, "x": slide(last)}]}
        if first != 1: p["from"] = first
        if last != 20: p["to"] = last
        if grow:
            p["scaleX"] = 0.02
            p["keyframes"][0]["scaleX"] = 1
        return p

    s["BookOpeningMC"] = {"type": "clip", "frames": 20, "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 20, "do": ["stop"]}],
                          "children": [
        part("BookHalfRight", "boardRight", 1),
        part("BookPageRight", "pageRight", 2),
        part("BookHalfLeft", "boardLeft", 3, first=11, grow=True),
        part("BookPageLeft", "pageLeft", 4, first=11, grow=True),
        part("BookSpine", "spine", 5, first=11),
        dict(part("BookCover", "cover", 6, last=10), keyframes=[{"frame": 10, "x": slide(10), "scaleX": 0.02}]),
    ]}
    s["IntroTitleText"] = {"type": "text", "text": "Pivvora", "font": "PivvoraBold", "size": 150, "color": PURPLE,
                           "align": "center", "width": 1200, "height": 190}
    s["IntroTaglineText"] = {"type": "text", "text": "Stories that come alive!", "font": "PivvoraBold", "size": 50,
                             "color": "#9A5B2E", "align": "center", "width": 1200, "height": 70}
    # Text boxes centred on their placement point, so they scale from their middle.
    s["IntroTitle"] = {"type": "sprite", "children": [
        {"symbol": "IntroTitleText", "x": -600, "y": -95,
         "filters": [{"type": "glow", "color": "#FFFFFF", "alpha": 1, "blurX": 10, "blurY": 10, "strength": 8, "quality": 2},
                     {"type": "dropShadow", "distance": 6, "angle": 90, "color": PURPLE_DARK, "alpha": 0.35,
                      "blurX": 6, "blurY": 6, "strength": 1, "quality": 2}]}]}
    s["IntroTagline"] = {"type": "sprite", "children": [
        {"symbol": "IntroTaglineText", "x": -600, "y": -35,
         "filters": [{"type": "glow", "color": "#FFFFFF", "alpha": 0.9, "blurX": 6, "blurY": 6, "strength": 4, "quality": 2}]}]}
    s["IntroStar"] = {"type": "shape", "graphics": [line(5, SUN_EDGE), fill(SUN)] + star(0, 0, 40, 19) + [END, NOLINE]}
    s["IntroSparkle"] = {"type": "shape", "graphics": [fill("#FFFFFF", 0.95)] + star(0, 0, 16, 4, 4, 0) + [END]}

    children = [
        # The book that opens, shown by code once the title part is done.
        {"symbol": "BookOpeningMC", "name": "bookOpening", "y": BOOK_Y, "visible": False, "depth": 1},
        # The closed book rising into place under the title.
        {"symbol": "BookCover", "name": "risingBook", "depth": 2, "from": 44, "to": TITLE_DONE - 1,
         "x": -CLOSED_SHIFT, "y": 700, "tween": True, "keyframes": [{"frame": 66, "y": BOOK_Y, "tween": True},
                                                        {"frame": 70, "y": BOOK_Y - 12, "tween": True},
                                                        {"frame": 72, "y": BOOK_Y}]},
        {"symbol": "IntroTitle", "name": "title", "depth": 10, "y": -330, "scaleX": 0.2, "scaleY": 0.2, "alpha": 0,
         "tween": True, "keyframes": [{"frame": 16, "scaleX": 1.12, "scaleY": 1.12, "alpha": 1, "tween": True},
                                      {"frame": 22, "scaleX": 1, "scaleY": 1},
                                      # While the book rises the title shrinks into the band above the
                                      # open book, so the book's top edge never cuts it.
                                      {"frame": 54, "scaleX": 1, "scaleY": 1, "y": -330, "tween": True},
                                      {"frame": 70, "scaleX": 0.42, "scaleY": 0.42, "y": -398}]},
        {"symbol": "IntroTagline", "name": "tagline", "depth": 11, "from": 24, "y": -205, "alpha": 0, "tween": True,
         "keyframes": [{"frame": 38, "alpha": 1}, {"frame": 54, "alpha": 1, "tween": True}, {"frame": 64, "alpha": 0}]},
    ]
    depth = 20
    for i, (x, y, sc, start) in enumerate([(-330, -50, 1.1, 8), (340, -70, 0.9, 12), (-150, -120, 0.75, 16),
                                           (200, -115, 1.2, 20), (-480, -150, 0.6, 24), (500, -180, 0.7, 28),
                                           (20, -55, 0.55, 32)]):
        children.append({"symbol": "IntroStar", "name": f"star{i}", "depth": depth + i, "from": start,
                         "x": x, "y": y + 60, "scaleX": 0.1, "scaleY": 0.1, "rotation": -90, "alpha": 0, "tween": True,
                         "keyframes": [{"frame": start + 10, "x": x, "y": y, "scaleX": sc, "scaleY": sc, "rotation": 0,
                                        "alpha": 1}]})
    for i, (x, y, start) in enumerate([(-250, -200, 30), (260, -230, 36), (-60, -180, 42), (420, -30, 48),
                                       (-430, -10, 54)]):
        children.append({"symbol": "IntroSparkle", "name": f"sparkle{i}", "depth": 40 + i, "from": start,
                         "x": x, "y": y, "alpha": 0, "tween": True,
                         "keyframes": [{"frame": start + 6, "alpha": 1, "tween": True}, {"frame": start + 14, "alpha": 0.3}]})
    s["IntroAnimation"] = {"type": "clip", "frames": OPEN_BOOK,
                           "labels": [{"name": "titleAnimDone", "frame": TITLE_DONE}, {"name": "openBook", "frame": OPEN_BOOK}],
                           "children": children}
    return s
