#!/usr/bin/python3
"""Write one face of a font collection (.ttc) as a standalone font file."""
import sys
from fontTools.ttLib import TTCollection

src, family, out = sys.argv[1], sys.argv[2], sys.argv[3]
coll = TTCollection(src, lazy=True)
for font in coll.fonts:
    if font["name"].getDebugName(1) == family:
        font.save(out)
        break
else:
    sys.exit(f"{family} not found in {src}")
