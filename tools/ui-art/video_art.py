"""The in-app video player's strip: its background band along the top of the
film, the scrub bar's track, played part and left end, and the scrubber.

The track, played part and left end are 12 units high with their origin at
the top left; the scrub bar stretches the track and the played part to its
width. The scrubber is a sunny knob centred on its origin, whose child
"scrubberBitmap" gives the knob's width."""
from make_ui_art import CREAM, END, NOLINE, SUN, SUN_EDGE, circle, fill, line, rrect

H = 12
KNOB = 15


def video_symbols():
    s = {}
    # A light band behind the times and the bar, 1600 wide: the times are
    # grey, which a dark band would swallow.
    s["videoControlsBGArt"] = {"type": "shape", "graphics": [
        fill(CREAM, 0.9), rrect(0, -20, 1600, 70, 20), END]}
    s["videoControlsBG"] = {"type": "clip", "frames": 1, "children": [{"symbol": "videoControlsBGArt", "name": "art"}]}
    s["videoSrubberBackgroundArt"] = {"type": "shape", "graphics": [
        fill("#0B2540", 0.2), rrect(0, 0, 100, H, H / 2), END]}
    s["videoSrubberBackground"] = {"type": "clip", "frames": 1,
                                   "children": [{"symbol": "videoSrubberBackgroundArt", "name": "art"}]}
    s["playedBarArt"] = {"type": "shape", "graphics": [fill(SUN), {"op": "drawRect", "x": 0, "y": 0, "width": 100,
                                                                   "height": H}, END]}
    s["playedBar"] = {"type": "clip", "frames": 1, "children": [{"symbol": "playedBarArt", "name": "art"}]}
    s["leftPlayedSkinArt"] = {"type": "shape", "graphics": [fill(SUN), rrect(0, 0, H, H, H / 2), END]}
    s["leftPlayedSkin"] = {"type": "clip", "frames": 1, "children": [{"symbol": "leftPlayedSkinArt", "name": "art"}]}
    s["scrubberKnobArt"] = {"type": "shape", "graphics": [
        fill("#000000", 0.2), circle(0, 2, KNOB), END,
        line(3, CREAM), fill(SUN), circle(0, 0, KNOB), END, NOLINE, fill(SUN_EDGE), circle(0, 0, 5), END]}
    s["videoScrubber"] = {"type": "clip", "frames": 1,
                          "children": [{"symbol": "scrubberKnobArt", "name": "scrubberBitmap"}]}
    return s
