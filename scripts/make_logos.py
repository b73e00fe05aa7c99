#!/usr/bin/python3
"""Writes the two logo images into data/gui/images/svg_images/.

The lettering is outlined from system fonts (DejaVu Sans Bold, Noto Sans CJK
SC) so the logos look the same whatever fonts the user's machine has."""
import pathlib
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTCollection, TTFont

LATIN = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"

LIGHT = "#dde2eb"
ACCENT = "#e3a857"
MUTED = "#8f99ab"
CARD = "#f6f8fb"
DARK = "#262b34"


def cjk_face():
    for font in TTCollection(CJK, lazy=True).fonts:
        if font["name"].getDebugName(1) == "Noto Sans CJK SC":
            return font
    raise SystemExit("Noto Sans CJK SC not found")


def text_path(font, text, x, baseline, size, tracking=0.0):
    """SVG path data of `text` with its left end at x and its baseline at
    `baseline`, in a font of `size` pixels; returns (path, width)."""
    glyphs = font.getGlyphSet()
    cmap = font.getBestCmap()
    scale = size / font["head"].unitsPerEm
    pen = SVGPathPen(glyphs)
    cursor = 0.0
    for ch in text:
        name = cmap[ord(ch)]
        glyph = glyphs[name]
        glyph.draw(TransformPen(pen, (scale, 0, 0, -scale, x + cursor, baseline)))
        cursor += glyph.width * scale + tracking
    return pen.getCommands(), cursor - tracking


def text_width(font, text, size, tracking=0.0):
    return text_path(font, text, 0, 0, size, tracking)[1]


def mark(x, y, s):
    """The QuillMark sign: a framed photo with its wide bottom strip, in a
    box of s x s at (x, y)."""
    u = s / 20.0
    def r(px, py, w, h, fill, rx=0):
        return (f'<rect x="{x + px * u:.2f}" y="{y + py * u:.2f}" width="{w * u:.2f}" '
                f'height="{h * u:.2f}" rx="{rx * u:.2f}" fill="{fill}"/>\n')
    sun = f'<circle cx="{x + 12.6 * u:.2f}" cy="{y + 5.6 * u:.2f}" r="{1.3 * u:.2f}" fill="{CARD}"/>\n'
    hill = (f'<path fill="{DARK}" d="M{x + 3.5 * u:.2f} {y + 12 * u:.2f} '
            f'L{x + 7.5 * u:.2f} {y + 7.5 * u:.2f} L{x + 10.5 * u:.2f} {y + 10.2 * u:.2f} '
            f'L{x + 12.5 * u:.2f} {y + 8.6 * u:.2f} L{x + 16.5 * u:.2f} {y + 12 * u:.2f} Z"/>\n')
    return (r(1, 0.5, 18, 19, CARD, 2)          # the white border
            + r(3.5, 3, 13, 9, ACCENT, 0.6)     # the photo
            + hill + sun
            + r(3.5, 14.3, 2.6, 2.6, DARK, 1.3)  # maker's logo
            + r(7.6, 14.6, 8.9, 0.9, MUTED)      # the two lines of facts
            + r(7.6, 16.3, 6.2, 0.9, MUTED))


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}</svg>\n')


def wordmark(font, x, baseline, size):
    quill, wq = text_path(font, "Quill", x, baseline, size)
    markp, wm = text_path(font, "Mark", x + wq, baseline, size)
    body = f'<path fill="{LIGHT}" d="{quill}"/>\n<path fill="{ACCENT}" d="{markp}"/>\n'
    return body, wq + wm


def top_logo(latin):
    # 100 x 22: the sign at the left, the name beside it, fitted to the width.
    size = 13.0
    while text_width(latin, "QuillMark", size) > 76:
        size -= 0.25
    body, _ = wordmark(latin, 23, 16, size)
    return svg(100, 22, mark(0, 1, 20) + body)


def home_logo(latin, cjk):
    w, h = 420, 150
    body = mark(0, 15, 96)
    words, _ = wordmark(latin, 116, 82, 52)
    tag, _ = text_path(cjk, "照片边框 · 拍摄信息水印", 118, 124, 22, tracking=2)
    return svg(w, h, body + words + f'<path fill="{MUTED}" d="{tag}"/>\n')


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                        pathlib.Path(__file__).resolve().parent.parent / "data")
    out = root / "gui" / "images" / "svg_images"
    out.mkdir(parents=True, exist_ok=True)
    latin = TTFont(LATIN)
    cjk = cjk_face()
    (out / "logo_top_100x22.svg").write_text(top_logo(latin), encoding="utf-8")
    (out / "logo_quillmark.svg").write_text(home_logo(latin, cjk), encoding="utf-8")


if __name__ == "__main__":
    main()
