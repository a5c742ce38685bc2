"""The open book of the main screen: its frame with the four navigation
buttons, the book pages with their page-turn clips, the page-shape template,
the mode badge and the grown-ups' settings button.

The frame continues the intro's open book: coral boards around cream pages."""
import math

from make_ui_art import (CORAL, CORAL_DARK, CREAM, END, NOLINE, PURPLE, PURPLE_DARK, SUN, SUN_EDGE, box, circle,
                         fill, gear, grad, line, poly, rrect, star)

PAGE_W, PAGE_H = 533, 636          # one page of the spread
SPREAD_W = 2 * PAGE_W
PAGES_X, PAGES_Y = 800 - PAGE_W, 128  # the spread's top-left on the design stage
HOME_X = 560  # the home button's centre: right of the widest mode badge, left of the logo
BOARD_PAD, BOARD_TOP, BOARD_BOTTOM = 34, 26, 38
TEAL = "#11989D"
FLIP_FRAMES, FLIP_HALF = 12, 6


def page_shape(sign, inset=0):
    """One page's outline, the fold at x = 0 of the spread's middle; the outer
    corners are rounded and the fold dips a little, like an open book."""
    x0 = PAGE_W if sign > 0 else 0
    x1 = SPREAD_W if sign > 0 else PAGE_W
    r = 26
    if sign > 0:
        return [{"op": "moveTo", "x": x0, "y": 10 + inset},
                {"op": "curveTo", "cx": x0 + 200, "cy": -4 + inset, "x": x1 - r - inset, "y": inset},
                {"op": "curveTo", "cx": x1 - inset, "cy": inset, "x": x1 - inset, "y": r + inset},
                {"op": "lineTo", "x": x1 - inset, "y": PAGE_H - r - inset},
                {"op": "curveTo", "cx": x1 - inset, "cy": PAGE_H - inset, "x": x1 - r - inset, "y": PAGE_H - inset},
                {"op": "curveTo", "cx": x0 + 200, "cy": PAGE_H - 6 - inset, "x": x0, "y": PAGE_H - inset},
                {"op": "lineTo", "x": x0, "y": 10 + inset}]
    return [{"op": "moveTo", "x": x1, "y": 10 + inset},
            {"op": "curveTo", "cx": x1 - 200, "cy": -4 + inset, "x": r + inset, "y": inset},
            {"op": "curveTo", "cx": inset, "cy": inset, "x": inset, "y": r + inset},
            {"op": "lineTo", "x": inset, "y": PAGE_H - r - inset},
            {"op": "curveTo", "cx": inset, "cy": PAGE_H - inset, "x": r + inset, "y": PAGE_H - inset},
            {"op": "curveTo", "cx": x1 - 200, "cy": PAGE_H - 6 - inset, "x": x1, "y": PAGE_H - inset},
            {"op": "lineTo", "x": x1, "y": 10 + inset}]


def template():
    """"titleScreenBg": the two pages, whose alpha is the pages' outline.
    Drawn in light greys (paper, a soft fold) so that a tint keeps its shading."""
    cmds = []
    for sign in (-1, 1):
        cmds += [grad("linear", ["#D6D6D6", "#FAFAFA", "#F2F2F2"] if sign < 0 else ["#F2F2F2", "#FAFAFA", "#D6D6D6"],
                      [1, 1, 1], [0, 200, 255] if sign < 0 else [0, 55, 255],
                      box(PAGE_W, PAGE_H, 0, 0 if sign < 0 else PAGE_W, 0))] + page_shape(sign) + [END]
    # The fold: a gentle shadow either side of the middle.
    cmds += [grad("linear", ["#9A9A9A", "#9A9A9A", "#9A9A9A"], [0, 0.45, 0], [0, 128, 255],
                  box(60, PAGE_H, 0, PAGE_W - 30, 0)),
             {"op": "drawRect", "x": PAGE_W - 30, "y": 8, "width": 60, "height": PAGE_H - 14}, END]
    return {"titleScreenBg": {"type": "sprite", "graphics": cmds}}


def boards():
    x, y = PAGES_X - BOARD_PAD, PAGES_Y - BOARD_TOP
    w, h = SPREAD_W + 2 * BOARD_PAD, PAGE_H + BOARD_TOP + BOARD_BOTTOM
    cmds = [fill("#000000", 0.22), rrect(x + 4, y + 14, w, h, 70), END,
            line(6, CORAL_DARK), grad("linear", ["#EE6A5E", CORAL, "#D9473D"], [1, 1, 1], [0, 130, 255],
                                       box(w, h, math.pi / 2, x, y)), rrect(x, y, w, h, 70), END, NOLINE,
            # page edges peeking out under the pages
            fill("#E9DCC0"), rrect(PAGES_X - 10, PAGES_Y + 4, SPREAD_W + 20, PAGE_H + 12, 36), END,
            fill("#F6EEDC"), rrect(PAGES_X - 5, PAGES_Y + 2, SPREAD_W + 10, PAGE_H + 6, 32), END]
    # Stitches along the boards' edge.
    for i in range(34):
        t = i / 33
        cmds += [fill("#FFFFFF", 0.35), circle(x + 30 + t * (w - 60), y + 11, 3), END,
                 fill("#FFFFFF", 0.35), circle(x + 30 + t * (w - 60), y + h - 13, 3), END]
    return cmds


def spine():
    """Drawn over the pages: the soft shade of the fold."""
    return [grad("linear", ["#5A3A1E", "#5A3A1E", "#5A3A1E"], [0, 0.22, 0], [0, 128, 255],
                 box(44, PAGE_H, 0, PAGE_W - 22, 0)),
            {"op": "drawRect", "x": PAGE_W - 22, "y": 6, "width": 44, "height": PAGE_H - 10}, END]


def round_button(face, edge, icon):
    return ([fill("#000000", 0.2), circle(0, 7, 52), END,
             line(6, "#FFFFFF"), grad("radial", [face, edge], [1, 1], [0, 255], box(150, 150, 0, -85, -90)),
             circle(0, 0, 50), END, NOLINE,
             fill("#FFFFFF", 0.3), {"op": "drawEllipse", "x": -30, "y": -42, "width": 52, "height": 26}, END] + icon)


def arrow_icon():
    return [fill("#FFFFFF")] + poly([(-22, -12), (2, -12), (2, -28), (30, 0), (2, 28), (2, 12), (-22, 12)]) + [END]


def house_icon():
    return ([fill("#FFFFFF")] + poly([(0, -30), (30, -4), (21, -4), (21, 26), (-21, 26), (-21, -4), (-30, -4)]) +
            [END, fill(CORAL_DARK), rrect(-8, 6, 16, 20, 6), END])


def category_tab():
    """The category button: a sunny tab whose "container" takes the category's icon."""
    return [fill("#000000", 0.2), rrect(-130, -52, 260, 118, 50), END,
            line(6, "#FFFFFF"), grad("linear", [SUN, SUN_EDGE], [1, 1], [0, 255], box(260, 112, math.pi / 2, -130, -60)),
            rrect(-130, -60, 260, 112, 50), END, NOLINE,
            fill("#FFFFFF", 0.35), rrect(-110, -52, 220, 34, 30), END]


def nav_button(art_symbol):
    """Frames: 1 "off" (gone), 2-7 pop in, 8 "on", 9-13 shrink away, 14 "hint"
    to 24: a wiggle that ends back at rest."""
    pop = [{"frame": 5, "scaleX": 1.15, "scaleY": 1.15, "alpha": 1, "tween": True},
           {"frame": 8, "scaleX": 1, "scaleY": 1, "alpha": 1},
           {"frame": 9, "scaleX": 1, "scaleY": 1, "alpha": 1, "tween": True},
           {"frame": 13, "scaleX": 0.1, "scaleY": 0.1, "alpha": 0},
           {"frame": 14, "scaleX": 1, "scaleY": 1, "alpha": 1, "tween": True},
           {"frame": 17, "scaleX": 1.2, "scaleY": 0.9, "rotation": -8, "tween": True},
           {"frame": 20, "scaleX": 0.92, "scaleY": 1.1, "rotation": 8, "tween": True},
           {"frame": 24, "scaleX": 1, "scaleY": 1, "rotation": 0}]
    art = {"symbol": art_symbol, "name": "bg", "depth": 1, "from": 1, "to": 24, "scaleX": 0.1, "scaleY": 0.1, "alpha": 0,
           "tween": True, "keyframes": [{"frame": 2, "scaleX": 0.1, "scaleY": 0.1, "alpha": 0, "tween": True}] + pop}
    children = [art]
    return {"type": "clip", "frames": 24,
            "labels": [{"name": "off", "frame": 1}, {"name": "on", "frame": 8}, {"name": "hint", "frame": 14}],
            "actions": [{"frame": 1, "do": ["stop"]}], "children": children}


def flip_clip(forward):
    """A page turn in the pages' space (the fold at x = PAGE_W). The turning
    page folds down to the spine by "halfway"; then the back of it, showing
    the new page, unfolds on the other side."""
    sp = lambda dx: {"symbol": "BookEmpty", "name": "container", "x": dx}
    turn_dx = 0 if forward else -PAGE_W
    next_dx = -PAGE_W if forward else 0
    last_x = 0 if forward else PAGE_W
    # No action on frame 1: the turn starts with gotoAndPlay(1); the code stops it on set-up.
    return {"type": "clip", "frames": FLIP_FRAMES, "labels": [{"name": "halfway", "frame": FLIP_HALF}],
            "children": [
        {"symbol": "FlipLastPage" if forward else "FlipLastPageB", "name": "lastPage", "depth": 1, "x": last_x, "from": 1,
         "to": FLIP_FRAMES},
        {"symbol": "FlipTurnPage" if forward else "FlipTurnPageB", "name": "startPage", "depth": 2, "x": PAGE_W,
         "from": 1, "to": FLIP_HALF - 1, "tween": True, "keyframes": [{"frame": FLIP_HALF - 1, "scaleX": 0.04}]},
        {"symbol": "FlipNextPage" if forward else "FlipNextPageB", "name": "nextPage", "depth": 3, "x": PAGE_W,
         "from": FLIP_HALF, "to": FLIP_FRAMES, "scaleX": 0.04, "tween": True,
         "keyframes": [{"frame": FLIP_FRAMES, "scaleX": 1}]},
        {"symbol": "FlipShade", "name": "shade", "depth": 4, "x": PAGE_W, "from": 2, "to": FLIP_FRAMES - 1, "alpha": 0.2,
         "tween": True, "keyframes": [{"frame": FLIP_HALF, "alpha": 0.8, "tween": True},
                                      {"frame": FLIP_FRAMES - 1, "alpha": 0}]},
    ]}, turn_dx, next_dx


def prefs_button():
    """75 frames: 1 closed; 2-25 the gear turns and the "hold for grown-ups"
    tab slides out; 25 open; 50-75 the same backwards; then back to 1."""
    s = {}
    s["PrefsCog"] = {"type": "shape", "graphics": [fill("#FFFFFF")] + gear(0, 0, 27, 20, 8) +
                     [END, fill(PURPLE), circle(0, 0, 9), END]}
    s["PrefsDisc"] = {"type": "shape", "graphics": [
        fill("#000000", 0.2), circle(0, 4, 42), END,
        line(4, "#FFFFFF"), grad("linear", ["#8E63CE", PURPLE], [1, 1], [0, 255], box(84, 84, math.pi / 2, -42, -42)),
        circle(0, 0, 40), END, NOLINE]}
    s["PrefsFlash"] = {"type": "shape", "graphics": [fill("#FFFFFF"), circle(0, 0, 44), END]}
    # "bg": the disc with a blink of its own (frame 1 rests; 2-12 flash twice).
    s["PrefsBlinkBG"] = {"type": "clip", "frames": 12, "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 12, "do": ["gotoAndStop:1"]}],
                         "children": [{"symbol": "PrefsDisc", "name": "disc", "depth": 1},
                                      {"symbol": "PrefsFlash", "name": "flash", "depth": 2, "alpha": 0, "tween": True,
                                       "keyframes": [{"frame": 3, "alpha": 0.8, "tween": True}, {"frame": 6, "alpha": 0, "tween": True},
                                                     {"frame": 9, "alpha": 0.8, "tween": True}, {"frame": 12, "alpha": 0}]}]}
    tab_keys = [{"frame": 2, "x": 40, "alpha": 0, "tween": True},
                {"frame": 25, "x": 0, "alpha": 1}, {"frame": 50, "x": 0, "alpha": 1, "tween": True},
                {"frame": 73, "x": 40, "alpha": 0}]
    cog_keys = [{"frame": 2, "rotation": 0, "tween": True}, {"frame": 25, "rotation": 180},
                {"frame": 50, "rotation": 180, "tween": True}, {"frame": 73, "rotation": 0}]
    s["PreferencesButtonMC"] = {
        "type": "clip", "frames": 75,
        "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 25, "do": ["stop"]}],
        "children": [
            {"symbol": "PrefsContainer", "name": "container", "depth": 1, "x": 40, "alpha": 0, "tween": True,
             "keyframes": tab_keys},
            {"symbol": "PrefsBlinkBG", "name": "bg", "depth": 2},
            {"symbol": "PrefsCog", "name": "cog", "depth": 3, "tween": True, "keyframes": cog_keys},
            {"symbol": "PrefsHitArea", "name": "hitAreaMC", "depth": 4}]}
    return s


def book_symbols():
    s = {}
    s.update(template())
    s["BookEmpty"] = {"type": "sprite", "children": []}
    s["BookBoards"] = {"type": "shape", "graphics": boards()}
    s["BookFold"] = {"type": "shape", "graphics": spine()}
    s["BookPagesMC"] = {"type": "sprite", "children": [
        {"symbol": "BookEmpty", "name": "pageLeft"},
        {"symbol": "BookEmpty", "name": "pageRight", "x": PAGE_W},
        {"symbol": "BookEmpty", "name": "flipContainer"},
        {"symbol": "BookFold", "name": "fold"}]}
    # The page switcher's clip spans the stage, so the content it holds is laid
    # out in stage units: the pages, the listings over them, the character bar.
    s["BookPagesViewMC"] = {"type": "sprite", "children": [
        {"symbol": "BookPagesMC", "name": "bookPages", "x": PAGES_X, "y": PAGES_Y},
        {"symbol": "BookEmpty", "name": "container"},
        {"symbol": "CharNavBarMC", "name": "characterNavBar", "x": 360}]}

    # The page turns.
    s["FlipShade"] = {"type": "shape", "graphics": [
        grad("linear", ["#3B2414", "#3B2414"], [0.35, 0], [0, 255], box(70, PAGE_H, 0, 0, 0)),
        {"op": "drawRect", "x": 0, "y": 6, "width": 70, "height": PAGE_H - 12}, END,
        grad("linear", ["#3B2414", "#3B2414"], [0, 0.35], [0, 255], box(70, PAGE_H, 0, -70, 0)),
        {"op": "drawRect", "x": -70, "y": 6, "width": 70, "height": PAGE_H - 12}, END]}
    for forward in (True, False):
        clip, turn_dx, next_dx = flip_clip(forward)
        sfx = "" if forward else "B"
        s["FlipTurnPage" + sfx] = {"type": "sprite", "children": [{"symbol": "BookEmpty", "name": "container", "x": turn_dx}]}
        s["FlipNextPage" + sfx] = {"type": "sprite", "children": [{"symbol": "BookEmpty", "name": "container", "x": next_dx}]}
        s["FlipLastPage" + sfx] = {"type": "sprite", "children": [{"symbol": "BookEmpty", "name": "container"}]}
        s["FlipForwardMC" if forward else "FlipBackMC"] = clip

    # The navigation buttons.
    s["NavNextArt"] = {"type": "shape", "graphics": round_button("#5FD3C0", TEAL, arrow_icon())}
    s["NavHomeArt"] = {"type": "shape", "graphics": round_button("#FF8A7A", CORAL_DARK, house_icon())}
    s["NavCategoryArt"] = {"type": "shape", "graphics": category_tab()}
    s["NavNextMC"] = nav_button("NavNextArt")
    s["NavHomeMC"] = nav_button("NavHomeArt")
    s["NavCategoryMC"] = nav_button("NavCategoryArt")
    # The icon's "container" sits directly in the button clip, above the tab, and pops in and shrinks
    # away with it, so a hidden button shows no icon either.
    tab = s["NavCategoryMC"]["children"][0]
    icon_x, icon_y = -112, -55

    def at_scale(key):
        key = dict(key)
        key.pop("rotation", None)
        key["x"], key["y"] = icon_x * key.get("scaleX", 1), icon_y * key.get("scaleY", 1)
        return key

    icon = {"symbol": "BookEmpty", "name": "container", "depth": 5, "from": 1, "to": 24, "alpha": 0, "tween": True,
            "x": icon_x * 0.1, "y": icon_y * 0.1, "scaleX": 0.1, "scaleY": 0.1,
            "keyframes": [at_scale(k) for k in tab["keyframes"]]}
    s["NavCategoryMC"]["children"].append(icon)

    mid_y = PAGES_Y + PAGE_H / 2
    def frame(scale, mirror_back=True):
        return {"type": "clip", "actions": [{"frame": 1, "do": ["stop"]}], "children": [
            {"symbol": "BookBoards", "name": "boards", "depth": 1},
            {"symbol": "BookPagesViewMC", "name": "pagesView", "depth": 2},
            # Home hangs from the book's top edge between the mode badge, which takes the screen's
            # top-left corner (1.6 times larger on small screens), and the logo; the category tab
            # hangs from the top of the right page. Both stay clear of the tiles, of the title
            # page's story icon and of the settings button in the top right.
            {"symbol": "NavHomeMC", "name": "btn_home", "depth": 3, "x": HOME_X, "y": PAGES_Y - 28,
             "scaleX": scale, "scaleY": scale},
            {"symbol": "NavCategoryMC", "name": "btn_category", "depth": 4, "x": PAGES_X + SPREAD_W - 230,
             "y": PAGES_Y - 30, "scaleX": scale * 0.8, "scaleY": scale * 0.8},
            {"symbol": "NavNextMC", "name": "btn_fwd", "depth": 5, "x": PAGES_X + SPREAD_W + 44, "y": mid_y,
             "scaleX": scale, "scaleY": scale},
            {"symbol": "NavNextMC", "name": "btn_back", "depth": 6, "x": PAGES_X - 44, "y": mid_y,
             "scaleX": -scale if mirror_back else scale, "scaleY": scale}]}
    s["BookViewMC_LFF"] = frame(1)
    # On small screens the book view mirrors the previous-page button itself.
    s["BookViewMC_SFF"] = frame(1, mirror_back=False)

    # The mode badge: a pill whose "bg" the code stretches to the text.
    s["RestrictedModeBG"] = {"type": "shape", "graphics": [
        fill("#000000", 0.18), rrect(0, 6, 100, 56, 28), END,
        fill(PURPLE_DARK, 0.92), rrect(0, 0, 100, 56, 28), END]}
    s["RestrictedModeLabel"] = {"type": "text", "text": "", "font": "PivvoraBold", "size": 26, "color": "#FFFFFF",
                                "width": 700, "height": 56, "selectable": False}
    s["RestrictedModeStar"] = {"type": "shape", "graphics": [line(3, SUN_EDGE), fill(SUN)] + star(0, 0, 14, 6) + [END, NOLINE]}
    s["RestrictedModeMC"] = {"type": "sprite", "children": [
        {"symbol": "RestrictedModeBG", "name": "bg", "x": 0, "y": 14},
        {"symbol": "RestrictedModeStar", "name": "star", "x": 28, "y": 42},
        {"symbol": "RestrictedModeLabel", "name": "label", "x": 50, "y": 14}]}
    s.update(prefs_button())
    return s
