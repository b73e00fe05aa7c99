#!/usr/bin/python3
"""Renders the bottom strip of every maker's logo at several photo sizes in
both styles and lays them out as contact sheets, to look at the logos and
text lines side by side.

Usage: scripts/logo_strips.py BUILD_DIR OUT_DIR [BASE_NAME...]
Writes OUT_DIR/<style>_<size>.png, one row per maker. Needs python3-pil.
QM_STRIP_SIZES (e.g. "24MP,45MPportrait") picks some of the sizes."""
import json
import os
import pathlib
import subprocess
import sys

from PIL import Image

SIZES = {"12MP": (4256, 2832), "24MP": (6000, 4000), "45MP": (8256, 5504), "45MPportrait": (5504, 8256)}
STYLES = {"default": "默认", "split": "Mi徕卡"}
SHEET_WIDTH = 1600


def makes_by_logo(settings):
    table = json.loads(settings.read_text(encoding="utf-8"))["make_dict"]
    first = {}
    for make, base in table.items():
        first.setdefault(base, make)
    first["Koadk"] = "Unknown Maker"  # any make missing from the table
    return first


def record(make):
    return {
        "相机品牌": make, "相机型号": "EOS R5", "镜头型号": "RF24-105mm F4 L IS USM", "光圈": "4.0",
        "曝光时间": "1/200", "ISO": "100", "焦距": "35", "曝光补偿": "0", "拍摄者": "Someone",
        "拍摄时间": "2023:01:05 14:03:27",
    }


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    out = pathlib.Path(sys.argv[2]).resolve()
    out.mkdir(parents=True, exist_ok=True)
    makes = makes_by_logo(build / "settings.json")
    bases = sys.argv[3:] or sorted(makes)
    picked = [n for n in os.environ.get("QM_STRIP_SIZES", "").split(",") if n]
    for size_name, (w, h) in SIZES.items():
        if picked and size_name not in picked:
            continue
        src = out / f"src_{size_name}.jpg"
        if not src.exists():
            Image.new("RGB", (w, h), (70, 110, 150)).save(src, quality=80)
        for style_name, style in STYLES.items():
            strips = []
            for base in bases:
                target = out / f"{base}_{style_name}_{size_name}.jpg"
                subprocess.run([str(build / "quillmark-cli"), "--data", str(build), "render", "--style", style,
                                "--record", json.dumps(record(makes[base]), ensure_ascii=False),
                                "--quality", "85", str(src), str(target)], check=True)
                framed = Image.open(target)
                strip = framed.crop((0, h + int(w * 0.024), framed.width, framed.height))
                scale = SHEET_WIDTH / strip.width
                strips.append(strip.resize((SHEET_WIDTH, max(1, int(strip.height * scale))), Image.LANCZOS))
                target.unlink()
            sheet = Image.new("RGB", (SHEET_WIDTH, sum(s.height + 4 for s in strips)), (255, 0, 255))
            y = 0
            for s in strips:
                sheet.paste(s, (0, y))
                y += s.height + 4
            sheet.save(out / f"{style_name}_{size_name}.png")


if __name__ == "__main__":
    main()
