"""The story pages' controls: close, next and previous page buttons, the
spinners that stand in for next and pause while a page downloads, the
play/pause pair, and the narration box's background and slide button.

Page buttons are 104 units square with their origin at the top left, so the
overlay can place them by their size; "up" is frame 1, "down" frame 2 (a
little darker and pressed in)."""
from make_ui_art import (CORAL, CORAL_DARK, CREAM, END, NOLINE, PURPLE, PURPLE_DARK, SUN, SUN_EDGE, circle, fill,
                         line, poly, rrect)

SIZE = 104
C = SIZE / 2
R = 40
TEAL = "#11989D"
TEAL_DARK = "#0B6F73"
SPIN_FRAMES = 12


def disc(color, rim, pressed=False):
    dy = 2 if pressed else 0
    # A clear square under the disc: the button's size is the whole square
    # from its origin, and a small finger has a generous target.
    return [fill("#FFFFFF", 0), {"op": "drawRect", "x": 0, "y": 0, "width": SIZE, "height": SIZE}, END,
            fill("#000000", 0.18), circle(C, C + 5, R), END,
            line(5, "#FFFFFF"), fill(rim if pressed else color), circle(C, C + dy, R), END, NOLINE]


def arrow(direction, dy=0):
    s = 1 if direction == "right" else -1
    pts = [(C - 14 * s, C - 18 + dy), (C + 14 * s, C + dy), (C - 14 * s, C + 18 + dy)]
    return [line(9, "#FFFFFF"), {"op": "moveTo", "x": pts[0][0], "y": pts[0][1]},
            {"op": "lineTo", "x": pts[1][0], "y": pts[1][1]}, {"op": "lineTo", "x": pts[2][0], "y": pts[2][1]}, NOLINE]


def cross(dy=0):
    return [line(10, "#FFFFFF"), {"op": "moveTo", "x": C - 14, "y": C - 14 + dy}, {"op": "lineTo", "x": C + 14, "y": C + 14 + dy},
            {"op": "moveTo", "x": C + 14, "y": C - 14 + dy}, {"op": "lineTo", "x": C - 14, "y": C + 14 + dy}, NOLINE]


def two_state(name, up, down):
    return {name + "Up": {"type": "shape", "graphics": up},
            name + "Down": {"type": "shape", "graphics": down},
            name: {"type": "clip", "frames": 2, "labels": [{"name": "up", "frame": 1}, {"name": "down", "frame": 2}],
                   "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 2, "do": ["stop"]}],
                   "children": [{"symbol": name + "Up", "name": "art", "from": 1, "to": 1, "depth": 1},
                                {"symbol": name + "Down", "name": "art", "from": 2, "to": 2, "depth": 1}]}}


def spinner_ring():
    """Eight dots fading round a circle, centred on the origin."""
    import math
    cmds = []
    for k in range(8):
        a = k * math.pi / 4
        cmds += [fill("#FFFFFF", 0.25 + 0.75 * k / 7), circle(18 * math.cos(a), 18 * math.sin(a), 5), END]
    return cmds


def spinning(name, base_symbol):
    return {name: {"type": "clip", "frames": SPIN_FRAMES, "children": [
        {"symbol": base_symbol, "name": "base", "depth": 1},
        {"symbol": "SpinnerRing", "name": "spinner", "x": C, "y": C, "depth": 2, "tween": True,
         "keyframes": [{"frame": SPIN_FRAMES, "rotation": 330}]}]}}


def pages_symbols():
    s = {}
    s.update(two_state("closeButton", disc(CORAL, CORAL_DARK) + cross(), disc(CORAL, CORAL_DARK, True) + cross(2)))
    s["closeButtonOnboardingArt"] = {"type": "shape", "graphics": disc(PURPLE, PURPLE_DARK) + cross()}
    s["closeButtonOnboarding"] = {"type": "clip", "frames": 1, "labels": [{"name": "up", "frame": 1}],
                                  "actions": [{"frame": 1, "do": ["stop"]}],
                                  "children": [{"symbol": "closeButtonOnboardingArt", "name": "art"}]}
    s.update(two_state("pageForwardButton", disc(TEAL, TEAL_DARK) + arrow("right"),
                       disc(TEAL, TEAL_DARK, True) + arrow("right", 2)))
    s.update(two_state("pageBackButton", disc(TEAL, TEAL_DARK) + arrow("left"),
                       disc(TEAL, TEAL_DARK, True) + arrow("left", 2)))
    s["SpinnerRing"] = {"type": "shape", "graphics": spinner_ring()}
    s["SpinnerDisc"] = {"type": "shape", "graphics": disc(TEAL_DARK, TEAL_DARK)}
    s.update(spinning("nextButtonWithSpinner", "SpinnerDisc"))

    # Play and pause: a big sunny disc in the middle of the page.
    big = 70
    play = [fill("#000000", 0.2), circle(big, big + 6, big), END, line(6, "#FFFFFF"), fill(SUN), circle(big, big, big), END,
            NOLINE, fill(SUN_EDGE)] + poly([(big - 20, big - 32), (big + 34, big), (big - 20, big + 32)]) + [END]
    pause = [fill("#000000", 0.2), circle(big, big + 6, big), END, line(6, "#FFFFFF"), fill(SUN), circle(big, big, big), END,
             NOLINE, fill(SUN_EDGE), rrect(big - 28, big - 30, 18, 60, 6), END, fill(SUN_EDGE), rrect(big + 10, big - 30, 18, 60, 6), END]
    s["videoPlayButtonArt"] = {"type": "shape", "graphics": play}
    s["videoPauseButtonArt"] = {"type": "shape", "graphics": pause}
    s["videoPlayButton"] = {"type": "clip", "frames": 1, "children": [{"symbol": "videoPlayButtonArt", "name": "art"}]}
    s["videoPauseButton"] = {"type": "clip", "frames": 1, "children": [{"symbol": "videoPauseButtonArt", "name": "art"}]}
    s["PauseSpinnerDisc"] = {"type": "shape", "graphics": [fill("#000000", 0.35), circle(big, big, big), END]}
    s["pauseButtonWithSpinner"] = {"type": "clip", "frames": SPIN_FRAMES, "children": [
        {"symbol": "PauseSpinnerDisc", "name": "base", "depth": 1},
        {"symbol": "SpinnerRing", "name": "spinner", "x": big, "y": big, "scaleX": 1.6, "scaleY": 1.6, "depth": 2,
         "tween": True, "keyframes": [{"frame": SPIN_FRAMES, "rotation": 330}]}]}

    # The narration box: a cream card drawn from its top centre, 1120 x 500
    # (the box scales it to its width), with a soft shadow and a coloured rim.
    w, h = 1120, 500
    s["textBoxBackgroundArt"] = {"type": "shape", "graphics": [
        fill("#000000", 0.16), rrect(-w / 2 + 4, 6, w - 8, h, 34), END,
        line(4, "#F2D7A6"), fill(CREAM), rrect(-w / 2, 0, w, h, 34), END, NOLINE]}
    s["textBoxBackground"] = {"type": "clip", "frames": 1,
                              "children": [{"symbol": "textBoxBackgroundArt", "name": "art"}]}
    tab = [fill(CREAM), rrect(-46, -26, 92, 34, 14), END]

    def chevron(up):
        d = -1 if up else 1
        return [line(6, TEAL), {"op": "moveTo", "x": -14, "y": -8 - 6 * d}, {"op": "lineTo", "x": 0, "y": -8 + 6 * d},
                {"op": "lineTo", "x": 14, "y": -8 - 6 * d}, NOLINE]

    s["slideTabArt"] = {"type": "shape", "graphics": tab}
    s["slideUpArt"] = {"type": "shape", "graphics": chevron(True)}
    s["slideDownArt"] = {"type": "shape", "graphics": chevron(False)}
    s["slideDisabledArt"] = {"type": "shape", "graphics": [fill("#C9BFAE"), circle(-12, -9, 4), END, circle(0, -9, 4), END,
                                                           circle(12, -9, 4), END]}
    s["textBoxSlideButton"] = {"type": "clip", "frames": 3,
                               "labels": [{"name": "disabled", "frame": 1}, {"name": "arrowUp", "frame": 2},
                                          {"name": "arrowDown", "frame": 3}],
                               "actions": [{"frame": f, "do": ["stop"]} for f in (1, 2, 3)],
                               "children": [{"symbol": "slideTabArt", "name": "button", "depth": 1},
                                            {"symbol": "slideDisabledArt", "name": "mark", "from": 1, "to": 1, "depth": 2},
                                            {"symbol": "slideUpArt", "name": "mark", "from": 2, "to": 2, "depth": 2},
                                            {"symbol": "slideDownArt", "name": "mark", "from": 3, "to": 3, "depth": 2}]}
    return s
