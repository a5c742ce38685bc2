"""Two stories that go wrong on purpose, for the roads that meet a broken
library: "The Lost Mitten", whose second page has a sound the server does
not have, and "The Tangled Kite", whose description is damaged (its pages
name no art and its file list names no files). make_sample_library.py calls
write_story() of each; their records, covers and shelves are as any story's.
"""
import os

import make_sample_library as lib

LOST = {"slug": "lost-mitten", "title": "The Lost Mitten", "short": "Lost Mitten", "colour": "4A90D9",
        "byline": "Written by Theo Marsh", "categories": ["animal-friends"], "hero": ("bunny",), "pages": [
            {"scene": "day", "props": lib.SCENE_PROPS["day"](), "text": "Bella lost her blue mitten in the snow.",
             "hero_at": (700, 740), "hero_says": "Where is it?"},
            {"scene": "dusk", "props": lib.SCENE_PROPS["dusk"](), "text": "A kind fox found it and gave it back.",
             "hero_at": (600, 740), "hero_says": "Thank you!", "friend": ("fox",), "friend_at": (1050, 760),
             "friend_says": "Here you are!"},
        ]}
# The sound page 2 rings when the fox is tapped: the description lists it,
# and the server never made it.
MISSING_SOUND = "p2_bells"

TANGLED = {"slug": "tangled-kite", "title": "The Tangled Kite", "short": "Tangled Kite", "colour": "9B59B6",
           "byline": "Written by Ines Okafor", "categories": ["outdoors"], "hero": ("child", "#9B59B6"), "pages": [
               {"scene": "day", "props": lib.SCENE_PROPS["day"](), "text": "The kite got stuck in the old oak tree.",
                "hero_at": (700, 740), "hero_says": "Come down, kite!"},
           ]}


def pages_and_description(story, folder, sounds_of):
    for n, page in enumerate(story["pages"], 1):
        page.setdefault("hero", story["hero"])
        lib.write(os.path.join(folder, "pages", "page%d" % n, "library.json"),
                  lib.page_library(page["scene"], page["props"], page["hero"], page["hero_at"],
                                   page.get("friend"), page.get("friend_at"), page["text"]))
    return lib.description(story["slug"], story["title"], story["pages"], sounds_of)


def write_lost(folder, sounds_of):
    description = pages_and_description(LOST, folder, sounds_of)
    description["files"]["book"].append({"file_name": MISSING_SOUND + ".mp3", "file_size": 2048})
    for sequence in description["book"][1]["interactiveSequences"]:
        if sequence["trigger"] == "friend":
            sequence["sets"][0]["sounds"].append({"id": MISSING_SOUND, "start": "tap"})
    lib.write(os.path.join(folder, "story.json"), description)


def write_tangled(folder, sounds_of):
    description = pages_and_description(TANGLED, folder, sounds_of)
    for page in description["book"]:
        page.pop("assets", None)
    description["files"]["book"] = [{"name": f["file_name"]} for f in description["files"]["book"]]
    lib.write(os.path.join(folder, "story.json"), description)


STORIES = [dict(LOST, write_story=write_lost), dict(TANGLED, write_story=write_tangled)]
