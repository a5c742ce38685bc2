"""The dialog clips of the interface library.

One clip per dialog slot (MainDialogsMC, MessageDialogsMC, DebugLogMC,
OverlayDialogMC, LoaderAnimMC), one frame per layout, each frame labelled
with the layout's name and holding the children the dialog view fills by
instance name: "bg", "title", "text_N", "bttn_N", "label_N", "mbttn_G_N",
"BTTN_CLOSE", "BTTN_BACK", "logo", "pagination", "pageNext", "pagePrev" and
the custom object's own child ("entry", "scrolling", "loadField",
"imageLoader", "storyInfoGroup", "message"). Also the footer button
TextButtonFloatMC, the number-pad keys, the icons and the age numbers.

The design stage is 1600 x 900; everything that must be seen on a 4:3
screen stays between x 220 and 1380.
"""
import math

from make_ui_art import (CORAL, CREAM, END, NOLINE, PURPLE, PURPLE_DARK, SUN, SUN_EDGE, box, circle, fill, grad,
                         line, rrect, star)

TEAL = "#11989D"
LAVENDER = "#E9DDF8"
INK = PURPLE_DARK
WHITE_TINT = {"redMultiplier": 0, "greenMultiplier": 0, "blueMultiplier": 0}


def tint(rgb):
    """A colour transform that paints a white shape in the colour."""
    v = int(rgb.lstrip("#"), 16)
    return dict(WHITE_TINT, redOffset=v >> 16, greenOffset=(v >> 8) & 255, blueOffset=v & 255)


def text(size, color=INK, width=1000, height=60, align="center", font="Comic Neue", multiline=False, bold=False):
    t = {"type": "text", "text": "", "font": font, "size": size, "color": color, "align": align,
         "width": width, "height": height, "selectable": False}
    if multiline:
        t.update(multiline=True, wordWrap=True)
    if bold:
        t["bold"] = True
    return t


def rect(x, y, w, h):
    return {"op": "drawRect", "x": x, "y": y, "width": w, "height": h}


def button_art(name, w, h, label_size, s):
    """A pressable button "<name>": "bg" holds the tintable face "bg" and its
    "outline"; "text" holds the "label"; "icon" is where an icon goes."""
    r = min(h, 60)
    s[name + "Face"] = {"type": "shape", "graphics": [fill("#FFFFFF"), rrect(-w / 2, -h / 2, w, h, r), END]}
    s[name + "Outline"] = {"type": "shape", "graphics": [line(5, "#FFFFFF"), rrect(-w / 2, -h / 2, w, h, r), NOLINE]}
    s[name + "Shine"] = {"type": "shape", "graphics": [
        grad("linear", ["#FFFFFF", "#FFFFFF"], [0.4, 0], [0, 255], box(w, h / 2, math.pi / 2, -w / 2, -h / 2)),
        rrect(-w / 2 + 10, -h / 2 + 6, w - 20, h / 2 - 4, r * 0.8), END]}
    s[name + "Base"] = {"type": "shape", "graphics": [fill("#000000", 0.16), rrect(-w / 2, -h / 2 + 7, w, h, r), END]}
    s[name + "BG"] = {"type": "sprite", "children": [
        {"symbol": name + "Base", "name": "base"},
        {"symbol": name + "Face", "name": "bg", "colorTransform": tint("#8E6CC0")},
        {"symbol": name + "Outline", "name": "outline", "colorTransform": tint("#8E6CC0")},
        {"symbol": name + "Shine", "name": "shine"}]}
    s[name + "Label"] = text(label_size, "#FFFFFF", w - 40, label_size + 16, font="PivvoraBold")
    s[name + "Text"] = {"type": "sprite", "children": [
        {"symbol": name + "Label", "name": "label", "x": -(w - 40) / 2, "y": -(label_size + 16) / 2 - 2}]}
    s[name + "Icon"] = {"type": "sprite"}
    s[name] = {"type": "clip", "frames": 2, "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 2, "do": ["stop"]}],
               "children": [{"symbol": name + "BG", "name": "bg"},
                            {"symbol": name + "Icon", "name": "icon", "x": -w / 2 + 30, "y": 0},
                            {"symbol": name + "Text", "name": "text"}]}


def text_button_art(s):
    """A text-only button: an underlined purple label."""
    s["DlgTextButtonLabel"] = text(30, PURPLE, 600, 46, font="PivvoraBold")
    s["DlgTextButtonText"] = {"type": "sprite", "children": [
        {"symbol": "DlgTextButtonLabel", "name": "label", "x": -300, "y": -23}]}
    s["DlgTextButtonMC"] = {"type": "clip", "actions": [{"frame": 1, "do": ["stop"]}],
                            "children": [{"symbol": "DlgTextButtonText", "name": "text"}]}
    # The footer's floating button: its drawn background goes beneath the label.
    s["FloatButtonLabel"] = {"type": "text", "text": "", "font": "PivvoraBold", "size": 26, "color": PURPLE,
                             "align": "left", "width": 200, "height": 38, "selectable": False,
                             "leftMargin": 10, "rightMargin": 10}
    s["FloatButtonText"] = {"type": "sprite", "children": [{"symbol": "FloatButtonLabel", "name": "label"}]}
    s["TextButtonFloatMC"] = {"type": "clip", "actions": [{"frame": 1, "do": ["stop"]}],
                              "children": [{"symbol": "FloatButtonText", "name": "text"}]}


def round_buttons(s):
    s["DlgCloseArt"] = {"type": "shape", "graphics": [
        fill("#000000", 0.16), circle(45, 50, 40), END, line(5, "#FFFFFF"), fill(CORAL), circle(45, 45, 40), END,
        line(10, "#FFFFFF"), {"op": "moveTo", "x": 31, "y": 31}, {"op": "lineTo", "x": 59, "y": 59},
        {"op": "moveTo", "x": 59, "y": 31}, {"op": "lineTo", "x": 31, "y": 59}, NOLINE]}
    s["DlgCloseMC"] = {"type": "clip", "actions": [{"frame": 1, "do": ["stop"]}],
                       "children": [{"symbol": "DlgCloseArt", "name": "art"}]}
    s["DlgBackArt"] = {"type": "shape", "graphics": [
        fill("#000000", 0.16), circle(45, 50, 40), END, line(5, "#FFFFFF"), fill(TEAL), circle(45, 45, 40), END,
        line(10, "#FFFFFF"), {"op": "moveTo", "x": 54, "y": 27}, {"op": "lineTo", "x": 34, "y": 45},
        {"op": "lineTo", "x": 54, "y": 63}, NOLINE]}
    s["DlgBackMC"] = {"type": "clip", "actions": [{"frame": 1, "do": ["stop"]}],
                      "children": [{"symbol": "DlgBackArt", "name": "art"}]}
    # Paging arrows of an onboarding group.
    for name, sign in (("DlgNextArt", 1), ("DlgPrevArt", -1)):
        s[name] = {"type": "shape", "graphics": [
            fill("#000000", 0.16), circle(0, 5, 46), END, line(5, "#FFFFFF"), fill(SUN), circle(0, 0, 46), END,
            line(11, PURPLE_DARK), {"op": "moveTo", "x": -8 * sign, "y": -20}, {"op": "lineTo", "x": 12 * sign, "y": 0},
            {"op": "lineTo", "x": -8 * sign, "y": 20}, NOLINE]}
        s[name.replace("Art", "MC")] = {"type": "clip", "actions": [{"frame": 1, "do": ["stop"]}],
                                        "children": [{"symbol": name, "name": "art"}]}
    s["DlgLogoArt"] = {"type": "shape", "graphics": [fill(SUN)] + star(26, 32, 26, 11) + [END]}
    s["DlgLogoText"] = dict(text(38, PURPLE, 220, 56, align="left", font="PivvoraBold"), text="Pivvora")
    s["DlgLogo"] = {"type": "sprite", "children": [{"symbol": "DlgLogoArt", "name": "mark"},
                                                   {"symbol": "DlgLogoText", "name": "word", "x": 58, "y": 4}]}


def numpad_keys(s):
    """Keys "NumKey1MC".."NumKey9MC": frame 1 off (white), frame 2 on (sun)."""
    s["NumKeyOff"] = {"type": "shape", "graphics": [
        fill("#000000", 0.16), circle(0, 6, 54), END, line(6, PURPLE), fill("#FFFFFF"), circle(0, 0, 54), END, NOLINE]}
    s["NumKeyOn"] = {"type": "shape", "graphics": [
        fill("#000000", 0.16), circle(0, 6, 54), END, line(6, SUN_EDGE), fill(SUN), circle(0, 0, 54), END, NOLINE,
        fill("#FFFFFF", 0.45), {"op": "drawEllipse", "x": -30, "y": -44, "width": 60, "height": 26}, END]}
    for n in range(1, 10):
        s["NumKey%dLabel" % n] = dict(text(54, PURPLE_DARK, 100, 70, font="PivvoraBold"), text=str(n))
        s["NumKey%dText" % n] = {"type": "sprite", "children": [
            {"symbol": "NumKey%dLabel" % n, "name": "label", "x": -50, "y": -38}]}
        s["NumKey%dMC" % n] = {"type": "clip", "frames": 2,
                               "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 2, "do": ["stop"]}],
                               "children": [{"symbol": "NumKeyOff", "name": "face", "from": 1, "to": 1, "depth": 1},
                                            {"symbol": "NumKeyOn", "name": "face", "from": 2, "to": 2, "depth": 1},
                                            {"symbol": "NumKey%dText" % n, "name": "text", "depth": 2}]}


def icons(s):
    s["icon_facebook"] = {"type": "shape", "graphics": [
        fill("#FFFFFF"), rrect(-22, -22, 44, 44, 10), END, fill("#3B5998"),
        {"op": "moveTo", "x": 4, "y": 22}, {"op": "lineTo", "x": 4, "y": 2}, {"op": "lineTo", "x": -3, "y": 2},
        {"op": "lineTo", "x": -3, "y": -6}, {"op": "lineTo", "x": 4, "y": -6}, {"op": "lineTo", "x": 4, "y": -11},
        {"op": "curveTo", "cx": 4, "cy": -19, "x": 12, "y": -19}, {"op": "lineTo", "x": 16, "y": -19},
        {"op": "lineTo", "x": 16, "y": -12}, {"op": "lineTo", "x": 13, "y": -12},
        {"op": "curveTo", "cx": 11, "cy": -12, "x": 11, "y": -9}, {"op": "lineTo", "x": 11, "y": -6},
        {"op": "lineTo", "x": 16, "y": -6}, {"op": "lineTo", "x": 15, "y": 2}, {"op": "lineTo", "x": 11, "y": 2},
        {"op": "lineTo", "x": 11, "y": 22}, END]}
    s["icon_facebook_small"] = s["icon_facebook"]
    s["icon_twitter"] = {"type": "shape", "graphics": [fill("#FFFFFF"), circle(0, 0, 20), END]}
    s["icon_youtube"] = {"type": "shape", "graphics": [fill("#FFFFFF"), rrect(-22, -15, 44, 30, 10), END]}
    s["icon_pinterest"] = {"type": "shape", "graphics": [fill("#FFFFFF"), circle(0, 0, 20), END]}
    s["icon_pivvora"] = {"type": "shape", "graphics": [fill(SUN)] + star(0, 0, 22, 9) + [END]}
    s["icon_girl"] = {"type": "shape", "graphics": [fill("#FFE0C7"), circle(0, 0, 18), END, fill(CORAL),
                                                    circle(-18, -6, 8), circle(18, -6, 8), END]}
    s["icon_boy"] = {"type": "shape", "graphics": [fill("#FFE0C7"), circle(0, 0, 18), END, fill(TEAL),
                                                   rrect(-18, -22, 36, 12, 8), END]}
    for n in range(2, 8):
        s["static_text_%d" % n] = dict(text(40, "#FFFFFF", 60, 52, font="PivvoraBold"), text=str(n))


def entry_art(s, width=700):
    """One labelled text entry: "label" above "entry", the field drawn on a white box."""
    s["DlgEntryBox"] = {"type": "shape", "graphics": [
        fill("#000000", 0.08), rrect(0, 4, width, 64, 24), END, line(4, "#C9B8E6"), fill("#FFFFFF"),
        rrect(0, 0, width, 64, 24), END, NOLINE]}
    s["DlgEntryLabel"] = text(26, PURPLE, width, 38, align="left", font="PivvoraBold")
    s["DlgEntryField"] = dict(text(30, "#333333", width - 40, 44, align="left"), input=True, selectable=True)
    s["DlgEntryMC"] = {"type": "sprite", "children": [
        {"symbol": "DlgEntryLabel", "name": "label", "x": 10, "y": 0},
        {"symbol": "DlgEntryBox", "name": "box", "y": 40},
        {"symbol": "DlgEntryField", "name": "entry", "x": 20, "y": 50}]}


def form(s, name, count, gap):
    s[name] = {"type": "sprite", "children": [
        {"symbol": "DlgEntryMC", "name": "entry_%d" % i, "x": 450, "y": i * gap} for i in range(count)]}


def decorations(s):
    """The full-screen backdrop: "bg" is tinted with the dialog's colour; the
    waves, stars and hills above it stay as drawn."""
    s["DlgMainBG"] = {"type": "shape", "graphics": [fill("#FFFFFF"), rect(-600, -200, 2800, 1300), END]}
    waves = [fill(LAVENDER, 0.85), {"op": "moveTo", "x": -600, "y": -200}, {"op": "lineTo", "x": 2200, "y": -200},
             {"op": "lineTo", "x": 2200, "y": 20}]
    x = 2200
    while x > -600:
        waves.append({"op": "curveTo", "cx": x - 100, "cy": 70, "x": x - 200, "y": 20})
        x -= 200
    waves += [{"op": "lineTo", "x": -600, "y": -200}, END]
    hills = [fill("#D8F2E4", 0.9), {"op": "moveTo", "x": -600, "y": 860},
             {"op": "curveTo", "cx": 300, "cy": 780, "x": 800, "y": 850},
             {"op": "curveTo", "cx": 1300, "cy": 920, "x": 2200, "y": 830},
             {"op": "lineTo", "x": 2200, "y": 1100}, {"op": "lineTo", "x": -600, "y": 1100}, END]
    stars = []
    for x, y, r in [(120, 150, 14), (1480, 170, 16), (70, 520, 11), (1530, 560, 12), (240, 700, 9), (1370, 720, 10)]:
        stars += [fill(SUN, 0.75)] + star(x, y, r, r * 0.45) + [END]
    s["DlgMainDeco"] = {"type": "shape", "graphics": waves + hills + stars}
    s["DlgBlocker"] = {"type": "shape", "graphics": [fill("#2A1640", 0.55), rect(-600, -200, 2800, 1300), END]}
    s["DlgPanelShadow"] = {"type": "shape", "graphics": [fill("#000000", 0.18), rrect(350, 212, 900, 500, 60), END]}
    s["DlgPanelBG"] = {"type": "shape", "graphics": [fill("#FFFFFF"), rrect(350, 200, 900, 500, 60), END]}
    s["DlgPanelDeco"] = {"type": "shape", "graphics": [
        line(6, "#C9B8E6"), rrect(362, 212, 876, 476, 50), NOLINE, fill(SUN)] + star(800, 200, 30, 13) + [END]}
    s["DlgFullRect"] = {"type": "shape", "graphics": [fill("#FFFFFF"), rect(-600, -200, 2800, 1300), END]}
    s["DlgEmpty"] = {"type": "sprite"}
    # The loader's blocker: exactly the design stage, so that sizing it to the stage keeps it in place.
    s["DlgStageRect"] = {"type": "shape", "graphics": [fill(CREAM), rect(0, 0, 1600, 900), END]}


def scroll_field(s, name, w, h):
    """A scrolling text page: "container" holds the field the loader fills."""
    s[name + "Field"] = text(28, INK, w, h, align="left", multiline=True)
    s[name + "Box"] = {"type": "shape", "graphics": [fill("#FFFFFF", 0.75), rrect(-20, -16, w + 40, h + 32, 36), END]}
    s[name + "Inner"] = {"type": "sprite", "children": [{"symbol": name + "Field", "name": "text"}]}
    s[name + "Scroller"] = {"type": "sprite", "children": [{"symbol": name + "Inner", "name": "container"}]}
    s[name] = {"type": "sprite", "children": [{"symbol": name + "Box", "name": "box"},
                                              {"symbol": name + "Scroller", "name": "container"}]}


def spinner(s):
    dots = []
    for i in range(8):
        a = i * math.pi / 4
        dots += [fill(PURPLE, 0.25 + 0.75 * i / 7), circle(36 * math.cos(a), 36 * math.sin(a), 9), END]
    s["LoaderDots"] = {"type": "shape", "graphics": dots}
    s["LoaderSpinner"] = {"type": "clip", "frames": 24, "actions": [{"frame": 24, "do": ["gotoAndPlay:1"]}],
                          "children": [{"symbol": "LoaderDots", "name": "dots", "rotation": 0, "tween": True,
                                        "keyframes": [{"frame": 24, "rotation": 345}]}]}


def welcome_art(s):
    """An open picture book under a rainbow, for the welcome and tag-line screens."""
    g = []
    for i, colour in enumerate([CORAL, SUN_EDGE, SUN, "#7EE0C3", "#6FB7EE", PURPLE]):
        r = 300 - i * 26
        g += [line(24, colour), {"op": "moveTo", "x": 800 - r, "y": 560},
              {"op": "curveTo", "cx": 800 - r, "cy": 560 - r * 1.1, "x": 800, "y": 560 - r * 1.1},
              {"op": "curveTo", "cx": 800 + r, "cy": 560 - r * 1.1, "x": 800 + r, "y": 560}, NOLINE]
    g += [fill("#000000", 0.12), {"op": "drawEllipse", "x": 470, "y": 690, "width": 660, "height": 40}, END]
    for sign in (-1, 1):
        x0 = 800
        x1 = 800 + sign * 320
        g += [line(6, PURPLE_DARK), fill("#FFFFFF"), {"op": "moveTo", "x": x0, "y": 500},
              {"op": "curveTo", "cx": (x0 + x1) / 2, "cy": 450, "x": x1, "y": 480},
              {"op": "lineTo", "x": x1, "y": 700},
              {"op": "curveTo", "cx": (x0 + x1) / 2, "cy": 670, "x": x0, "y": 710},
              {"op": "lineTo", "x": x0, "y": 500}, END, NOLINE]
        for k in range(4):
            y = 540 + k * 36
            g += [line(6, "#C9B8E6"), {"op": "moveTo", "x": x0 + sign * 40, "y": y},
                  {"op": "lineTo", "x": x0 + sign * 270, "y": y - 12}, NOLINE]
    for x, y, r in [(560, 330, 24), (1050, 300, 30), (430, 470, 16), (1180, 450, 18)]:
        g += [fill(SUN)] + star(x, y, r, r * 0.45) + [END]
    s["DlgWelcomeArt"] = {"type": "shape", "graphics": g}


def story_info(s):
    """The story information body: the scrolling column ("rightColumnScroller",
    sized by its "panelMask", drawn over a soft card) and the app logo's centre
    "logoCenter" beneath it. LogoPivvoraMC is the logo it places there."""
    s["DlgInfoCard"] = {"type": "shape", "graphics": [fill("#FFFFFF", 0.7), rrect(0, 0, 1140, 640, 40), END]}
    s["DlgInfoMask"] = {"type": "shape", "graphics": [fill("#FFFFFF"), rect(0, 0, 1120, 620), END]}
    s["DlgInfoScroller"] = {"type": "sprite", "children": [{"symbol": "DlgInfoMask", "name": "panelMask"}]}
    s["DlgMarker"] = {"type": "sprite"}
    s["DlgStoryInfoGroup"] = {"type": "sprite", "children": [
        {"symbol": "DlgInfoCard", "name": "card", "x": 230, "y": 150},
        {"symbol": "DlgInfoScroller", "name": "rightColumnScroller", "x": 240, "y": 160},
        {"symbol": "DlgMarker", "name": "logoCenter", "x": 800, "y": 845}]}
    s["LogoPivvoraMC"] = {"type": "sprite", "children": [{"symbol": "DlgLogoArt", "name": "mark"},
                                                         {"symbol": "DlgLogoText", "name": "word", "x": 58, "y": 4}]}


def manage_stories(s):
    """The saved-stories list ("scrolling", sized by its "panelMask") and one
    row of it, StoryListingItemMC: two alternating backgrounds, the thumbnail's
    "container", the "title" and the delete button "bttn_delete"."""
    s["DlgListMask"] = {"type": "shape", "graphics": [fill("#FFFFFF"), rect(0, 0, 1060, 470), END]}
    s["DlgListCard"] = {"type": "shape", "graphics": [fill("#FFFFFF", 0.6), rrect(-10, -10, 1080, 490, 30), END]}
    s["DlgStoriesScroller"] = {"type": "sprite", "children": [{"symbol": "DlgListCard", "name": "card"},
                                                             {"symbol": "DlgListMask", "name": "panelMask"}]}
    s["DlgRowBg0"] = {"type": "shape", "graphics": [fill("#FFFFFF"), rrect(0, 4, 1060, 102, 24), END]}
    s["DlgRowBg1"] = {"type": "shape", "graphics": [fill(LAVENDER), rrect(0, 4, 1060, 102, 24), END]}
    s["DlgRowTitle"] = text(32, INK, 620, 50, align="left")
    s["StoryListingItemMC"] = {"type": "sprite", "children": [
        {"symbol": "DlgRowBg0", "name": "bg_0"},
        {"symbol": "DlgRowBg1", "name": "bg_1"},
        {"symbol": "DlgImageSlot", "name": "container", "x": 20, "y": 17},
        {"symbol": "DlgRowTitle", "name": "title", "x": 165, "y": 30},
        {"symbol": "DlgSmallButtonMC", "name": "bttn_delete", "x": 890, "y": 55, "scaleX": 0.7, "scaleY": 0.7}]}


def dialog_symbols():
    s = {}
    decorations(s)
    welcome_art(s)
    button_art("DlgButtonMC", 460, 100, 36, s)
    button_art("DlgSmallButtonMC", 370, 90, 32, s)
    text_button_art(s)
    round_buttons(s)
    numpad_keys(s)
    icons(s)
    entry_art(s)
    form(s, "DlgForm1", 1, 0)
    form(s, "DlgForm2", 2, 130)
    form(s, "DlgForm3", 3, 118)
    scroll_field(s, "DlgPage", 1060, 500)
    scroll_field(s, "DlgPageTall", 1060, 600)
    scroll_field(s, "DlgPageShort", 960, 420)
    spinner(s)
    s["DlgTitle"] = text(54, INK, 1000, 76, font="PivvoraBold")
    s["DlgBody"] = text(32, INK, 1000, 96, multiline=True)
    s["DlgBodyTall"] = text(32, INK, 1000, 150, multiline=True)
    s["DlgMsgTitle"] = text(42, INK, 780, 60, font="PivvoraBold")
    s["DlgMsgBody"] = text(30, INK, 780, 150, multiline=True)
    s["DlgMsgBodyShort"] = text(28, INK, 780, 86, multiline=True)
    s["DlgLoaderText"] = text(30, INK, 600, 90, multiline=True)
    s["DlgDots"] = {"type": "sprite"}
    s["DlgImageSlot"] = {"type": "sprite"}
    s["DlgImageLoader1"] = {"type": "sprite", "children": [{"symbol": "DlgImageSlot", "name": "image_0", "x": 800, "y": 430}]}
    s["DlgImageLoader2"] = {"type": "sprite", "children": [
        {"symbol": "DlgImageSlot", "name": "image_0", "x": 560, "y": 420},
        {"symbol": "DlgImageSlot", "name": "image_1", "x": 1040, "y": 420}]}

    story_info(s)
    manage_stories(s)

    main = []  # (label, children)

    def big(n, x, y):
        return {"symbol": "DlgButtonMC", "name": "bttn_%d" % n, "x": x, "y": y}

    def body(n, y, tall=False):
        return {"symbol": "DlgBodyTall" if tall else "DlgBody", "name": "text_%d" % n, "x": 300, "y": y}

    title = {"symbol": "DlgTitle", "name": "title", "x": 300, "y": 64}
    chrome = [{"symbol": "DlgCloseMC", "name": "BTTN_CLOSE", "x": 1490, "y": 22},
              {"symbol": "DlgBackMC", "name": "BTTN_BACK", "x": 215, "y": 22},
              {"symbol": "DlgLogo", "name": "logo", "x": 235, "y": 30}]
    page = [{"symbol": "DlgDots", "name": "pagination", "x": 800, "y": 858},
            {"symbol": "DlgNextMC", "name": "pageNext", "x": 1330, "y": 450},
            {"symbol": "DlgPrevMC", "name": "pagePrev", "x": 270, "y": 450}]

    main.append(("default", [title, body(0, 160)]))
    main.append(("settings_3btn_2text", [title, body(0, 150), body(1, 250), big(0, 800, 430), big(1, 800, 555),
                                         big(2, 800, 680)]))
    main.append(("settings_3btn_3text", [title, body(0, 140), body(1, 210), body(2, 280), big(0, 800, 440),
                                         big(1, 800, 565), big(2, 800, 690)]))
    main.append(("manage_acnt_1_bttn", [title, {"symbol": "DlgPageShort", "name": "loadField", "x": 320, "y": 175},
                                        big(0, 800, 720)]))
    main.append(("manage_acnt_2_bttn", [title, {"symbol": "DlgPageShort", "name": "loadField", "x": 320, "y": 175},
                                        big(0, 560, 720), big(1, 1040, 720)]))
    main.append(("scroll_0_bttn", [title, {"symbol": "DlgPageTall", "name": "scrolling", "x": 270, "y": 170}]))
    main.append(("scroll_1_bttn", [title, {"symbol": "DlgPage", "name": "scrolling", "x": 270, "y": 170},
                                   big(0, 800, 760)]))
    main.append(("scroll_2_bttn", [title, {"symbol": "DlgPage", "name": "scrolling", "x": 270, "y": 170},
                                   big(0, 560, 760), big(1, 1040, 760)]))
    grid = [{"symbol": "DlgButtonMC", "name": "mbttn_0_%d" % i, "x": 560 + 480 * (i % 2), "y": 320 + 120 * (i // 2)}
            for i in range(8)]
    main.append(("social", [title, body(0, 150)] + grid))
    main.append(("contact_us", [title, body(0, 150)] + grid))
    main.append(("manage_stories", [title, body(0, 150), {"symbol": "DlgStoriesScroller", "name": "scrolling", "x": 270, "y": 240},
                                    big(0, 800, 760)]))
    main.append(("more_info", [title, {"symbol": "DlgStoryInfoGroup", "name": "storyInfoGroup", "x": 0, "y": 0}]))
    main.append(("ob_sign_in", [title, body(0, 145), {"symbol": "DlgForm2", "name": "entry", "x": 0, "y": 245},
                                big(0, 560, 640), big(1, 1040, 640),
                                {"symbol": "DlgTextButtonMC", "name": "bttn_2", "x": 800, "y": 770}]))
    form3 = {"symbol": "DlgForm3", "name": "entry", "x": 0, "y": 230}
    for label in ("ob_sign_up", "ob_ed_sign_up"):
        main.append((label, [title, body(0, 140), form3, big(0, 560, 680), big(1, 1040, 680)]))
    # The newsletter toggle comes second among the form's buttons, so its
    # slot is bttn_1; the home form's Facebook button moves to bttn_2 and
    # the school form's one button stands alone in the middle.
    toggle = {"symbol": "ToggleButtonMC", "name": "bttn_1", "x": 520, "y": 790}
    main.append(("ob_sign_up_optout", [title, body(0, 140), form3, big(0, 560, 680), toggle, big(2, 1040, 680)]))
    main.append(("ob_ed_sign_up_optout", [title, body(0, 140), form3, big(0, 800, 680), toggle]))
    keys = [{"symbol": "NumKey%dMC" % (i + 1), "name": "bttn_%d" % i, "x": 680 + 120 * (i % 3), "y": 390 + 125 * (i // 3)}
            for i in range(9)]
    main.append(("age_gate", [title, body(0, 140), body(1, 225), {"symbol": "DlgEmpty", "name": "entry"}] + keys))
    img1 = {"symbol": "DlgImageLoader1", "name": "imageLoader"}
    welcome = {"symbol": "DlgWelcomeArt", "name": "art"}
    main.append(("ob_welcome", [title, body(0, 160), welcome, img1] + page))
    main.append(("ob_loaded", [title, body(0, 160), welcome, img1, big(0, 800, 760)] + page))
    main.append(("ob_feature", [title, body(0, 160), img1, big(0, 800, 760)] + page))
    main.append(("ob_congrats", [title, body(0, 160), body(1, 250), img1, big(0, 800, 760)] + page))
    main.append(("ob_2_image_choice", [title, body(0, 150), {"symbol": "DlgImageLoader2", "name": "imageLoader"},
                                       big(0, 560, 720), big(1, 1040, 720)] + page))

    def frames_clip(entries, base, top=()):
        children = []
        labels = []
        depth = 1
        for child in base:
            children.append(dict(child, depth=depth))
            depth += 1
        first_free = depth
        for frame, (label, kids) in enumerate(entries, start=1):
            labels.append({"name": label, "frame": frame})
            for i, child in enumerate(list(kids) + list(top)):
                children.append(dict(child, depth=first_free + i, **{"from": frame, "to": frame}))
        return {"type": "clip", "frames": len(entries), "labels": labels,
                "actions": [{"frame": f, "do": ["stop"]} for f in range(1, len(entries) + 1)], "children": children}

    s["MainDialogsMC"] = frames_clip(main, [{"symbol": "DlgMainBG", "name": "bg"}, {"symbol": "DlgMainDeco", "name": "deco"}],
                                     chrome)

    mtitle = {"symbol": "DlgMsgTitle", "name": "title", "x": 410, "y": 248}

    def small(n, x):
        return {"symbol": "DlgSmallButtonMC", "name": "bttn_%d" % n, "x": x, "y": 615}

    message = [
        ("default", [mtitle, {"symbol": "DlgMsgBody", "name": "text_0", "x": 410, "y": 320},
                     {"symbol": "DlgCloseMC", "name": "BTTN_CLOSE", "x": 1190, "y": 160}]),
        ("1_bttn", [mtitle, {"symbol": "DlgMsgBody", "name": "text_0", "x": 410, "y": 320}, small(0, 800)]),
        ("2_bttn", [mtitle, {"symbol": "DlgMsgBody", "name": "text_0", "x": 410, "y": 320}, small(0, 600), small(1, 1000)]),
        ("input_2_bttn", [mtitle, {"symbol": "DlgMsgBodyShort", "name": "text_0", "x": 410, "y": 312},
                          {"symbol": "DlgForm1", "name": "entry", "x": 0, "y": 400}, small(0, 600), small(1, 1000)]),
    ]
    s["MessageDialogsMC"] = frames_clip(message, [{"symbol": "DlgBlocker", "name": "blocker"},
                                                  {"symbol": "DlgPanelShadow", "name": "shadow"},
                                                  {"symbol": "DlgPanelBG", "name": "bg"},
                                                  {"symbol": "DlgPanelDeco", "name": "deco"}])
    s["OverlayDialogMC"] = frames_clip(
        [("default", [title, body(0, 160)]), ("tag_line", [title, body(0, 160), {"symbol": "DlgWelcomeArt", "name": "art"}])],
        [{"symbol": "DlgFullRect", "name": "bg"}, {"symbol": "DlgMainDeco", "name": "deco"}])
    s["DebugLogMC"] = frames_clip(
        [("default", [title, {"symbol": "DlgBodyTall", "name": "text_0", "x": 300, "y": 160}])],
        [{"symbol": "DlgFullRect", "name": "bg"}], chrome[:1])
    s["LoaderAnimMC"] = frames_clip(
        [("default", [{"symbol": "LoaderSpinner", "name": "bttn_0", "x": 800, "y": 450},
                      {"symbol": "DlgLoaderText", "name": "text_0", "x": 500, "y": 500},
                      {"symbol": "DlgEmpty", "name": "message"}])],
        [{"symbol": "DlgStageRect", "name": "blocker", "alpha": 0}])
    return s
