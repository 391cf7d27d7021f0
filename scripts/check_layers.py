#!/usr/bin/env python3
"""Checks that includes between the folders of src/ point one way, down the layers, and
that ARCHITECTURE.md names every folder.

Each folder has a layer; a file may include its own folder, any folder of a lower layer,
and a folder of its own layer that the table allows. Run from anywhere; exit 1 on the
first wrong arrow list, naming file and include.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent / "src"

# Lower numbers sit lower. Folders of one layer may include each other only where
# SIDEWAYS says so (and never both ways).
LAYERS = {
    "core/storage": 0,
    "core/window": 0,
    "core/crypto": 1,
    "core/keys": 2,
    "core/settings": 3,
    "core/vault": 4,
    "core/calendar": 5,
    "core/events": 5,
    "core/notebook": 5,
    "core/help": 5,
    "core/album": 5,
    "core/signs": 6,
    "core/diary": 6,
    "core/import": 7,
    "core/export": 7,
    "core/publish": 8,
    "core/backup": 8,
    "core/check": 9,
    "report": 10,
    "caldav": 10,
    "sound": 10,
    "gui/frame": 11,
    "gui/ui": 12,
    "gui/calendar": 13,
    "gui/events": 13,
    "gui/diary": 13,
    "gui/notebook": 13,
    "gui/album": 13,
    "gui/help": 13,
    "gui/search": 13,
    "gui/import": 13,
    "gui/signs": 13,
    "gui/statistic": 13,
    "gui/settings": 13,
    "gui/shell": 14,
    "cli": 14,
    "app": 15,
}
# Panels share a few helpers across folders: (from, to) pairs allowed inside one layer.
SIDEWAYS = {
    ("gui/diary", "gui/search"),
    ("gui/notebook", "gui/search"),
    ("gui/diary", "gui/calendar"),
    ("gui/signs", "gui/calendar"),
    ("gui/calendar", "gui/signs"),
    ("gui/statistic", "gui/calendar"),
    ("gui/statistic", "gui/settings"),  # the Statistic tab holds the settings frame
    ("gui/statistic", "gui/events"),  # cycle alerts show in the reminder window
    ("gui/settings", "gui/import"),  # the settings frame starts the import
}

INCLUDE = re.compile(r'#include\s+"((?:core|gui)/[a-z]+|report|caldav|sound)/')


def folder_of(path: pathlib.Path) -> str:
    parts = path.relative_to(ROOT).parts
    return "/".join(parts[:2]) if parts[0] in ("core", "gui") else parts[0]


def main() -> int:
    wrong = []
    unknown = set()
    for path in sorted(ROOT.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        here = folder_of(path)
        if here not in LAYERS:
            unknown.add(here)
            continue
        for n, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line.strip())
            if not m:
                continue
            there = m.group(1)
            if there == here:
                continue
            if there not in LAYERS:
                unknown.add(there)
                continue
            if LAYERS[there] < LAYERS[here]:
                continue
            if LAYERS[there] == LAYERS[here] and (here, there) in SIDEWAYS:
                continue
            wrong.append(f"{path.relative_to(ROOT.parent)}:{n}: {here} includes {there}")
    for folder in sorted(unknown):
        wrong.append(f"src/{folder}: a folder without a layer (add it to scripts/check_layers.py and ARCHITECTURE.md)")
    # The map names every folder, so that a newcomer finds each room.
    arch = (ROOT.parent / "ARCHITECTURE.md").read_text(encoding="utf-8")
    for folder in sorted({folder_of(p) for p in ROOT.rglob("*.cpp")} | {folder_of(p) for p in ROOT.rglob("*.h")}):
        if f"src/{folder}/" not in arch:
            wrong.append(f"src/{folder}: not named in ARCHITECTURE.md")
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
