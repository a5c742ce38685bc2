"""The character bar's clip along the bottom of the home page (its two
arrows on a frame per form factor) and the billboard's indicator dot."""
import math
import struct

from listing_art import write_wav
from make_ui_art import END, NOLINE, PURPLE_DARK, SUN, SUN_EDGE, circle, fill, line, poly

# Arrow places in the bar's own units, either side of the slots: frame 1 the
# small form factor's 4 slots, frame 2 the large one's 6.
ARROWS = {"sff": ((-62, 690), (838, 690)), "lff": ((-62, 700), (910, 700))}


def arrow_shape(sign=1):
    """A chunky rounded arrow pointing right (sign 1) or left (-1), in light
    greys so that the colourise the bar applies keeps its shading."""
    tip = [(-18 * sign, -30), (26 * sign, 0), (-18 * sign, 30)]
    inner = [(-12 * sign, -18), (12 * sign, 0), (-12 * sign, 18)]
    return [line(14, "#9A9A9A"), fill("#F2F2F2")] + poly(tip) + [END, NOLINE,
            line(6, "#FFFFFF"), fill("#FFFFFF")] + poly(inner) + [END, NOLINE]


def charbar_symbols():
    s = {}
    s["CharNavArrowBG"] = {"type": "shape", "graphics": [
        fill("#000000", 0.18), circle(3, 6, 44), END,
        line(6, SUN_EDGE), fill(PURPLE_DARK), circle(0, 0, 42), END, NOLINE]}
    s["CharNavArrowArt"] = {"type": "shape", "graphics": arrow_shape()}
    s["CharNavArrowBackArt"] = {"type": "shape", "graphics": arrow_shape(-1)}
    s["CharNavArrowMC"] = {"type": "sprite", "children": [
        {"symbol": "CharNavArrowBG", "name": "bg"},
        {"symbol": "CharNavArrowArt", "name": "bn", "x": 4}]}
    s["CharNavArrowBackMC"] = {"type": "sprite", "children": [
        {"symbol": "CharNavArrowBG", "name": "bg"},
        {"symbol": "CharNavArrowBackArt", "name": "bn", "x": -4}]}
    (bs, fs), (bl, fl) = ARROWS["sff"], ARROWS["lff"]
    s["CharNavBarMC"] = {
        "type": "clip", "frames": 2,
        "labels": [{"name": "sff", "frame": 1}, {"name": "lff", "frame": 2}],
        "actions": [{"frame": 1, "do": ["stop"]}, {"frame": 2, "do": ["stop"]}],
        "children": [
            {"symbol": "CharNavArrowBackMC", "name": "btn_back", "depth": 1, "x": bs[0], "y": bs[1],
             "keyframes": [{"frame": 2, "x": bl[0], "y": bl[1]}]},
            {"symbol": "CharNavArrowMC", "name": "btn_fwd", "depth": 2, "x": fs[0], "y": fs[1],
             "keyframes": [{"frame": 2, "x": fl[0], "y": fl[1]}]}]}
    # The billboard's dot: 22 across, its box from the origin.
    s["PromoIndicator"] = {"type": "clip", "actions": [{"frame": 1, "do": ["stop"]}], "children": [
        {"symbol": "PromoIndicatorArt", "name": "dot"}]}
    s["PromoIndicatorArt"] = {"type": "shape", "graphics": [
        fill("#000000", 0.2), circle(12, 13, 10), END,
        line(3, "#FFFFFF"), fill(SUN_EDGE), circle(11, 11, 9), END, NOLINE]}
    return s


def charbar_sounds(folder):
    """The bar's turn: three quick rising boops, like a little xylophone."""
    rate = 22050
    frames = bytearray()
    for note, f0 in enumerate((660, 830, 990)):
        n = int(rate * 0.09)
        phase = 0.0
        for i in range(n):
            t = i / rate
            phase += 2 * math.pi * f0 / rate
            env = min(1.0, i / 80) * math.exp(-t * 28)
            frames += struct.pack("<h", int(6000 * env * (math.sin(phase) + 0.25 * math.sin(3 * phase))))
    write_wav(folder + "/navbar_turn.wav", rate, frames)
    return {"NavBarButtonSound": {"type": "sound", "file": "sounds/navbar_turn.wav"}}
