#!/usr/bin/python3
"""Writes the interface's line icons into data/gui/images/svg_icons/.

Every icon is 20 x 20 with one stroke colour and no other colour, so the
buttons can recolour it by filling over its alpha (SourceIn)."""
import math
import pathlib
import sys

STROKE = "#c3ccdf"
HEAD = ('<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
        'viewBox="0 0 {w} {h}">\n')
LINE = ('<g fill="none" stroke="' + STROKE + '" stroke-width="1.6" '
        'stroke-linecap="round" stroke-linejoin="round">\n{body}</g>\n')


def gear():
    # Eight teeth around a ring, as one closed outline.
    cx = cy = 10.0
    r_out, r_in, teeth = 8.2, 6.2, 8
    pts = []
    for i in range(teeth):
        a = 2 * math.pi * i / teeth
        half = math.pi / teeth
        for ang, r in ((a - half * 0.55, r_in), (a - half * 0.3, r_out),
                       (a + half * 0.3, r_out), (a + half * 0.55, r_in)):
            pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    d = "M" + " L".join(f"{x:.2f} {y:.2f}" for x, y in pts) + " Z"
    return f'<path d="{d}"/>\n<circle cx="10" cy="10" r="2.6"/>\n'


ICONS = {
    "icon_add_user.svg":
        '<circle cx="8" cy="6.5" r="3.2"/>\n'
        '<path d="M2.5 17 C2.5 13 5 11.2 8 11.2 C10 11.2 11.6 12 12.6 13.4"/>\n'
        '<path d="M15.5 11 V17 M12.5 14 H18.5"/>\n',
    "icon_arrow_left.svg": '<path d="M12.5 4.5 L7 10 L12.5 15.5"/>\n',
    "icon_arrow_right.svg": '<path d="M7.5 4.5 L13 10 L7.5 15.5"/>\n',
    "icon_close.svg": '<path d="M5.5 5.5 L14.5 14.5 M14.5 5.5 L5.5 14.5"/>\n',
    "icon_file.svg":
        '<path d="M5 2.5 H11.5 L15.5 6.5 V17.5 H5 Z"/>\n'
        '<path d="M11.5 2.5 V6.5 H15.5"/>\n'
        '<path d="M7.8 10.5 H12.7 M7.8 13.5 H12.7"/>\n',
    "icon_heart.svg":
        '<path d="M10 16.5 C4.5 12.8 2.5 10.3 2.5 7.4 C2.5 5.2 4.2 3.5 6.3 3.5 '
        'C7.8 3.5 9.2 4.4 10 5.8 C10.8 4.4 12.2 3.5 13.7 3.5 '
        'C15.8 3.5 17.5 5.2 17.5 7.4 C17.5 10.3 15.5 12.8 10 16.5 Z"/>\n',
    "icon_home.svg":
        '<path d="M2.8 9.2 L10 3 L17.2 9.2"/>\n'
        '<path d="M4.8 7.8 V17 H15.2 V7.8"/>\n'
        '<path d="M8.3 17 V12 H11.7 V17"/>\n',
    "icon_info.svg":
        '<circle cx="10" cy="10" r="7.5"/>\n'
        '<path d="M10 9 V14"/>\n'
        '<circle cx="10" cy="6.2" r="0.4"/>\n',
    "icon_maximize.svg": '<rect x="5.5" y="5.5" width="9" height="9" rx="1.5"/>\n',
    "icon_menu.svg": '<path d="M3.5 5.5 H16.5 M3.5 10 H16.5 M3.5 14.5 H16.5"/>\n',
    "icon_menu_close.svg":
        '<path d="M8.5 5.5 H16.5 M10.5 10 H16.5 M8.5 14.5 H16.5"/>\n'
        '<path d="M6 7 L3 10 L6 13"/>\n',
    "icon_minimize.svg": '<path d="M5.5 10 H14.5"/>\n',
    "icon_restore.svg":
        '<rect x="4.5" y="7.5" width="8" height="8" rx="1.5"/>\n'
        '<path d="M7.5 7.5 V6 C7.5 5.2 8.2 4.5 9 4.5 H14 C14.8 4.5 15.5 5.2 15.5 6 '
        'V11 C15.5 11.8 14.8 12.5 14 12.5 H12.5"/>\n',
    "icon_save.svg":
        '<path d="M3.5 3.5 H13.5 L16.5 6.5 V16.5 H3.5 Z"/>\n'
        '<path d="M6.5 3.5 V7.5 H12.5 V3.5"/>\n'
        '<rect x="6.5" y="11" width="7" height="5.5"/>\n',
    "icon_search.svg":
        '<circle cx="8.5" cy="8.5" r="5.2"/>\n'
        '<path d="M12.4 12.4 L16.8 16.8"/>\n',
    "icon_send.svg":
        '<path d="M17.5 2.5 L2.5 8.8 L8.7 11.3 L11.2 17.5 Z"/>\n'
        '<path d="M17.5 2.5 L8.7 11.3"/>\n',
    "icon_settings.svg": gear(),
}


def icon(body, w=20, h=20):
    return HEAD.format(w=w, h=h) + LINE.format(body=body) + "</svg>\n"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                        pathlib.Path(__file__).resolve().parent.parent / "data")
    out = root / "gui" / "images" / "svg_icons"
    out.mkdir(parents=True, exist_ok=True)
    for name, body in ICONS.items():
        (out / name).write_text(icon(body), encoding="utf-8")
    # Deliberately empty: a button that shows no picture.
    (out / "no_icon.svg").write_text(HEAD.format(w=20, h=20) + "</svg>\n", encoding="utf-8")
    # Edge of an active left menu button: a band whose top and bottom curve
    # outwards, so the button's body seems to flow into the next panel.
    (out / "active_menu.svg").write_text(
        HEAD.format(w=5, h=50)
        + '<path fill="' + STROKE + '" d="M0 5 A5 5 0 0 0 5 0 V50 A5 5 0 0 0 0 45 Z"/>\n'
        + "</svg>\n", encoding="utf-8")


if __name__ == "__main__":
    main()
