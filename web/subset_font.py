#!/usr/bin/env python3
"""Cuts the page's font down to the glyphs the game can show: the characters of every text in the
assets, printable ASCII and Latin-1 (numbers, names and messages made at run time), and common
punctuation. Uses Debian's fontTools (python3-fonttools).
    subset_font.py FONT ASSETS_FOLDER OUT"""
import os
import sys

from fontTools import subset

font, assets, out = sys.argv[1:4]
chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
chars |= set("\u2010\u2011\u2012\u2013\u2014\u2018\u2019\u201C\u201D\u2022\u2026\u2032\u2033\u00D7\u2190\u2191\u2192\u2193\u2212\uFFFD")
for folder, _, files in os.walk(assets):
    for name in files:
        if name.endswith(".json"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                chars |= {c for c in f.read() if c >= " "}
options = subset.Options()
options.layout_features = ["*"]
options.name_IDs = ["*"]
options.notdef_outline = True
options.hinting = False  # the game draws at large sizes on high-density screens
f = subset.load_font(font, options)
s = subset.Subsetter(options)
s.populate(text="".join(sorted(chars)))
s.subset(f)
subset.save_font(f, out + ".tmp", options)
os.replace(out + ".tmp", out)
