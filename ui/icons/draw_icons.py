#!/usr/bin/env python3
"""Draws the package's icons and writes them as PNG files beside this script.

    python3 ui/icons/draw_icons.py            # rewrites menu/*.png and palette/*.png
    python3 ui/icons/draw_icons.py --check    # exits 1 if a committed image differs

The menu glyphs are 16 x 16 (menu/NN-name.png), the alignment palette's button
images 24 x 24 (palette/NN-name.png); NN is the image's index in its list. The
same script writes the small decoder test images under tests/platform/vcl/png/.
Only the standard library is used, and the output is the same on every run.
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# One palette for every icon, so the sets read as one family.
CLEAR = (0, 0, 0, 0)
INK = (0x26, 0x32, 0x3C, 255)        # outlines, text
BLUE = (0x5B, 0x9B, 0xD5, 255)       # components
NAVY = (0x1F, 0x4E, 0x79, 255)       # component outlines
SKY = (0xB4, 0xD6, 0xF5, 255)        # light fills
RED = (0xD6, 0x2B, 0x2B, 255)        # guide lines, badges
GREEN = (0x2E, 0x8B, 0x3A, 255)      # arrows, ticks
YELLOW = (0xF2, 0xC1, 0x2E, 255)
ORANGE = (0xC8, 0x7A, 0x1E, 255)
PINK = (0xE8, 0x8F, 0x9A, 255)
WHITE = (0xFF, 0xFF, 0xFF, 255)
PAPER = (0xFB, 0xF8, 0xEE, 255)
GREY = (0xA8, 0xB0, 0xB8, 255)
STEEL = (0x6A, 0x74, 0x7E, 255)
TITLE = (0x2F, 0x6F, 0xB5, 255)

# 3 x 5 letters ('#' set).
FONT = {
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "K": ["#.#", "##.", "#..", "##.", "#.#"],
}


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[CLEAR] * size for _ in range(size)]

    def put(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def box(self, x0, y0, x1, y1, inside=BLUE, outline=NAVY):
        self.fill(x0, y0, x1, y1, inside)
        self.frame(x0, y0, x1, y1, outline)

    def dashed_v(self, x, y0, y1, c):
        for y in range(y0, y1 + 1):
            if (y - y0) % 3 != 2:
                self.put(x, y, c)

    def shape(self, inside_fn, inside, outline):
        """Fills the pixels for which inside_fn(x, y) holds, with a 1-px outline."""
        n = self.size
        mask = [[inside_fn(x, y) for x in range(n)] for y in range(n)]
        for y in range(n):
            for x in range(n):
                if not mask[y][x]:
                    continue
                edge = any(not (0 <= x + dx < n and 0 <= y + dy < n and mask[y + dy][x + dx])
                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                self.put(x, y, outline if edge else inside)

    def disc(self, cx2, cy2, r2, inside, outline):
        """A disc of centre (cx2/2, cy2/2) and radius r2/2, in half pixels."""
        self.shape(lambda x, y: (2 * x + 1 - cx2) ** 2 + (2 * y + 1 - cy2) ** 2 <= r2 * r2,
                   inside, outline)

    def text(self, x, y, chars, c):
        for k, ch in enumerate(chars):
            for row, bits in enumerate(FONT[ch]):
                for col, bit in enumerate(bits):
                    if bit == "#":
                        self.put(x + 4 * k + col, y + row, c)

    def sprite(self, x, y, rows, colours):
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch != ".":
                    self.put(x + dx, y + dy, colours[ch])

    def window(self, x0, y0, x1, y1, title=TITLE):
        self.box(x0, y0, x1, y1, PAPER, STEEL)
        self.fill(x0 + 1, y0 + 1, x1 - 1, y0 + 2, title)

    # Derived pictures: the same drawing turned, for the vertical twins.
    def transposed(self):
        out = Canvas(self.size)
        out.px = [[self.px[x][y] for x in range(self.size)] for y in range(self.size)]
        return out

    def mirrored(self):
        out = Canvas(self.size)
        out.px = [list(reversed(row)) for row in self.px]
        return out

    def flipped(self):
        out = Canvas(self.size)
        out.px = [list(row) for row in reversed(self.px)]
        return out

    def greyed(self):
        """The same picture, faded to light greys: the 'off' state of a toggle."""
        out = Canvas(self.size)
        out.px = [[faded(c) for c in row] for row in self.px]
        return out


def faded(c):
    r, g, b, a = c
    if a == 0:
        return c
    lum = (r * 77 + g * 151 + b * 28) >> 8
    v = 96 + (lum * 5 >> 3)
    return (v, v, v, a)


def arrow(cv, x0, y0, x1, y1, c):
    """A 2-px arrow along a row or column from (x0, y0) to its head at (x1, y1)."""
    if y0 == y1:
        step = 1 if x1 > x0 else -1
        for x in range(x0, x1 + step, step):
            cv.put(x, y0, c)
            cv.put(x, y0 + 1, c)
        for k in range(1, 3):
            for dy in range(-k, k + 2):
                cv.put(x1 - step * k, y0 + dy, c)
    else:
        step = 1 if y1 > y0 else -1
        for y in range(y0, y1 + step, step):
            cv.put(x0, y, c)
            cv.put(x0 + 1, y, c)
        for k in range(1, 3):
            for dx in range(-k, k + 2):
                cv.put(x0 + dx, y1 - step * k, c)


def span_mark(cv, x0, x1, y, c):
    """A dimension mark |---| from x0 to x1 on row y."""
    for x in range(x0, x1 + 1):
        cv.put(x, y, c)
    for dy in (-1, 0, 1):
        cv.put(x0, y + dy, c)
        cv.put(x1, y + dy, c)


def double_arrow(cv, x0, x1, y, c):
    """<----> from x0 to x1 on row y."""
    for x in range(x0, x1 + 1):
        cv.put(x, y, c)
    for k in range(1, 3):
        for dy in range(-k, k + 1):
            cv.put(x0 + k, y + dy, c)
            cv.put(x1 - k, y + dy, c)


# ---- The alignment palette, 24 x 24 -----------------------------------------------

def align_left():
    cv = Canvas(24)
    cv.box(4, 3, 17, 7)
    cv.box(4, 10, 12, 14)
    cv.box(4, 17, 20, 21)
    cv.fill(2, 1, 3, 22, RED)
    return cv


def centre_on_first():
    cv = Canvas(24)
    cv.box(4, 3, 19, 7, NAVY, INK)  # the first component: the others follow it
    cv.box(7, 10, 16, 14)
    cv.box(2, 17, 21, 21)
    cv.dashed_v(11, 1, 22, RED)
    cv.dashed_v(12, 1, 22, RED)
    return cv


def equal_spacing():
    cv = Canvas(24)
    cv.box(1, 3, 5, 16)
    cv.box(10, 6, 13, 13)
    cv.box(18, 2, 22, 17)
    span_mark(cv, 6, 9, 20, GREEN)
    span_mark(cv, 14, 17, 20, GREEN)
    return cv


def centre_in_window_h():
    cv = Canvas(24)
    cv.window(0, 1, 23, 22)
    cv.box(8, 10, 15, 15)
    arrow(cv, 2, 12, 6, 12, GREEN)
    arrow(cv, 21, 12, 17, 12, GREEN)
    return cv


def centre_in_window_v():
    cv = Canvas(24)
    cv.window(0, 1, 23, 22)
    cv.box(7, 11, 16, 15)
    arrow(cv, 11, 5, 11, 9, GREEN)
    arrow(cv, 11, 21, 11, 17, GREEN)
    return cv


def equal_width():
    cv = Canvas(24)
    double_arrow(cv, 4, 19, 4, GREEN)
    cv.box(4, 8, 19, 12)
    cv.box(4, 15, 19, 21)
    return cv


def relative_to_class():
    cv = Canvas(24)
    # A class name's "T" beside two components of that class.
    cv.fill(1, 3, 11, 6, NAVY)
    cv.fill(5, 7, 7, 20, NAVY)
    cv.box(14, 4, 22, 10)
    cv.box(14, 14, 22, 20)
    for y in (7, 17):
        for x in range(9, 14):
            cv.put(x, y, RED)
    return cv


def relative_to_parent():
    cv = Canvas(24)
    cv.box(1, 1, 22, 22, SKY, NAVY)  # the parent
    cv.box(10, 10, 19, 17)           # the child, placed against it
    arrow(cv, 2, 13, 8, 13, GREEN)
    arrow(cv, 14, 2, 14, 8, GREEN)
    return cv


def palette_icons():
    left = align_left()
    on_first = centre_on_first()
    spacing = equal_spacing()
    width = equal_width()
    top = left.transposed()
    return [
        ("align-left", left),
        ("centre-h", on_first),
        ("space-h", spacing),
        ("centre-h-window", centre_in_window_h()),
        ("align-right", left.mirrored()),
        ("align-top", top),
        ("centre-v", on_first.transposed()),
        ("centre-v-window", centre_in_window_v()),
        ("space-v", spacing.transposed()),
        ("align-bottom", top.flipped()),
        ("equal-width", width),
        ("equal-height", width.transposed()),
        ("relative-class-off", relative_to_class().greyed()),
        ("relative-class-on", relative_to_class()),
        ("relative-parent-off", relative_to_parent().greyed()),
        ("relative-parent-on", relative_to_parent()),
    ]


# ---- The menu, 16 x 16 -------------------------------------------------------------

def pencil(cv):
    """A pencil lying from the top right down to its tip at the lower left."""
    for y in range(16):
        for x in range(16):
            u, v = x - y, x + y  # along and across the pencil
            if not 14 <= v <= 18 or not -6 <= u <= 12:
                continue
            if u <= -3:
                if u == -6 and v == 16:
                    cv.put(x, y, INK)
                elif abs(v - 16) <= u + 5:
                    cv.put(x, y, ORANGE if abs(v - 16) < u + 5 else INK)
            elif v in (14, 18):
                cv.put(x, y, INK)
            else:
                cv.put(x, y, PINK if u >= 10 else YELLOW)


def rename_comps():
    cv = Canvas(16)
    cv.box(0, 6, 10, 14, WHITE, NAVY)
    cv.fill(2, 9, 6, 10, BLUE)
    pencil(cv)
    return cv


def close_datasets():
    cv = Canvas(16)
    # A database drum.
    cv.fill(2, 2, 11, 12, BLUE)
    for y in range(2, 13):
        cv.put(1, y, NAVY)
        cv.put(12, y, NAVY)
    for x in range(3, 11):
        cv.put(x, 0, NAVY)
        cv.put(x, 4, NAVY)
        cv.put(x, 13, NAVY)
    cv.fill(3, 1, 10, 3, SKY)
    for x, y in ((2, 1), (11, 1), (2, 3), (11, 3), (2, 12), (11, 12)):
        cv.put(x, y, NAVY)
    for x in range(2, 12):
        cv.put(x, 8, NAVY)
    # Its close badge.
    cv.disc(23, 23, 9, RED, INK)
    for k in range(4):
        cv.put(10 + k, 10 + k, WHITE)
        cv.put(13 - k, 10 + k, WHITE)
    return cv


def settings():
    cv = Canvas(16)

    def gear(x, y):
        dx, dy = x + 0.5 - 8, y + 0.5 - 8
        r = math.hypot(dx, dy)
        tooth = math.cos(8 * math.atan2(dy, dx)) > 0.2
        return 2.6 <= r <= (7.6 if tooth else 5.8)

    cv.shape(gear, GREY, STEEL)
    return cv


def ui_texts():
    cv = Canvas(16)
    cv.fill(2, 0, 13, 15, PAPER)
    cv.frame(2, 0, 13, 15, STEEL)
    cv.fill(10, 0, 13, 3, CLEAR)
    cv.sprite(10, 0, ["S...", "PS..", "PPS.", "SSSS"], {"S": STEEL, "P": GREY})
    cv.text(4, 3, "A", NAVY)
    for y in (10, 12):
        cv.fill(4, y, 11, y, GREY)
    cv.fill(4, 14, 8, 14, GREY)
    return cv


def code_snippets():
    cv = Canvas(16)
    cv.fill(1, 1, 14, 14, PAPER)
    cv.frame(1, 1, 14, 14, STEEL)
    brace = [".##", "#..", "#..", "#..", "##.", "#..", "#..", "#..", ".##"]
    cv.sprite(2, 3, brace, {"#": NAVY})
    cv.sprite(11, 3, ["".join(reversed(r)) for r in brace], {"#": NAVY})
    for y, x1, c in ((5, 9, RED), (7, 8, GREEN), (9, 10, STEEL)):
        cv.fill(6, y, x1, y, c)
    return cv


def tab_order():
    cv = Canvas(16)
    for k in range(3):
        y = 1 + 5 * k
        cv.box(0, y, 9, y + 3, WHITE, NAVY)
        cv.fill(1, y + 1, 3 + 2 * k, y + 2, SKY)
    # The path the focus takes from one field to the next.
    for y in range(2, 13):
        cv.put(13, y, RED)
    for x in range(10, 14):
        cv.put(x, 2, RED)
        cv.put(x, 7, RED)
    arrow(cv, 13, 12, 10, 12, RED)
    return cv


def check_mark(cv, x, y):
    cv.sprite(x, y, ["....#", "...##", "#.##.", "###..", ".#..."], {"#": GREEN})


def layout_profile():
    cv = Canvas(16)
    cv.window(0, 0, 15, 14)
    cv.fill(3, 5, 11, 6, BLUE)
    cv.fill(3, 8, 8, 9, BLUE)
    cv.fill(3, 11, 10, 12, BLUE)
    for y in range(4, 14):
        if y % 2 == 0:
            cv.put(2, y, RED)
    check_mark(cv, 11, 10)
    return cv


def align_palette():
    """The palette window with its grid of alignment buttons."""
    cv = Canvas(16)
    cv.window(0, 1, 15, 14)
    for row in range(2):
        for col in range(3):
            x, y = 2 + 4 * col, 5 + 4 * row
            cv.box(x, y, x + 3, y + 3, SKY, NAVY)
    cv.fill(3, 6, 3, 7, RED)
    cv.fill(4, 6, 4, 6, BLUE)
    cv.fill(7, 6, 8, 7, BLUE)
    cv.fill(12, 6, 12, 7, RED)
    cv.fill(3, 10, 4, 10, RED)
    cv.fill(7, 11, 8, 11, BLUE)
    cv.fill(11, 10, 12, 11, BLUE)
    return cv


def palette_shown():
    cv = align_palette()
    # Shown: lit, with the check of a ticked menu entry.
    check_mark(cv, 11, 11)
    return cv


def ide_submenu():
    cv = Canvas(16)
    cv.window(0, 1, 15, 14)
    cv.fill(1, 4, 5, 13, WHITE)
    for x in range(1, 14):
        cv.put(x, 4, GREY)
    for y in range(4, 14):
        cv.put(5, y, GREY)
    for y in (6, 8, 10, 12):
        cv.fill(2, y, 4, y, STEEL)
    for y, x1, c in ((6, 11, NAVY), (8, 13, RED), (10, 12, NAVY), (12, 10, GREEN)):
        cv.fill(7, y, x1, y, c)
    return cv


def menu_shortcuts():
    cv = Canvas(16)
    cv.box(0, 0, 11, 12, WHITE, STEEL)
    cv.fill(1, 4, 10, 6, TITLE)
    for y, x1 in ((2, 8), (5, 7), (8, 9), (10, 6)):
        cv.fill(2, y, x1, y, WHITE if y == 5 else GREY)
    # A key cap.
    cv.box(7, 7, 15, 15, GREY, STEEL)
    cv.fill(8, 8, 14, 13, WHITE)
    cv.text(10, 8, "K", INK)
    return cv


def about():
    cv = Canvas(16)
    cv.disc(16, 16, 15, TITLE, NAVY)
    cv.fill(7, 3, 8, 4, WHITE)
    cv.fill(7, 6, 8, 12, WHITE)
    cv.fill(6, 6, 6, 6, WHITE)
    cv.fill(6, 12, 9, 12, WHITE)
    return cv


def component_list():
    cv = Canvas(16)
    cv.box(0, 0, 15, 15, WHITE, STEEL)
    # The form, then its components one level in.
    cv.fill(2, 2, 5, 4, TITLE)
    cv.fill(7, 3, 13, 3, INK)
    for k, c in enumerate((BLUE, YELLOW, GREEN)):
        y = 6 + 3 * k
        cv.put(3, y + 1, GREY)
        cv.fill(4, y, 6, y + 2, c)
        cv.fill(8, y + 1, 13 - k, y + 1, STEEL)
    return cv


def menu_icons():
    palette = align_palette()
    return [
        ("rename-components", rename_comps()),
        ("close-datasets", close_datasets()),
        ("settings", settings()),
        ("ui-texts", ui_texts()),
        ("code-snippets", code_snippets()),
        ("tab-order", tab_order()),
        ("layout-profile", layout_profile()),
        ("align-palette-hidden", palette.greyed()),
        ("align-palette-shown", palette_shown()),
        ("ide", ide_submenu()),
        ("menu-shortcuts", menu_shortcuts()),
        ("about", about()),
        ("component-list", component_list()),
    ]


# ---- PNG writing -------------------------------------------------------------------

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(width, height, colour_type, bit_depth, rows, extra=()):
    """rows: the packed bytes of each row, without the filter byte."""
    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    for kind, data in extra:
        out += chunk(kind, data)
    return out + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def canvas_png(cv):
    rows = [b"".join(bytes(c) for c in row) for row in cv.px]
    return png_bytes(cv.size, cv.size, 6, 8, rows)


def fixtures():
    """Small images in the less common layouts, for the decoder's tests."""
    files = {}
    # 2 x 2 RGBA: red, green / blue, half-transparent white.
    files["rgba-2x2.png"] = png_bytes(2, 2, 6, 8, [bytes([255, 0, 0, 255, 0, 255, 0, 255]),
                                                   bytes([0, 0, 255, 255, 255, 255, 255, 128])])
    # 3 x 2 palette, 2 bits a pixel, index 0 transparent.
    plte = bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255])
    files["palette-3x2.png"] = png_bytes(
        3, 2, 3, 2, [bytes([0b00011000]), bytes([0b11100100])],
        [(b"PLTE", plte), (b"tRNS", bytes([0]))])
    # 2 x 2 grey, 16 bits a sample.
    files["grey16-2x2.png"] = png_bytes(2, 2, 0, 16, [bytes([0, 0, 255, 255]),
                                                      bytes([0x80, 0x80, 0x40, 0x40])])
    return files


def png_content(data):
    """What a PNG holds, apart from how zlib happened to pack it: a newer zlib
    may compress the same pixels to other bytes, which is no change."""
    if data is None or not data.startswith(b"\x89PNG\r\n\x1a\n"):
        return None
    pos, parts, idat = 8, [], b""
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IDAT":
            idat += body
        else:
            parts.append((kind, body))
        pos += 12 + length
    try:
        return parts, zlib.decompress(idat)
    except zlib.error:
        return None


def outputs():
    files = {}
    for folder, icons in (("menu", menu_icons()), ("palette", palette_icons())):
        for index, (name, cv) in enumerate(icons):
            files[os.path.join(HERE, folder, f"{index:02d}-{name}.png")] = canvas_png(cv)
    for name, data in fixtures().items():
        files[os.path.join(ROOT, "tests", "platform", "vcl", "png", name)] = data
    return files


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for path, data in outputs().items():
        old = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                old = f.read()
        if png_content(old) is not None and png_content(old) == png_content(data):
            continue
        stale.append(path)
        if not check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    for path in stale:
        print(("stale: " if check else "wrote: ") + os.path.relpath(path, ROOT))
    return 1 if check and stale else 0


if __name__ == "__main__":
    sys.exit(main())
