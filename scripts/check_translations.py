#!/usr/bin/env python3
"""Fails when a text of the window has no English: runs lupdate over the
sources into a copy of the committed translation and names every message
left unfinished. Usage: check_translations.py LUPDATE SOURCE_DIR TS_FILE"""
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def main():
    lupdate, sources, ts = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as tmp:
        copy = f"{tmp}/check.ts"
        shutil.copy(ts, copy)
        subprocess.run([lupdate, "-silent", "-no-obsolete", "-locations", "none", sources, "-ts", copy],
                       check=True)
        missing = []
        for context in ET.parse(copy).getroot().iter("context"):
            name = context.findtext("name")
            for message in context.iter("message"):
                translation = message.find("translation")
                kind = translation.get("type") if translation is not None else "unfinished"
                text = "".join(translation.itertext()) if translation is not None else ""
                if kind in ("unfinished", "vanished", "obsolete") or not text.strip():
                    missing.append(f"{name}: {message.findtext('source')!r}")
    for line in missing:
        print(f"no English for {line}")
    if missing:
        print(f"{len(missing)} text(s) without English: run scripts/update_translations.sh and translate them in {ts}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
