#!/usr/bin/env python3
"""Writes the sample bundle's generated art into assets/: a tile atlas, a UI sheet with the bitmap
number fonts and the stock screens' frames, buttons and icons, an animated effect sprite with two
motions, dragon part sprites, the title screen's images, one texture set per picture folder the
master tables name (shop, item, npc ...), and the battle's monster sprites. Only the standard
library is used (zlib for PNG). Run from anywhere:
    python3 tools/make_sample_art.py [output folder]
"""
import math
import os
import struct
import sys
import zlib


class Canvas:
    def __init__(self, width, height, colour=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [list(colour) for _ in range(width * height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = list(colour)

    def rect(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, colour)

    def disc(self, cx, cy, r, colour):
        for yy in range(int(cy - r), int(cy + r) + 1):
            for xx in range(int(cx - r), int(cx + r) + 1):
                if (xx + 0.5 - cx) ** 2 + (yy + 0.5 - cy) ** 2 <= r * r:
                    self.set(xx, yy, colour)

    def ring(self, cx, cy, r, t, colour):
        for yy in range(int(cy - r), int(cy + r) + 1):
            for xx in range(int(cx - r), int(cx + r) + 1):
                d = math.hypot(xx + 0.5 - cx, yy + 0.5 - cy)
                if r - t <= d <= r:
                    self.set(xx, yy, colour)

    def blit(self, other, x, y):
        for yy in range(other.height):
            for xx in range(other.width):
                self.set(x + xx, y + yy, other.pixels[yy * other.width + xx])

    def blend(self, x, y, colour, coverage=1.0):
        """Draws the colour over the pixel (straight alpha), weighted by how much of it is covered."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            return
        sa = colour[3] / 255.0 * coverage
        if sa <= 0.0:
            return
        dst = self.pixels[y * self.width + x]
        da = dst[3] / 255.0 * (1.0 - sa)
        oa = sa + da
        self.pixels[y * self.width + x] = [int(round((colour[i] * sa + dst[i] * da) / oa)) for i in range(3)] + \
            [int(round(oa * 255))]

    def paint(self, shape, colour, samples=4):
        """Fills the shape anti-aliased. `colour` is an RGBA tuple or a function of (x, y) giving one."""
        inside, (bx0, by0, bx1, by1) = shape
        paint_at = colour if callable(colour) else (lambda _x, _y: colour)
        step = 1.0 / samples
        for y in range(max(0, int(by0) - 1), min(self.height, int(math.ceil(by1)) + 1)):
            for x in range(max(0, int(bx0) - 1), min(self.width, int(math.ceil(bx1)) + 1)):
                probes = [inside(x + 0.5, y + 0.5), inside(x + 0.02, y + 0.02), inside(x + 0.98, y + 0.02),
                          inside(x + 0.02, y + 0.98), inside(x + 0.98, y + 0.98)]
                if all(probes):
                    coverage = 1.0
                elif not any(probes):
                    continue
                else:
                    hits = sum(inside(x + (i + 0.5) * step, y + (j + 0.5) * step)
                               for i in range(samples) for j in range(samples))
                    coverage = hits / float(samples * samples)
                self.blend(x, y, paint_at(x + 0.5, y + 0.5), coverage)

    def png(self):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for x in range(self.width):
                raw.extend(self.pixels[y * self.width + x])

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# Shapes for Canvas.paint: an inside(x, y) test and a bounding box (x0, y0, x1, y1).
def rounded_box(x0, y0, x1, y1, r):
    r = max(0.0, min(r, (x1 - x0) / 2.0, (y1 - y0) / 2.0))

    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        dx = max(x0 + r - x, 0.0, x - (x1 - r))
        dy = max(y0 + r - y, 0.0, y - (y1 - r))
        return dx * dx + dy * dy <= r * r
    return inside, (x0, y0, x1, y1)


def ellipse(cx, cy, rx, ry, angle=0.0):
    ca, sa = math.cos(angle), math.sin(angle)
    reach = max(rx, ry)

    def inside(x, y):
        u = (x - cx) * ca + (y - cy) * sa
        v = -(x - cx) * sa + (y - cy) * ca
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0
    return inside, (cx - reach, cy - reach, cx + reach, cy + reach)


def polygon(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]

    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            (xi, yi), (xj, yj) = points[i], points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside, (min(xs), min(ys), max(xs), max(ys))


def capsule(x0, y0, x1, y1, width):
    """A thick line with round ends."""
    r = width / 2.0
    lx, ly = x1 - x0, y1 - y0
    length2 = lx * lx + ly * ly or 1.0

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * lx + (y - y0) * ly) / length2))
        px, py = x0 + t * lx - x, y0 + t * ly - y
        return px * px + py * py <= r * r
    return inside, (min(x0, x1) - r, min(y0, y1) - r, max(x0, x1) + r, max(y0, y1) + r)


def union(*shapes):
    boxes = [box for _, box in shapes]
    return (lambda x, y: any(inside(x, y) for inside, _ in shapes),
            (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes)))


def minus(shape, cut):
    return (lambda x, y: shape[0](x, y) and not cut[0](x, y)), shape[1]


def grown(shape, by):
    """The shape widened by about `by` pixels all round (for outlines)."""
    inside, (x0, y0, x1, y1) = shape
    d = by * 0.7071
    offsets = [(0, 0), (by, 0), (-by, 0), (0, by), (0, -by), (d, d), (-d, d), (d, -d), (-d, -d)]
    return (lambda x, y: any(inside(x + ox, y + oy) for ox, oy in offsets)), (x0 - by, y0 - by, x1 + by, y1 + by)


def vertical(top, bottom, y0, y1):
    """A colour function: `top` at y0 fading to `bottom` at y1."""
    def colour(_x, y):
        t = max(0.0, min(1.0, (y - y0) / float(max(1, y1 - y0))))
        return tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(4))
    return colour


def shade(colour, factor):
    """The colour made lighter (factor above 1) or darker (below 1), alpha kept."""
    if factor >= 1.0:
        t = factor - 1.0
        return tuple(int(round(c + (255 - c) * t)) for c in colour[:3]) + (colour[3],)
    return tuple(int(round(c * factor)) for c in colour[:3]) + (colour[3],)


# The graphic number fonts' digits, drawn from the CJK font (font_digit_glyph).
SEGMENTS = "0123456789"


def symbol_glyph(ch, w, h, colour):
    c = Canvas(w, h)
    if ch == "!":      # a coin
        c.disc(w / 2, h / 2, w / 2 - 1, (120, 70, 0, 255))
        c.disc(w / 2, h / 2, w / 2 - 3, colour)
    elif ch == "@":    # a gem
        c.ring(w / 2, h / 2, w / 2 - 1, 4, colour)
        c.disc(w / 2, h / 2, w / 5, colour)
    elif ch == "#":    # a bolt
        for i in range(h - 4):
            x = int(w * 0.65 - i * 0.35 * w / h * 1.5) if i < h / 2 else int(w * 0.35 + (h - i) * 0.0)
            c.rect(x, 2 + i, w // 3, 1, colour)
    elif ch == "$":    # a star point
        c.disc(w / 2, h / 2, w / 2 - 2, colour)
        c.disc(w / 2, h / 2, w / 5, (255, 255, 255, 255))
    elif ch == ",":
        c.rect(w // 3, h - h // 4, w // 3, h // 5, colour)
    elif ch == "+":
        t = max(3, w // 6)
        for colour_, grow in (((40, 20, 10, 255), 1), (colour, 0)):
            c.rect(w // 2 - t // 2 - grow, h // 4 - grow, t + 2 * grow, h // 2 + 2 * grow, colour_)
            c.rect(2 - grow, h // 2 - t // 2 - grow, w - 4 + 2 * grow, t + 2 * grow, colour_)
    elif ch == "-":    # the damage numbers' minus: the plus sign's bar alone
        t = max(3, w // 6)
        for colour_, grow in (((40, 20, 10, 255), 1), (colour, 0)):
            c.rect(2 - grow, h // 2 - t // 2 - grow, w - 4 + 2 * grow, t + 2 * grow, colour_)
    elif ch == "r":    # ruby icon
        c.disc(w / 2, h / 2, w / 2 - 1, (200, 0, 60, 255))
    elif ch == "g":    # gold icon
        c.disc(w / 2, h / 2, w / 2 - 1, (240, 190, 0, 255))
    return c


FONTS = [
    # name, glyph prefix, width, height, colour, symbols
    ("NEWFONT_ORANGE_36", "orange36", 24, 36, (255, 150, 20, 255), "!,+-"),
    ("NEWFONT_PURPLE_36", "purple36", 24, 36, (190, 80, 255, 255), "@,+"),
    ("NEWFONT_BLUE_36", "blue36", 24, 36, (60, 140, 255, 255), "#,+"),
    ("NEWFONT_RED_36", "red36", 24, 36, (255, 60, 50, 255), "$,+-"),
    ("NEWFONT_DAILY_25", "daily", 17, 25, (255, 240, 200, 255), "rg"),
]
# A font whose space is narrower than its digits: the calendar's day cards write the currency's icon,
# a space and the amount ("g 2000") in a box only 86 wide, where a digit-wide gap would not fit.
FONT_SPACES = {"NEWFONT_DAILY_25": 5}


# The price fonts of the widgets that show a cost as minus the price: their "-" is the cost mark,
# drawn as the icon of the currency paid, so "-30" reads as a price of 30, never as a negative one.
PRICE_FONTS = [("NEWFONT_PRICE_RUBY_36", "ruby"), ("NEWFONT_PRICE_HEART_36", "heart")]
PRICE_DIGIT_COLOUR = (255, 236, 170, 255)


# The level font of the widgets that write a level after a one-character marker and a blank: "+" is
# the level mark ("Lv"), "-" and "^" the lock of a level not reached yet ("-  12" reads as needing
# level 12). Its digits are the price fonts'; its blank is narrower than a digit.
LEVEL_FONT = "NEWFONT_LEVEL_36"
LEVEL_FONT_SPACE = 6


def level_mark(w, h):
    """The level font's "+": the letters "Lv" in the digits' colours and outline."""
    c = Canvas(w, h)
    colour = PRICE_DIGIT_COLOUR
    draw_text(c, "Lv", (0, h * 0.2, w, h * 0.75), h * 0.75, vertical(shade(colour, 1.35), shade(colour, 0.85), 0, h),
              (40, 20, 10, 255), max(1.5, w / 14.0))
    return c


def level_lock(w, h):
    """The level font's "-" and "^": a closed padlock, its shackle above a gold body with a keyhole."""
    c = Canvas(w, h)
    k = w / 24.0
    top = h * 0.22
    shackle = minus(ellipse(12 * k, top + 9 * k, 7.5 * k, 9 * k), ellipse(12 * k, top + 9 * k, 4.2 * k, 5.8 * k))
    body = rounded_box(2 * k, top + 9 * k, 22 * k, top + 23 * k, 2.5 * k)
    c.paint(grown(shackle, 1.2), (40, 20, 10, 255))
    c.paint(shackle, (205, 210, 220, 255))
    c.paint(grown(body, 1.2), (40, 20, 10, 255))
    c.paint(body, (245, 190, 20, 255))
    c.paint(union(ellipse(12 * k, top + 14.5 * k, 2.2 * k, 2.2 * k),
                  polygon([(11 * k, top + 15 * k), (13 * k, top + 15 * k), (13.6 * k, top + 20 * k),
                           (10.4 * k, top + 20 * k)])), (60, 30, 10, 255))
    return c


# The one-character markers the game's texts put before a number, each drawn as its icon in every
# graphic font: "^" and "g" gold, "%", "r" and "c" rubies, "e" (and "!" outside the orange font,
# where "!" is the gold of the flying counts) energy, "m" hearts, "t" town experience. One picture
# per icon and glyph size serves every font of that size.
MARKER_ICONS = [("^", "coin"), ("g", "coin"), ("%", "ruby"), ("r", "ruby"), ("c", "ruby"), ("e", "energy"),
                ("!", "energy"), ("m", "heart"), ("t", "star")]


def marker_icon(kind, w, h):
    c = Canvas(w, h)
    k = min(w, h) / 64.0
    oy = (h - w) / 2.0 if h > w else 0.0
    shape = {
        "coin": ellipse(32 * k, oy + 32 * k, 27 * k, 27 * k),
        "ruby": polygon([(14 * k, oy + 14 * k), (50 * k, oy + 14 * k), (62 * k, oy + 28 * k), (32 * k, oy + 60 * k),
                         (2 * k, oy + 28 * k)]),
        "energy": polygon([(x * k, oy + y * k) for x, y in
                           ((40, 2), (10, 38), (29, 38), (22, 62), (54, 24), (35, 24), (44, 2))]),
        "heart": union(ellipse(20 * k, oy + 24 * k, 15 * k, 15 * k), ellipse(44 * k, oy + 24 * k, 15 * k, 15 * k),
                       polygon([(6 * k, oy + 30 * k), (58 * k, oy + 30 * k), (32 * k, oy + 60 * k)])),
        "star": polygon([((32 + (29 if i % 2 == 0 else 13) * math.cos(-math.pi / 2 + i * math.pi / 5)) * k,
                          oy + (34 + (29 if i % 2 == 0 else 13) * math.sin(-math.pi / 2 + i * math.pi / 5)) * k)
                         for i in range(10)]),
    }[kind]
    colour = {"coin": (245, 190, 20, 255), "ruby": (225, 30, 70, 255), "energy": (255, 220, 40, 255),
              "heart": (240, 60, 110, 255), "star": (120, 200, 255, 255)}[kind]
    c.paint(grown(shape, 2.5 * k + 1), (50, 25, 10, 255))
    c.paint(shape, colour)
    if kind == "coin":
        c.paint(ellipse(32 * k, oy + 32 * k, 17 * k, 17 * k), shade(colour, 0.8))
    elif kind == "ruby":
        c.paint(polygon([(14 * k, oy + 14 * k), (50 * k, oy + 14 * k), (56 * k, oy + 27 * k), (8 * k, oy + 27 * k)]),
                shade(colour, 1.5))
    return c


def marker_image_name(kind, w, h):
    return "2_font\\marker_%s_%dx%d.png" % (kind, w, h)


def glyph_image_name(prefix, ch, index):
    if prefix == "daily" and ch in "rg":
        # The daily font's ruby and gold icons are images 03 and 04 of its sheet.
        return "2_font\\daily_%02d.png" % (3 if ch == "r" else 4)
    if prefix == "daily":
        return "2_font\\daily_digit_%d.png" % index
    return "2_font\\%s_%02d.png" % (prefix, index)


def build_ui_sheet(out):
    sheet = Canvas(512, 1280)
    images = []
    x, y, row = 0, 0, 0

    def place(canvas, name):
        nonlocal x, y, row
        if x + canvas.width > sheet.width:
            x, y, row = 0, y + row + 1, 0
        sheet.blit(canvas, x, y)
        images.append((name, x, y, canvas.width, canvas.height))
        x += canvas.width + 1
        row = max(row, canvas.height)

    fonts_xml = []
    # The plus signs came after the rest of the sheet was laid out: they go at its end, so that
    # every earlier picture keeps its place.
    plus_signs = []
    minus_signs = []  # came later still: after the battle pictures
    marker_pictures = {}  # the markers' icons, shared by the fonts of one size: at the very end
    for name, prefix, w, h, colour, symbols in FONTS:
        glyphs = []
        for index, ch in enumerate("0123456789" + symbols):
            image = glyph_image_name(prefix, ch, index)
            if ch in SEGMENTS:
                place(font_glyph(ch, w, h, colour), image)
            elif ch == "+":
                plus_signs.append((font_glyph(ch, w, h, colour), image))
            elif ch == "-":
                minus_signs.append((font_glyph(ch, w, h, colour), image))
            else:
                place(font_glyph(ch, w, h, colour), image)
            glyphs.append('    <glyph CHAR="%s" IMAGE="%s"/>' % (ch, image))
        for ch, kind in MARKER_ICONS:
            if ch in symbols:
                continue
            image = marker_image_name(kind, w, h)
            if image not in marker_pictures:
                marker_pictures[image] = marker_icon(kind, w, h)
            glyphs.append('    <glyph CHAR="%s" IMAGE="%s"/>' % (ch, image))
        space = ' SPACE="%d"' % FONT_SPACES[name] if name in FONT_SPACES else ""
        fonts_xml.append('  <font NAME="%s" SPACING="-1"%s>\n%s\n  </font>' % (name, space, "\n".join(glyphs)))

    button = Canvas(96, 40)
    button.rect(0, 0, 96, 40, (30, 90, 40, 255))
    button.rect(3, 3, 90, 34, (70, 170, 80, 255))
    place(button, "ui\\btn_green.png")
    panel = Canvas(64, 64)
    panel.rect(0, 0, 64, 64, (90, 60, 30, 255))
    panel.rect(4, 4, 56, 56, (240, 220, 170, 255))
    place(panel, "ui\\panel_paper.png")
    for picture, name in ui_pictures():
        place(picture, name)
    # The quest strip's and help tokens' pictures are template images: the start-up preload has them.
    for name, picture in quest_panel_pictures():
        place(picture, "ui\\2_quest\\" + name)
    for picture, name in plus_signs:
        place(picture, name)
    # The battle screens' template pictures, below the rest of the sheet, which keeps its places.
    for name, picture in battle_play_pictures():
        place(picture, "ui\\2_battle\\" + name)
    for picture, name in minus_signs:
        place(picture, name)
    # The adventure minimap's dots are template images too, after everything else.
    for picture, name in adventure_minimap_dots():
        place(picture, "ui\\" + name)
    for name, picture in marker_pictures.items():
        place(picture, name)
    for picture, name in finished_marks():
        place(picture, name)
    # The price fonts, last of all: their digits are shared, each font's "-" is its currency.
    price_digits = {}
    for name, currency in PRICE_FONTS:
        glyphs = []
        for index, ch in enumerate("0123456789,"):
            image = "2_font\\price36_%02d.png" % index
            if image not in price_digits:
                price_digits[image] = font_glyph(ch, 24, 36, PRICE_DIGIT_COLOUR)
                place(price_digits[image], image)
            glyphs.append('    <glyph CHAR="%s" IMAGE="%s"/>' % (ch, image))
        glyphs.append('    <glyph CHAR="-" IMAGE="%s"/>' % marker_image_name(currency, 24, 36))
        space = ' SPACE="%d"' % FONT_SPACES[name] if name in FONT_SPACES else ""
        fonts_xml.append('  <font NAME="%s" SPACING="-1"%s>\n%s\n  </font>' % (name, space, "\n".join(glyphs)))

    # The level font, after the price fonts: it shares their digits.
    glyphs = ['    <glyph CHAR="%s" IMAGE="2_font\\price36_%02d.png"/>' % (ch, index)
              for index, ch in enumerate("0123456789")]
    place(level_mark(36, 36), "2_font\\level36_lv.png")
    place(level_lock(24, 36), "2_font\\level36_lock.png")
    glyphs.append('    <glyph CHAR="+" IMAGE="2_font\\level36_lv.png"/>')
    glyphs += ['    <glyph CHAR="%s" IMAGE="2_font\\level36_lock.png"/>' % ch for ch in "-^"]
    fonts_xml.append('  <font NAME="%s" SPACING="-1" SPACE="%d">\n%s\n  </font>' %
                     (LEVEL_FONT, LEVEL_FONT_SPACE, "\n".join(glyphs)))
    # The mating request's cool-down mark, after everything else so every earlier picture keeps
    # its place.
    place(cooldown_mark(), "2_button\\icon_cooldown.png")

    write(out, "ui_sheet.png", sheet.png())
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<atlases>", '  <textures FILE="ui_sheet.png">']
    lines += ['    <image NAME="%s" X="%d" Y="%d" WIDTH="%d" HEIGHT="%d"/>' % i for i in images]
    lines += ["  </textures>"] + fonts_xml + ["</atlases>", ""]
    write(out, "ui.xml", "\n".join(lines).encode())


def build_tiles(out):
    colours = [(90, 160, 70), (110, 180, 80), (150, 120, 70), (60, 110, 200),
               (200, 190, 120), (120, 120, 120), (70, 140, 60), (180, 80, 60)]
    atlas = Canvas(192, 96)
    for i, (r, g, b) in enumerate(colours):
        tx, ty = (i % 4) * 48, (i // 4) * 48
        atlas.rect(tx, ty, 48, 48, (r, g, b, 255))
        atlas.rect(tx + 20, ty + 20, 8, 8, (r // 2, g // 2, b // 2, 255))
    write(out, "sample_tiles.png", atlas.png())
    write(out, "sample_tiles.xml",
          b'<?xml version="1.0" encoding="UTF-8"?>\n<atlases>\n'
          b'  <RESOURCE FILE="sample_tiles.png" XNUM="4" YNUM="2" WIDTH="48" HEIGHT="48"/>\n</atlases>\n')


def sprite_xml(texture, images, touch, motions):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<Resource>", '  <textures FILE="%s">' % texture]
    lines += ['    <image NAME="%s" X="%d" Y="%d" WIDTH="%d" HEIGHT="%d"/>' % i for i in images]
    lines.append("  </textures>")
    if touch:
        lines.append('  <TouchArea x1="%d" y1="%d" x2="%d" y2="%d"/>' % touch)
    for name, frames in motions:
        lines.append('  <Motion NAME="%s">' % name)
        for pieces in frames:
            lines.append("    <Frame>")
            lines += ['      <Piece IMAGE="%s" X="%d" Y="%d"/>' % p if len(p) == 3 else
                      '      <Piece IMAGE="%s" X="%d" Y="%d" SX="%g" SY="%g"/>' % (p + (p[3],)) for p in pieces]
            lines.append("    </Frame>")
        lines.append("  </Motion>")
    lines += ["</Resource>", ""]
    return "\n".join(lines).encode()


def build_effect(out):
    # Four 32 x 32 frames of a spinning flame, then a 16 x 16 spark, all in one strip.
    strip = Canvas(160, 32)
    images = []
    for i in range(4):
        frame = Canvas(32, 32)
        frame.disc(16, 18, 12, (255, 120 + 30 * i, 0, 255))
        angle = i * math.pi / 2
        frame.disc(16 + 8 * math.cos(angle), 18 + 8 * math.sin(angle), 5, (255, 255, 160, 255))
        strip.blit(frame, i * 32, 0)
        images.append(("sample_effect\\%d" % i, i * 32, 0, 32, 32))
    spark = Canvas(16, 16)
    spark.disc(8, 8, 7, (255, 255, 255, 255))
    strip.blit(spark, 128, 0)
    images.append(("sample_effect\\spark", 128, 0, 16, 16))
    write(out, "sample_effect.png", strip.png())
    stand = [[("sample_effect\\0", -16, -32)], [("sample_effect\\1", -16, -32)]]
    walk = [[("sample_effect\\%d" % i, -16, -32), ("sample_effect\\spark", -8, -48)] for i in range(4)]
    write(out, "sample_effect_Export.xml",
          sprite_xml("sample_effect.png", images, (-16, -32, 16, 0), [("stand_00", stand), ("walk_00", walk)]))
    # The "update" animation shown over a building being upgraded reuses the spark.
    write(out, "update_Export.xml",
          sprite_xml("sample_effect.png", images, (-8, -16, 8, 0),
                     [("stand_00", [[("sample_effect\\spark", -8, -16 - 2 * i)] for i in range(4)])]))


DRAGON_CLOUD_LIFT = 14
BREATH_MOTION = "combat_attack_breath_02"
# The battle is a close-up: a fighter's combat motions draw its field-sized pieces at this scale, about
# the sprite's foot, so the fighters stand well above the crowd of spectators (drawn smaller still).
BATTLE_FIGURE_SCALE = 2.0


def battle_piece(name, x, y):
    """A piece of a combat motion: at the field offset (x, y), drawn at the battle's scale."""
    return (name, int(round(x * BATTLE_FIGURE_SCALE)), int(round(y * BATTLE_FIGURE_SCALE)), BATTLE_FIGURE_SCALE)


def dragon_body_picture(colour, step):
    """A small dragon's body seen from the side, facing right: tail, four legs, a folded wing and the
    neck rising to where the head part sits. `step` 1 is the walk's second pose (legs swapped, wing up).
    The picture reaches down to the sprite's foot, 36 rows under its top, so the legs' rounded ends and
    their outline are drawn whole instead of cut off in a straight line by the picture's lower edge."""
    c = Canvas(48, 36)
    dark, belly = shade(colour, 0.7), (238, 226, 170, 255)
    swing = 2 if step else -2
    far_legs = union(capsule(17, 21, 17 - swing, 29, 3.6), capsule(33, 21, 33 + swing, 29, 3.6))
    outlined(c, far_legs, dark, 0.5)
    tail = union(capsule(14, 21, 7, 22, 5), capsule(7, 22, 4, 15, 3.5), polygon([(1, 16), (4, 9), (8, 15)]))
    near_legs = union(capsule(21, 22, 21 + swing, 30, 4), capsule(30, 22, 30 - swing, 30, 4))
    neck = capsule(31, 17, 41, 4, 7)
    outlined(c, union(tail, ellipse(24, 19, 12, 7.5), neck, near_legs), colour, 0.6,
             vertical(shade(colour, 1.25), colour, 6, 28))
    c.paint(union(ellipse(25, 23, 8, 3), capsule(34, 18, 39, 9, 3)), belly)
    for x in (14, 19, 24):  # the ridge of spikes along the back
        c.paint(polygon([(x - 2.5, 13 - (x - 14) * 0.1), (x, 8), (x + 2.5, 12.5)]), belly)
    lift = 3 if step else 0
    # A bat wing folded back from the shoulder: its tip up and behind, a scalloped trailing edge.
    wing = polygon([(30, 16), (29, 6 - lift), (14, 1 - lift), (18, 8 - lift / 2), (21, 7), (23, 12), (26, 11),
                    (27, 16)])
    outlined(c, wing, dark, 0.5, vertical(shade(colour, 0.95), dark, 2, 17))
    c.paint(union(capsule(29, 7 - lift, 15, 2 - lift, 1.2), capsule(29, 8 - lift, 21, 7, 1.0)), shade(colour, 0.5))
    return c


def dragon_head_picture(colour):
    """The head part, facing right: skull, snout, two horns and an eye above a stub of the neck."""
    c = Canvas(24, 24)
    horn = (246, 232, 184, 255)
    c.paint(union(polygon([(5, 8), (1, 1), (9, 5)]), polygon([(9, 6), (9, 0), (13, 5)])), horn)
    outlined(c, union(capsule(8, 22, 10, 14, 7), ellipse(11, 11, 7, 6), rounded_box(11, 9, 21.5, 16, 3)),
             colour, 0.6, vertical(shade(colour, 1.25), colour, 5, 20))
    c.paint(ellipse(13.5, 9.5, 1.8, 2.2), (255, 255, 255, 255))
    c.paint(ellipse(14, 10, 1.1, 1.5), (25, 25, 25, 255))
    c.paint(ellipse(20, 11, 0.8, 0.8), shade(colour, 0.4))
    c.paint(capsule(14, 15, 20, 14.5, 1.0), shade(colour, 0.5))
    return c


def combat_motions(pose):
    """The battle's motions for a fighter drawn as `pose` (pieces of one frame): a bob to stand, a
    lunge for the normal attack (16 frames: the impact comes at frame 13), a rear-up for the breath
    (14 frames: impact at 11), recoils, emotions, death and victory, and the empty motions that only
    time the battle's sounds."""
    def moved(dx, dy):
        return [battle_piece(name, x + int(dx), y + int(dy)) for name, x, y in pose]
    lunge = [0, 4, 8, 14, 20, 26, 30, 34, 36, 38, 40, 44, 48, 50, 24, 8]
    rear = [(0, 0), (-2, -2), (-4, -5), (-6, -8), (-8, -10), (-8, -12), (-6, -12), (-2, -10), (2, -6), (6, -3),
            (10, 0), (12, 0), (6, 0), (2, 0)]
    recoil = [-4, -10, -14, -10, -6, -2]
    motions = [("combat_stand_00", [moved(0, -(i % 2)) for i in range(4)]),
               ("combat_attack_normal", [moved(dx, 0) for dx in lunge])]
    for n in (1, 2, 3):
        motions.append(("combat_attack_breath_%02d" % n, [moved(dx, dy) for dx, dy in rear]))
    for kind in ("dragon", "hatchling", "animal"):
        motions.append(("combat_hit_normal_" + kind, [moved(dx, 0) for dx in recoil]))
    for n in (1, 2, 3):
        motions.append(("combat_hit_breath_%02d" % n, [moved(dx, -abs(dx) // 3) for dx in recoil + [-1, 0]]))
        motions.append(("combat_emotion_normal_%02d" % n, [moved(0, -2 * (i % 3)) for i in range(6)]))
        motions.append(("combat_emotion_breath_%02d" % n, [moved(i % 2 * 2 - 1, 0) for i in range(6)]))
    motions.append(("combat_emotion_death", [moved(-i, 3 * i) for i in range(8)]))
    motions.append(("combat_emotion_victory", [moved(0, -[0, 6, 12, 16, 12, 6, 0, 0][i]) for i in range(8)]))
    for name, frames in (("combat_blank_normal", 16), ("combat_blank_breath", 14), ("combat_blank", 12),
                         ("combat_black", 12), ("combat_black_normal", 16), ("combat_black_breath", 14)):
        motions.append((name, [[] for _ in range(frames)]))
    return motions


def build_battle_effect_sets(out):
    """The battle's effect sprites: the background flashes of a breath ("bgeffect_basic" against
    dragons, "bgeffect_monster" against monsters) and a monster's breath ("effect_monster")."""
    for name, colour in (("bgeffect_basic", (255, 200, 90, 150)), ("bgeffect_monster", (170, 110, 255, 150)),
                         ("effect_monster", (120, 230, 120, 220))):
        blob = Canvas(48, 48)
        blob.paint(ellipse(24, 24, 22, 22), colour)
        blob.paint(ellipse(24, 24, 10, 10), (255, 255, 240, 230))
        write(out, name + ".png", blob.png())
        piece = "%s\\0" % name
        images = [(piece, 0, 0, 48, 48)]
        prefix = "bgeffect_attack_breath_" if name.startswith("bgeffect") else "effect_attack_breath_"
        motions = [("stand_00", [[]])]
        for n in (1, 2, 3):
            motions.append((prefix + "%02d" % n,
                            [[(piece, int(math.cos(k * 1.3 + f) * f * 14) - 24, int(math.sin(k * 1.3 + f) * f * 9) - 24)
                              for k in range(2 + n)] for f in range(10)]))
        write(out, name + "_Export.xml", sprite_xml(name + ".png", images, None, motions))


def build_dragon_parts(out):
    """The adult dragons' part sprites: the body (part 0) in two costumes and the head (part 1) in
    two, each with the motions the field plays (stand_00, stand_01, walk_00, cloud_stand_00)."""
    green, rust = (70, 165, 95, 255), (190, 95, 60, 255)
    parts = [(0, 0, lambda step: dragon_body_picture(green, step), (-24, -36)),
             (0, 1, lambda step: dragon_body_picture(rust, step), (-24, -36)),
             (1, 0, lambda step: dragon_head_picture((90, 190, 110, 255)), (8, -56)),
             (1, 2, lambda step: dragon_head_picture((205, 110, 70, 255)), (8, -56))]
    for part, costume, picture, (ox, oy) in parts:
        base = "dragon_%02d_%03d" % (part, costume)
        poses = [picture(i) for i in range(2)]
        w, h = poses[0].width, poses[0].height
        sheet = Canvas(w * 2 + 1, h)
        for i, pose in enumerate(poses):
            sheet.blit(pose, i * (w + 1), 0)
        images = [("%s\\%d" % (base, i), i * (w + 1), 0, w, h) for i in range(2)]
        write(out, base + ".png", sheet.png())
        stand = [[("%s\\0" % base, ox, oy)]]
        walk = [[("%s\\%d" % (base, i % 2), ox, oy - (i % 2) * 2)] for i in range(4)]
        # An eastern dragon wearing a cloud stands on it, raised by the cloud's height.
        cloud_stand = [[("%s\\0" % base, ox, oy - DRAGON_CLOUD_LIFT - (i // 2))] for i in range(4)]
        # The second idle motion the field plays now and then; the sample art holds the same pose
        # longer, so a field picture looks the same whichever idle motion is playing.
        stand_bob = [[("%s\\0" % base, ox, oy)] for _ in range(4)]
        write(out, base + ".xml", sprite_xml(base + ".png", images, None,
                                             [("stand_00", stand), ("walk_00", walk), ("cloud_stand_00", cloud_stand),
                                              ("stand_01", stand_bob), ("stand_02", stand_bob), ("stand_museum", stand),
                                              ("cloud_stand_museum", cloud_stand)] + combat_motions(stand[0])
                                             + adventure_dragon_motions(stand[0])))


def gradient(w, h, top, bottom):
    c = Canvas(w, h)
    for y in range(h):
        t = y / max(1, h - 1)
        colour = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
        for x in range(w):
            c.pixels[y * w + x] = list(colour)
    return c


def build_startup_images(out):
    write(out, "bg_title.png", title_backdrop().png())
    write(out, "bg_title_02.png", worded_title_logo().png())
    # The title's strip along the bottom edge: its cover picture is cropped to the screen at any
    # shape, so nothing shows through there and the strip is left clear instead of laying a black
    # band over the meadow.
    write(out, "black.png", Canvas(8, 8).png())
    write(out, "touchscreen.png", worded_tap_message().png())
    write(out, "loadingres.png", stage_image("loadingres").png())
    login = Canvas(128, 48, (250, 200, 40, 255))
    login.rect(4, 4, 120, 40, (255, 230, 120, 255))
    write(out, "loginplatform.png", login.png())


def notice_banner(w, h, egg_colour):
    """A notice's festive banner in the title's look: sky over a meadow with clouds, a string of
    pennants along the top, and a large spotted egg on a round plinth amid sparkles; no words, so
    it reads for any notice."""
    c = gradient(w, h, (70, 140, 220), (196, 228, 246))
    overlay(c, cloud_picture(int(w * 0.36), int(h * 0.3), 1), int(w * 0.04), int(h * 0.2))
    overlay(c, cloud_picture(int(w * 0.3), int(h * 0.26), 2), int(w * 0.66), int(h * 0.3))
    meadow = union(ellipse(w * 0.25, h * 1.05, w * 0.45, h * 0.3), ellipse(w * 0.8, h * 1.1, w * 0.5, h * 0.34))
    c.paint(meadow, vertical((136, 196, 92, 255), (92, 156, 64, 255), int(h * 0.72), h))
    # The pennants hang from a cord that sags between the corners.
    colours = [(220, 70, 60, 255), (250, 200, 60, 255), (70, 150, 220, 255), (110, 190, 90, 255)]
    count = 11
    for i in range(count + 1):
        x0, x1 = w * i / (count + 1), w * (i + 1) / (count + 1)
        sag = lambda x: 10 + 26 * math.sin(math.pi * x / w)
        c.paint(capsule(x0, sag(x0), x1, sag(x1), 1.2), (120, 90, 60, 255))
        if i < count:
            mid = (x0 + x1) / 2
            c.paint(polygon([(x0 + 4, sag(x0 + 4) + 1), (x1 - 4, sag(x1 - 4) + 1), (mid, sag(mid) + 30)]),
                    colours[i % len(colours)])
    k = h / 110.0
    plinth_y = h * 0.8
    c.paint(ellipse(w / 2, plinth_y, 56 * k * 0.9, 12 * k * 0.9), (120, 90, 60, 255))
    c.paint(ellipse(w / 2, plinth_y - 3 * k, 52 * k * 0.9, 10 * k * 0.9), (236, 214, 160, 255))
    hatch = Canvas(int(64 * k), int(64 * k))
    egg(hatch, k, egg_colour)
    overlay(c, hatch, int(w / 2 - 32 * k), int(plinth_y - 58 * k))
    for i in range(9):
        size = int(12 + 14 * noise(i, 3, 11))
        x = w * (0.12 + 0.76 * noise(i, 4, 11))
        y = h * (0.22 + 0.45 * noise(i, 5, 11))
        if abs(x - w / 2) > 60 * k * 0.5:
            overlay(c, sparkle_picture(size, (255, 240, 150, 255)), int(x - size / 2), int(y - size / 2))
    return c


def title_backdrop():
    """The title's backdrop, in the town field's look: its sky, snowy peaks on their cloud banks, a
    floating island and clouds, and a meadow of rolling hills along the bottom, leaving the middle
    open for the logo and the tap line."""
    c = gradient(960, 640, (64, 128, 214), (190, 222, 242))
    overlay(c, cloud_picture(300, 120, 2), 620, 40)
    overlay(c, cloud_picture(240, 100, 1), 40, 70)
    overlay(c, ridge_picture(520, 220, [(140, 200), (380, 160)], (150, 170, 196, 255), (236, 242, 250, 255), 4), -60, 250)
    overlay(c, ridge_picture(500, 300, [(120, 210), (280, 290), (420, 200)], (96, 120, 126, 255),
                             (246, 248, 252, 255), 2), 520, 190)
    overlay(c, skyland_picture(180, 150), 110, 230)
    for i, (top, colour) in enumerate(((470, (126, 180, 84, 255)), (520, (104, 166, 70, 255)), (575, (86, 150, 60, 255)))):
        hills = union(*[ellipse(x, top + 60 + 20 * noise(k, i, 5), 220 + 60 * noise(k, i, 6), 90)
                        for k, x in enumerate(range(-80, 1100, 260 - 40 * i))], rounded_box(-10, top + 60, 970, 650, 0))
        c.paint(hills, vertical(shade(colour, 1.12), shade(colour, 0.9), top, 640))
    for i in range(14):
        x, y = 30 + 900 * noise(i, 1, 9), 560 + 70 * noise(i, 2, 9)
        overlay(c, tuft_picture(40, 28, (90, 166, 64, 255), 4 + i, [(250, 250, 250, 255), (250, 170, 200, 255)]),
                int(x), int(y))
    return c


def intersect(shape, clip):
    return (lambda x, y: shape[0](x, y) and clip[0](x, y)), shape[1]


# The stock screens' pictures, named by the bundle's UI templates. The frames are drawn for
# nine-piece stretching: their rounded corners and rims lie within the template's border, so every
# row of the middle is flat across and every column flat down.
def nine_frame(size, radius, rim_width, outline, rim, fill):
    c = Canvas(size, size)
    c.paint(rounded_box(0, 0, size, size, radius), outline)
    c.paint(rounded_box(2, 2, size - 2, size - 2, radius - 2), shade(rim, 1.4))  # a lit top line
    c.paint(rounded_box(2, 3, size - 2, size - 2, radius - 2), vertical(rim, shade(rim, 0.65), 2, size - 2))
    i = rim_width
    c.paint(rounded_box(i - 1, i - 1, size - i + 1, size - i + 1, radius - i + 1), outline)
    c.paint(rounded_box(i, i, size - i, size - i, max(2, radius - i)), vertical(fill, shade(fill, 0.7), i, size - i))
    return c


def button_frame():
    c = Canvas(48, 48)
    c.paint(rounded_box(0, 0, 48, 48, 10), (20, 70, 30, 255))
    c.paint(rounded_box(2, 2, 46, 46, 8), vertical((100, 190, 80, 255), (35, 115, 45, 255), 2, 46))
    c.paint(rounded_box(4, 4, 44, 22, 6), (255, 255, 255, 45))  # gloss over the upper half
    return c


def close_button():
    c = Canvas(64, 64)
    c.paint(ellipse(32, 32, 28, 28), (70, 15, 10, 255))
    c.paint(ellipse(32, 32, 25.5, 25.5), vertical((240, 95, 70, 255), (165, 30, 25, 255), 6, 58))
    c.paint(ellipse(32, 21, 15, 8), (255, 255, 255, 55))
    for x0, y0, x1, y1 in ((22, 22, 42, 42), (42, 22, 22, 42)):
        c.paint(capsule(x0, y0, x1, y1, 8), (255, 255, 255, 255))
    return c


def loading_icon():
    # Eight dots round a circle, brighter each step: a spinner caught mid-turn.
    c = Canvas(64, 64)
    for i in range(8):
        a = i * math.pi / 4 - math.pi / 2
        dot = ellipse(32 + 22 * math.cos(a), 32 + 22 * math.sin(a), 5.5, 5.5)
        alpha = 70 + 185 * i // 7
        c.paint(grown(dot, 1.5), (40, 25, 0, alpha // 2))
        c.paint(dot, (255, 225, 140, alpha))
    return c


def loading_visit():
    # A dragon flying to a friend's house: shown while a friend's town loads.
    c = Canvas(200, 128)
    frame = rounded_box(3, 3, 197, 125, 15)
    c.paint(rounded_box(0, 0, 200, 128, 18), (40, 28, 14, 255))
    c.paint(frame, vertical((110, 170, 235, 255), (205, 230, 250, 255), 3, 96))
    c.paint(intersect(ellipse(55, 150, 105, 55), frame), (95, 175, 85, 255))
    c.paint(intersect(ellipse(165, 152, 95, 58), frame), (70, 150, 70, 255))
    c.paint(polygon([(134, 96), (142, 96), (150, 125), (126, 125)]), (215, 195, 140, 255))
    c.paint(rounded_box(118, 62, 158, 96, 2), (245, 228, 190, 255))
    c.paint(polygon([(112, 65), (138, 40), (164, 65)]), (200, 70, 50, 255))
    c.paint(rounded_box(134, 78, 142, 96, 1), (120, 70, 35, 255))
    c.paint(rounded_box(122, 70, 130, 78, 1), (120, 180, 230, 255))
    body = (150, 90, 205, 255)
    c.paint(polygon([(44, 50), (26, 60), (46, 55)]), body)
    c.paint(ellipse(58, 48, 18, 8, -0.2), body)
    c.paint(ellipse(78, 40, 8, 6.5), body)
    c.paint(polygon([(50, 44), (60, 18), (70, 42)]), shade(body, 1.3))
    c.paint(ellipse(81, 38, 1.6, 1.6), (20, 10, 30, 255))
    return c


def tutorial_arrow():
    c = Canvas(48, 64)
    points = [(16, 3), (32, 3), (32, 32), (44, 32), (24, 59), (4, 32), (16, 32)]
    c.paint(grown(polygon(points), 2.5), (95, 55, 0, 255))
    c.paint(polygon(points), vertical((255, 245, 130, 255), (250, 165, 25, 255), 3, 59))
    return c


def scroll_piece(outline, top, bottom):
    c = Canvas(12, 24)
    c.paint(rounded_box(0, 0, 12, 24, 4), outline)
    c.paint(rounded_box(1.5, 1.5, 10.5, 22.5, 3), vertical(top, bottom, 1, 23))
    return c


def ui_pictures():
    return [
        (nine_frame(64, 12, 8, (40, 26, 12, 255), (235, 190, 90, 255), (46, 64, 108, 255)), "ui\\popup_frame"),
        (nine_frame(64, 12, 8, (55, 12, 8, 255), (245, 130, 60, 255), (92, 32, 34, 255)), "ui\\warning_frame"),
        (nine_frame(64, 12, 8, (10, 32, 52, 255), (125, 210, 240, 255), (26, 68, 88, 255)), "ui\\transfer_frame"),
        (button_frame(), "ui\\button_frame"),
        (close_button(), "ui\\close_button"),
        (loading_icon(), "ui\\loading_icon"),
        (loading_visit(), "ui\\loading_visit"),
        (tutorial_arrow(), "ui\\tutorial_arrow"),
        (scroll_piece((0, 0, 0, 90), (40, 40, 50, 110), (20, 20, 30, 110)), "ui\\scroll_track"),
        (scroll_piece((90, 70, 40, 255), (250, 240, 210, 255), (205, 185, 145, 255)), "ui\\scroll_thumb"),
    ] + field_balloon_pictures() + [(picture, "2_button\\" + name) for picture, name in edit_panel_pictures()] + \
        field_hud_pictures() + battle_strip_pictures() + menu_button_pictures()


def menu_button_pictures():
    """Glyphs a player must tell apart at a glance: the dragon menu's mating request (two hearts)
    beside its feeding (a bowl, paid in hearts), and sharing (three linked dots), which must not
    look like the XP star."""
    mate = Canvas(32, 32)
    for cx, cy, colour in ((12, 13, (250, 140, 190, 255)), (20, 18, (225, 45, 80, 255))):
        shape = union(ellipse(cx - 4, cy - 3, 5, 5), ellipse(cx + 4, cy - 3, 5, 5),
                      polygon([(cx - 8.6, cy - 1), (cx + 8.6, cy - 1), (cx, cy + 10)]))
        c_shape = grown(shape, 1.2)
        mate.paint(c_shape, (110, 20, 50, 255))
        mate.paint(shape, vertical(shade(colour, 1.3), colour, cy - 8, cy + 10))
    feed = Canvas(40, 40)
    feed.paint(grown(ellipse(20, 13, 7, 6.5), 1.2), (110, 20, 50, 255))
    heart_shape = union(ellipse(17, 11, 4, 4), ellipse(23, 11, 4, 4), polygon([(13.2, 12.5), (26.8, 12.5), (20, 20)]))
    feed.paint(grown(heart_shape, 1.2), (110, 20, 50, 255))
    feed.paint(heart_shape, vertical((255, 140, 170, 255), (220, 50, 100, 255), 7, 20))
    bowl = union(rounded_box(5, 20, 35, 24, 2), intersect(ellipse(20, 22, 14, 14), rounded_box(4, 22, 36, 37, 0)))
    feed.paint(grown(bowl, 1.2), (70, 40, 20, 255))
    feed.paint(bowl, vertical((220, 160, 90, 255), (150, 90, 45, 255), 20, 36))
    feed.paint(rounded_box(6, 20, 34, 23, 1.5), (245, 215, 160, 255))
    share = Canvas(40, 40)
    dots = ((29, 9), (11, 20), (29, 31))
    for (x0, y0), (x1, y1) in ((dots[0], dots[1]), (dots[1], dots[2])):
        share.paint(capsule(x0, y0, x1, y1, 6.0), (30, 70, 120, 255))
        share.paint(capsule(x0, y0, x1, y1, 3.2), (250, 250, 255, 255))
    for x, y in dots:
        share.paint(ellipse(x, y, 7, 7), (30, 70, 120, 255))
        share.paint(ellipse(x, y, 5.5, 5.5), vertical((255, 255, 255, 255), (190, 225, 250, 255), y - 6, y + 6))
    # The notice's "not again today" box: a sunken cream box with a dark rim, ticked by its own picture.
    box = Canvas(26, 26)
    box.paint(rounded_box(0, 0, 26, 26, 6), (60, 36, 14, 255))
    box.paint(rounded_box(2, 2, 24, 24, 5), vertical((200, 184, 150, 255), (252, 246, 230, 255), 2, 24))
    # A help spent in a friend's town: the heart's empty outline on a dim plate, where the help was.
    spent = Canvas(44, 44)
    spent.paint(rounded_box(0, 0, 44, 44, 10), (30, 20, 12, 150))
    outline = union(ellipse(16, 18, 8, 8), ellipse(28, 18, 8, 8), polygon([(8.2, 21), (35.8, 21), (22, 36)]))
    inner = union(ellipse(16, 18, 5, 5), ellipse(28, 18, 5, 5), polygon([(11.6, 20.5), (32.4, 20.5), (22, 31.6)]))
    spent.paint(minus(outline, inner), (250, 200, 210, 200))
    arrows = page_arrow_pictures()
    return [(mate, "ui\\icon_mate"), (feed, "ui\\hud_feed"), (share, "ui\\hud_share"), (box, "ui\\check_box"),
            (spent, "ui\\help_slot")] + arrows


def page_arrow_pictures():
    """The page buttons' arrows (previous, next): a light chevron with a dark rim, drawn, not typed;
    and the talk box's gold chevron pointing down."""
    arrow = Canvas(24, 24)
    chevron = union(capsule(15, 4, 7, 12, 5.5), capsule(7, 12, 15, 20, 5.5))
    arrow.paint(grown(chevron, 1.4), (60, 36, 14, 255))
    arrow.paint(chevron, vertical((255, 250, 230, 255), (235, 205, 140, 255), 4, 20))
    down = Canvas(24, 24)
    chevron = union(capsule(4, 8, 12, 16, 5.5), capsule(12, 16, 20, 8, 5.5))
    down.paint(grown(chevron, 1.4), (60, 36, 14, 255))
    down.paint(chevron, vertical((255, 240, 170, 255), (240, 190, 80, 255), 6, 18))
    # The talk box's mark that a tap goes on to the next line.
    return [(arrow, "ui\\page_prev"), (mirrored(arrow), "ui\\page_next"), (down, "ui\\talk_next")]


def battle_strip_pictures():
    """Nine-piece backs of the research and enemy strips' units, by kind, and the heart icon."""
    kinds = [("enemy_bg_normal", (40, 70, 40, 255), (120, 170, 110, 255), (70, 120, 70, 255)),
             ("enemy_bg_event", (30, 50, 110, 255), (130, 170, 230, 255), (70, 100, 190, 255)),
             ("enemy_bg_boss", (70, 20, 20, 255), (210, 100, 80, 255), (120, 40, 40, 255)),
             ("enemy_bg_locked", (50, 50, 50, 255), (150, 150, 150, 255), (95, 95, 95, 255)),
             ("research_unit", (110, 80, 45, 255), (235, 205, 150, 255), (250, 238, 212, 255))]
    pictures = [(nine_frame(40, 8, 4, outline, rim, fill), "ui\\" + name) for name, outline, rim, fill in kinds]
    pictures += [(open_frame(40, 8, 4, (120, 95, 40, 255), (235, 205, 120, 255)), "ui\\enemy_frame_normal"),
                 (open_frame(40, 8, 4, (150, 140, 40, 255), (250, 240, 140, 255)), "ui\\enemy_frame_event")]
    icon = Canvas(32, 32)
    heart(icon, 0.5, RED)
    pictures.append((icon, "ui\\icon_heart"))
    return pictures


# Icons and pictures the master tables name, one texture set per folder ("shop\item_2001.png" is
# in shop.xml), since the screens load the set named by a picture's folder on first use. Glyphs are
# drawn in a 64-unit square scaled by k.
def icon_tile(size, base):
    c = Canvas(size, size)
    c.paint(rounded_box(0, 0, size, size, size * 0.19), shade(base, 0.45))
    c.paint(rounded_box(2, 2, size - 2, size - 2, size * 0.16), vertical(shade(base, 1.35), base, 2, size - 2))
    return c


def outlined(c, shape, colour, k, fill=None):
    c.paint(grown(shape, 1.6 * k), shade(colour, 0.4))
    c.paint(shape, fill or colour)


def egg(c, k, colour):
    outlined(c, ellipse(32 * k, 35 * k, 16 * k, 21 * k), colour, k,
             vertical(shade(colour, 1.4), colour, 14 * k, 56 * k))
    for x, y, r in ((26, 30, 3.5), (38, 40, 4.5), (30, 47, 3)):
        c.paint(ellipse(x * k, y * k, r * k, r * k), shade(colour, 1.6))


def house(c, k, wall, roof):
    outlined(c, rounded_box(17 * k, 30 * k, 47 * k, 53 * k, 2 * k), wall, k)
    outlined(c, polygon([(10 * k, 33 * k), (32 * k, 11 * k), (54 * k, 33 * k)]), roof, k)
    c.paint(rounded_box(28 * k, 40 * k, 36 * k, 53 * k, 1 * k), (110, 65, 30, 255))


def tree(c, k, leaves):
    c.paint(rounded_box(28 * k, 34 * k, 36 * k, 55 * k, 2 * k), (120, 75, 35, 255))
    outlined(c, union(ellipse(32 * k, 26 * k, 15 * k, 15 * k), ellipse(21 * k, 34 * k, 10 * k, 9 * k),
                      ellipse(43 * k, 34 * k, 10 * k, 9 * k)), leaves, k)


def bolt(c, k, colour):
    points = [(37, 7), (17, 36), (30, 36), (25, 57), (47, 26), (34, 26), (41, 7)]
    outlined(c, polygon([(x * k, y * k) for x, y in points]), colour, k)


def gift(c, k, box, ribbon):
    outlined(c, rounded_box(14 * k, 27 * k, 50 * k, 53 * k, 2 * k), box, k)
    outlined(c, rounded_box(11 * k, 20 * k, 53 * k, 29 * k, 2 * k), shade(box, 1.2), k)
    c.paint(rounded_box(29 * k, 20 * k, 35 * k, 53 * k, 0), ribbon)
    outlined(c, union(ellipse(25 * k, 15 * k, 7 * k, 5 * k, 0.4), ellipse(39 * k, 15 * k, 7 * k, 5 * k, -0.4)),
             ribbon, k)


def chest(c, k, wood, band):
    outlined(c, rounded_box(11 * k, 27 * k, 53 * k, 53 * k, 3 * k), wood, k)
    outlined(c, rounded_box(11 * k, 15 * k, 53 * k, 30 * k, 6 * k), shade(wood, 1.25), k)
    c.paint(rounded_box(11 * k, 28 * k, 53 * k, 32 * k, 0), band)
    outlined(c, rounded_box(28 * k, 25 * k, 36 * k, 37 * k, 1.5 * k), band, k)


def coins(c, k, colour):
    for y in (45, 38, 31):
        outlined(c, ellipse(32 * k, y * k, 17 * k, 7 * k), shade(colour, 0.8), k)
        c.paint(ellipse(32 * k, (y - 1.5) * k, 15 * k, 5.5 * k), colour)
    c.paint(ellipse(26 * k, 28 * k, 4 * k, 1.5 * k), shade(colour, 1.6))


def gem(c, k, colour):
    outlined(c, polygon([(20 * k, 20 * k), (44 * k, 20 * k), (55 * k, 31 * k), (32 * k, 56 * k), (9 * k, 31 * k)]),
             colour, k)
    c.paint(polygon([(20 * k, 20 * k), (44 * k, 20 * k), (50 * k, 30 * k), (14 * k, 30 * k)]), shade(colour, 1.45))
    c.paint(polygon([(24 * k, 31 * k), (40 * k, 31 * k), (32 * k, 50 * k)]), shade(colour, 1.2))


def key(c, k, colour):
    shape = union(minus(ellipse(20 * k, 32 * k, 12 * k, 12 * k), ellipse(20 * k, 32 * k, 5 * k, 5 * k)),
                  rounded_box(30 * k, 29 * k, 55 * k, 35 * k, 1 * k), rounded_box(43 * k, 34 * k, 47 * k, 43 * k, 0),
                  rounded_box(50 * k, 34 * k, 54 * k, 41 * k, 0))
    outlined(c, shape, colour, k)


def potion(c, k, liquid):
    glass = union(ellipse(32 * k, 41 * k, 16 * k, 16 * k), rounded_box(26 * k, 14 * k, 38 * k, 30 * k, 1 * k))
    outlined(c, glass, (200, 230, 245, 255), k, (215, 235, 250, 255))
    c.paint(intersect(ellipse(32 * k, 41 * k, 14 * k, 14 * k), rounded_box(0, 37 * k, 64 * k, 64 * k, 0)), liquid)
    c.paint(rounded_box(24 * k, 9 * k, 40 * k, 16 * k, 2 * k), (140, 90, 45, 255))
    c.paint(ellipse(25 * k, 36 * k, 3 * k, 5 * k, 0.4), (255, 255, 255, 170))


def ticket(c, k, colour):
    shape = minus(rounded_box(7 * k, 18 * k, 57 * k, 46 * k, 4 * k),
                  union(ellipse(7 * k, 32 * k, 5 * k, 5 * k), ellipse(57 * k, 32 * k, 5 * k, 5 * k)))
    outlined(c, shape, colour, k)
    star(c, k, 32, 32, 10, shade(colour, 1.6))


def star(c, k, cx, cy, r, colour):
    points = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        points.append(((cx + rr * math.cos(a)) * k, (cy + rr * math.sin(a)) * k))
    c.paint(polygon(points), colour)


def card(c, k, colour):
    outlined(c, rounded_box(13 * k, 12 * k, 51 * k, 52 * k, 3 * k), (250, 248, 240, 255), k)
    for y in (22, 30, 38):
        c.paint(rounded_box(19 * k, y * k, 45 * k, (y + 3) * k, 1 * k), colour)
    c.paint(capsule(34 * k, 50 * k, 50 * k, 34 * k, 5 * k), (240, 190, 60, 255))


def flask(c, k, liquid):
    glass = polygon([(26 * k, 10 * k), (38 * k, 10 * k), (38 * k, 25 * k), (53 * k, 53 * k), (11 * k, 53 * k),
                     (26 * k, 25 * k)])
    outlined(c, glass, (200, 230, 245, 255), k, (215, 235, 250, 255))
    c.paint(intersect(glass, rounded_box(0, 38 * k, 64 * k, 54 * k, 0)), liquid)
    for x, y, r in ((30, 33, 2.5), (35, 27, 1.8)):
        c.paint(ellipse(x * k, y * k, r * k, r * k), shade(liquid, 1.5))


def leaf(c, k, colour):
    outlined(c, ellipse(32 * k, 32 * k, 22 * k, 11 * k, -0.75), colour, k,
             vertical(shade(colour, 1.3), colour, 12 * k, 52 * k))
    c.paint(capsule(17 * k, 47 * k, 46 * k, 18 * k, 1.8 * k), shade(colour, 0.6))


def petal(c, k, colour):
    outlined(c, union(ellipse(32 * k, 38 * k, 14 * k, 14 * k),
                      polygon([(32 * k, 10 * k), (19.5 * k, 33 * k), (44.5 * k, 33 * k)])), colour, k,
             vertical(shade(colour, 1.4), colour, 10 * k, 52 * k))


def seed(c, k, colour):
    outlined(c, ellipse(32 * k, 33 * k, 11 * k, 16 * k, 0.3), colour, k)
    c.paint(ellipse(29 * k, 28 * k, 3 * k, 7 * k, 0.3), shade(colour, 1.5))


def ball(c, k, colour):
    outlined(c, ellipse(32 * k, 32 * k, 22 * k, 22 * k), colour, k,
             vertical(shade(colour, 1.5), shade(colour, 0.75), 10 * k, 54 * k))
    c.paint(ellipse(24 * k, 23 * k, 7 * k, 4.5 * k, -0.6), (255, 255, 255, 180))


def face(c, k, cx, cy, r, skin, hair, hat=None, beard=None):
    outlined(c, ellipse(cx * k, cy * k, r * k, r * 1.05 * k), skin, k)
    c.paint(intersect(ellipse(cx * k, cy * k, r * k, r * 1.05 * k), rounded_box(0, 0, 999, (cy - r * 0.45) * k, 0)),
            hair)
    for side in (-1, 1):
        c.paint(ellipse((cx + side * r * 0.36) * k, (cy + r * 0.05) * k, r * 0.1 * k, r * 0.14 * k), (30, 20, 20, 255))
        c.paint(ellipse((cx + side * r * 0.55) * k, (cy + r * 0.35) * k, r * 0.14 * k, r * 0.08 * k), (240, 140, 130, 120))
    if beard:
        outlined(c, intersect(ellipse(cx * k, (cy + r * 0.6) * k, r * 0.75 * k, r * 0.6 * k),
                              rounded_box(0, (cy + r * 0.45) * k, 999, 999, 0)), beard, k)
    else:
        c.paint(capsule((cx - r * 0.2) * k, (cy + r * 0.5) * k, (cx + r * 0.2) * k, (cy + r * 0.5) * k, r * 0.08 * k),
                (120, 50, 40, 255))
    if hat:
        outlined(c, union(ellipse(cx * k, (cy - r * 0.75) * k, r * 1.2 * k, r * 0.25 * k),
                          rounded_box((cx - r * 0.7) * k, (cy - r * 1.5) * k, (cx + r * 0.7) * k, (cy - r * 0.75) * k,
                                      r * 0.3 * k)), hat, k)


def portrait(c, k, size_w, size_h, person, body_colour, clip):
    skin, hair, hat, beard = person
    w, h = size_w / k, size_h / k
    body = rounded_box(w * 0.15 * k, h * 0.62 * k, w * 0.85 * k, h * k + 20, w * 0.25 * k)
    c.paint(intersect(grown(body, 1.6 * k), clip), shade(body_colour, 0.4))
    c.paint(intersect(body, clip), body_colour)
    face(c, k, w / 2, h * 0.42, w * 0.26, skin, hair, hat, beard)


def balloon(c, w, h, colour):
    outlined(c, union(ellipse(w / 2, h * 0.42, w * 0.46, h * 0.38),
                      polygon([(w * 0.2, h * 0.6), (w * 0.12, h * 0.97), (w * 0.4, h * 0.7)])), colour, 1.0)
    for i in (-1, 0, 1):
        c.paint(ellipse(w / 2 + i * w * 0.16, h * 0.42, h * 0.07, h * 0.07), (90, 90, 110, 255))


def swords(c, k, blade):
    for x0, x1 in ((14, 50), (50, 14)):
        c.paint(grown(capsule(x0 * k, 12 * k, x1 * k, 48 * k, 6 * k), 1.5 * k), shade(blade, 0.4))
        c.paint(capsule(x0 * k, 12 * k, x1 * k, 48 * k, 6 * k), blade)
    for x in (19, 45):
        c.paint(capsule((x - 8) * k, 44 * k, (x + 8) * k, 44 * k, 5 * k), (150, 100, 40, 255))
        c.paint(ellipse(x * k, 53 * k, 4 * k, 4 * k), (200, 160, 60, 255))


def greyed(canvas):
    for p in canvas.pixels:
        g = int(p[0] * 0.3 + p[1] * 0.59 + p[2] * 0.11)
        p[0] = p[1] = p[2] = (g + 128) // 2
    return canvas


def tile_icon(base, draw, *args, size=64):
    c = icon_tile(size, base)
    draw(c, size / 64.0, *args)
    return c


def portrait_icon(base, person, body, size=64, greyed_out=False):
    c = icon_tile(size, base)
    portrait(c, size / 64.0, size, size, person, body, rounded_box(2, 2, size - 2, size - 2, size * 0.16))
    return greyed(c) if greyed_out else c


def talk_portrait(person, body):
    c = Canvas(128, 160)
    portrait(c, 2.0, 128, 160, person, body, rounded_box(0, 0, 128, 160, 0))
    return c


PEOPLE = {
    # skin, hair, hat, beard
    "chief": ((245, 205, 170, 255), (225, 225, 230, 255), (150, 60, 60, 255), (240, 240, 245, 255)),
    "gardener": ((240, 195, 150, 255), (120, 70, 30, 255), (90, 160, 70, 255), None),
    "voro": ((250, 215, 185, 255), (150, 80, 200, 255), None, None),
}

RED, BLUE, GREEN, GOLD = (220, 60, 50, 255), (70, 120, 220, 255), (80, 170, 80, 255), (245, 190, 50, 255)
WOOD, PURPLE, TEAL = (170, 110, 60, 255), (150, 90, 210, 255), (60, 170, 170, 255)
# The ruby currency's colour wherever it is pictured (HUD, drops, rewards), so a player knows it at a glance.
RUBY = (230, 40, 70, 255)


def picture_sets():
    """(folder, [(name, picture)]): names as the tables spell them after the folder."""
    usable = {
        "energy": (TEAL, bolt, GOLD), "package": (PURPLE, gift, (240, 90, 120, 255), GOLD),
        "box": (BLUE, chest, WOOD, (200, 200, 210, 255)), "key": (BLUE, key, GOLD),
        "potion": (PURPLE, potion, (240, 110, 170, 255)), "slot": (GREEN, ticket, (240, 150, 60, 255)),
        "gold_box": (RED, chest, GOLD, (140, 80, 30, 255)),
        "gold_bag": (GREEN, coins, GOLD), "gold_chest": (RED, chest, GOLD, (140, 80, 30, 255)),
    }
    shop = {
        2001: (BLUE, egg, RED), 2002: (GREEN, egg, BLUE), 2003: (TEAL, house, (230, 210, 170, 255), PURPLE),
        2004: (TEAL, house, (200, 190, 170, 255), GOLD), 2005: (BLUE, tree, (245, 160, 190, 255)),
        2006: usable["energy"], 2007: usable["package"], 2008: usable["box"], 2009: (GREEN, coins, GOLD),
        2010: (RED, chest, GOLD, (140, 80, 30, 255)), 2011: (PURPLE, heart, (235, 60, 110, 255)), 2012: (PURPLE, gem, RED),
        2013: (GOLD, gem, RED), 2014: usable["slot"], 2015: (GREEN, ticket, GOLD), 2016: usable["potion"],
        2017: (TEAL, card, (120, 140, 170, 255)), 2018: (GREEN, flask, (90, 200, 120, 255)),
        2019: (BLUE, flask, (240, 120, 60, 255)), 2020: (GOLD, tree, RED), 2021: usable["key"],
        2022: (GREEN, egg, GREEN), 2023: (TEAL, house, (220, 220, 230, 255), BLUE),
        2024: (GOLD, tree, GOLD), 2025: (GREEN, leaf, (90, 180, 70, 255)), 2026: (BLUE, card, (170, 170, 160, 255)),
        2027: usable["package"], 2028: usable["package"],
    }
    people = {"chief": (RED, (150, 60, 60, 255)), "gardener": (GREEN, (90, 140, 70, 255))}
    npc = []
    for name, (base, body) in people.items():
        npc += [(name + "_talk", talk_portrait(PEOPLE[name], body)),
                (name + "_icon", portrait_icon(base, PEOPLE[name], body)),
                (name + "_off", portrait_icon(base, PEOPLE[name], body, greyed_out=True))]
    voro = (PURPLE, PEOPLE["voro"], (240, 180, 60, 255))
    balloon_picture = Canvas(96, 48)
    balloon(balloon_picture, 96, 48, (252, 250, 240, 255))
    return [
        ("gift", [("ruby60.png", tile_icon(GOLD, gem, RED)), ("ruby300.png", tile_icon(PURPLE, gem, RED))]),
        ("collection", [("petal", tile_icon(GREEN, petal, (245, 150, 190, 255))),
                        ("leaf", tile_icon(GOLD, leaf, (90, 180, 70, 255))),
                        ("seed", tile_icon(GREEN, seed, (160, 100, 50, 255)))]),
        ("ball", [("fire", tile_icon(RED, ball, (250, 120, 40, 255))),
                  ("ice", tile_icon(BLUE, ball, (150, 220, 250, 255))),
                  ("thunder", tile_icon(PURPLE, ball, (250, 220, 60, 255)))]),
        ("friend", [("voro", portrait_icon(*voro)), ("voro_large", portrait_icon(*voro, size=128)),
                    ("voro_balloon", balloon_picture)]),
        ("quest", [("battle.png", tile_icon(RED, swords, (215, 225, 235, 255)))]),
        ("npc", npc),
        ("shop", shop_item_pictures(shop)),
        ("item", [(name + ".png", tile_icon(look[0], look[1], *look[2:])) for name, look in usable.items()]),
        ("2_collection", collection_book_pictures()),
        ("battle", [("bg_forest.png", battle_scene_background(1.0, (120, 180, 240, 255), (210, 235, 250, 255),
                                                              (90, 150, 110, 255), (60, 130, 60, 255), False)),
                    ("bg_cave.png", battle_scene_background(1.5, (40, 30, 30, 255), (90, 70, 60, 255),
                                                            (70, 55, 45, 255), (100, 80, 60, 255), True))]),
    ]


# The shop's buildings and trees are shown as what a player then sees on the field and in the bag.
SHOP_BUILDING_CLASSES = {2003: 1001, 2004: 1002, 2005: 1004, 2023: 1007, 2024: 1009}
# The offers of the building and energy tabs stand in the tall cards, whose picture area is about
# 180 x 200: their pictures are drawn at twice the icon size to fill it (the rows lift them onto the
# area's middle). The short cards of the other tabs hold 80-pixel pictures and keep the icon size.
SHOP_LARGE_PICTURES = {2003, 2004, 2023, 2024, 2006, 2011, 2014, 2015, 2016}


# Floor pieces sold in the shop: their cards show the tile the bag shows, not a symbol.
SHOP_FLOOR_PICTURES = {2025: lambda: floor_picture(), 2026: lambda: road_picture("")}


def shop_item_pictures(looks):
    field = {class_id: picture for class_id, picture, _ in field_objects()}
    pictures = []
    for sid, look in sorted(looks.items()):
        size = 128 if sid in SHOP_LARGE_PICTURES else 64
        if sid in SHOP_FLOOR_PICTURES:
            pictures.append(("item_%d.png" % sid, object_icon(SHOP_FLOOR_PICTURES[sid](), size)))
        elif sid in SHOP_BUILDING_CLASSES:
            pictures.append(("item_%d.png" % sid, object_icon(field[SHOP_BUILDING_CLASSES[sid]], size)))
        else:
            pictures.append(("item_%d.png" % sid, tile_icon(look[0], look[1], *look[2:], size=size)))
    return pictures


# The collection book: the button of an event set already completed (greyed) and the red backing of a
# count the town does not reach yet.
def collection_book_pictures():
    spent = Canvas(120, 48)
    spent.paint(rounded_box(0, 0, 120, 48, 10), (70, 70, 70, 255))
    spent.paint(rounded_box(2, 2, 118, 46, 8), vertical((170, 170, 170, 255), (110, 110, 110, 255), 2, 46))
    short = Canvas(64, 24)
    short.paint(rounded_box(0, 0, 64, 24, 8), (120, 20, 20, 255))
    short.paint(rounded_box(2, 2, 62, 22, 6), (210, 60, 50, 255))
    return [("c_14.png", spent), ("button2.png", short)]


def pack(pictures, width):
    """Places the pictures in rows on one sheet, 2 pixels apart; returns the sheet and the places."""
    places, x, y, row = [], 0, 0, 0
    for picture, name in pictures:
        if x + picture.width > width:
            x, y, row = 0, y + row + 2, 0
        places.append((name, x, y, picture.width, picture.height))
        x += picture.width + 2
        row = max(row, picture.height)
    sheet = Canvas(width, y + row)
    for (picture, _), (_, px, py, _, _) in zip(pictures, places):
        sheet.blit(picture, px, py)
    return sheet, places


def texture_list_xml(texture, places):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<textures FILE="%s">' % texture]
    lines += ['  <image NAME="%s" X="%d" Y="%d" WIDTH="%d" HEIGHT="%d"/>' % place for place in places]
    lines += ["</textures>", ""]
    return "\n".join(lines).encode()


def build_picture_sets(out):
    for folder, pictures in picture_sets():
        width = max([512] + [picture.width for _, picture in pictures])  # the battle backdrops are wider
        sheet, places = pack([(picture, "%s\\%s" % (folder, name)) for name, picture in pictures], width)
        write(out, folder + "_sheet.png", sheet.png())
        write(out, folder + ".xml", texture_list_xml(folder + "_sheet.png", places))


# The battle's monsters and the usable items' animation set, as exported sprites with motions.
def slime(squash):
    c = Canvas(64, 48)
    body = union(ellipse(32, 28 + squash, 24 + squash, 17 - squash), ellipse(32, 38, 27, 9))
    outlined(c, body, (90, 200, 90, 255), 1.0, vertical((150, 235, 130, 255), (50, 150, 60, 255), 10, 47))
    for x in (24, 40):
        c.paint(ellipse(x, 28 + squash, 4, 5), (255, 255, 255, 255))
        c.paint(ellipse(x + 1, 29 + squash, 2, 3), (20, 30, 20, 255))
    c.paint(ellipse(22, 17 + squash, 6, 3, -0.4), (255, 255, 255, 150))
    return c


def goblin(step):
    c = Canvas(48, 64)
    skin = (120, 170, 70, 255)
    for x in (16, 26):
        outlined(c, rounded_box(x, 52, x + 6, 62, 2), skin, 1.0)
    outlined(c, rounded_box(13, 34, 35, 56, 5), (140, 90, 50, 255), 1.0)
    outlined(c, union(ellipse(24, 22, 13, 12), polygon([(7, 12), (13, 22), (17, 17)]),
                      polygon([(41, 12), (35, 22), (31, 17)])), skin, 1.0)
    for x in (19, 29):
        c.paint(ellipse(x, 22, 2.5, 3), (250, 230, 60, 255))
    c.paint(capsule(38, 46, 43, 28 + step * 2, 6), (150, 100, 50, 255))
    return c


def golem(step):
    c = Canvas(64, 72)
    stone = (150, 145, 135, 255)
    for shape in (rounded_box(14, 48, 27, 71, 4), rounded_box(37, 48, 50, 71, 4), ellipse(32, 38, 22, 16),
                  rounded_box(4, 28 + step, 16, 54 + step, 5), rounded_box(48, 28 - step, 60, 54 - step, 5),
                  ellipse(32, 16, 12, 11)):
        outlined(c, shape, stone, 1.0, vertical(shade(stone, 1.2), shade(stone, 0.8), 0, 72))
    for x in (27, 37):
        c.paint(ellipse(x, 16, 2.5, 2.5), (120, 220, 255, 255))
    return c


def build_sprites(out):
    sprites = [
        # name, frames, piece offset, lift per frame, touch rectangle, motion
        ("monster_slime", [slime(0), slime(2)], (-32, -48), 0, (-30, -40, 30, 0), "stand_00"),
        ("monster_goblin", [goblin(0), goblin(2)], (-24, -64), 0, (-20, -60, 20, 0), "stand_00"),
        ("monster_golem", [golem(0), golem(2)], (-32, -72), 0, (-28, -70, 28, 0), "stand_00"),
    ]
    for name, frames, (ox, oy), lift, touch, motion in sprites:
        pieces = [(frame, "%s\\%d" % (name, i)) for i, frame in enumerate(frames)]
        sheet, places = pack(pieces, sum(frame.width + 2 for frame in frames))
        write(out, name + ".png", sheet.png())
        steps = [[(piece_name, ox, oy - lift * i)] for i, (_, piece_name) in enumerate(pieces)]
        write(out, name + "_Export.xml",
              sprite_xml(name + ".png", places, touch, [(motion, steps)] + combat_motions(steps[0])))


def write(out, name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    os.makedirs(out, exist_ok=True)
    build_ui_sheet(out)
    build_tiles(out)
    build_effect(out)
    build_dragon_parts(out)
    build_startup_images(out)
    build_picture_sets(out)
    build_battle_backgrounds(out)
    build_sprites(out)
    build_patch_screen_images(out)
    build_prologue_images(out)
    build_field_ground(out)
    build_field_scenery(out)
    build_field_ui_sets(out)
    build_field_objects(out)
    build_field_sprites(out)
    build_hatchling_parts(out)
    build_breath_parts(out)
    build_dragon_costume_parts(out)
    build_grow_effect(out)
    build_battle_panels(out)
    build_treasure_box(out)
    build_feed_button(out)
    build_battle_effect_sets(out)
    build_shop_pictures(out)
    build_levelup_effect(out)
    build_museum_pictures(out)
    build_tournament_pictures(out)
    build_adventure_sprites(out)
    build_monster_viewer_sprites(out)
    build_monster_empty_parts(out)
    reward_screen_pictures(out)
    friend_invite_banners(out)


# The medal a battle won: medals by rank for the enemy strip, the medal rewards' icons and the
# medal's two animations.
MEDAL_COLOURS = {"bronze": (205, 127, 50, 255), "silver": (200, 205, 215, 255), "gold": (245, 200, 60, 255)}


def medal(size, colour, shine=0.0):
    c = Canvas(size, size)
    k = size / 64.0
    c.paint(polygon([(22 * k, 0), (30 * k, 0), (36 * k, 26 * k), (28 * k, 26 * k)]), (200, 50, 60, 255))
    c.paint(polygon([(34 * k, 0), (42 * k, 0), (36 * k, 26 * k), (28 * k, 26 * k)]), (60, 90, 200, 255))
    outlined(c, ellipse(32 * k, 40 * k, 20 * k, 20 * k), colour, k,
             vertical(shade(colour, 1.35), shade(colour, 0.85), 20 * k, 60 * k))
    star(c, k, 32, 40, 11, shade(colour, min(1.95, 1.5 + shine)))
    return c


def xp_star(c, k, colour):
    star(c, k, 33, 36, 31, (120, 70, 0, 255))
    star(c, k, 33, 36, 27, colour)


def medal_reward_icons():
    """The reward icons of the "2_icon" folder: gold, energy, town experience, cash, heart."""
    icons = [(coins, GOLD), (bolt, TEAL), (xp_star, (250, 210, 60, 255)), (gem, RUBY), (heart, RED)]
    rewards = []
    for i, (draw, colour) in enumerate(icons):
        c = Canvas(66, 69)
        draw(c, 66 / 64.0, colour)
        rewards.append(("item_reward_%d.png" % i, c))
    return rewards


# The numbered battle backgrounds "2_battle\\n_bg_0.png" to "_3": single pictures, found by file
# name when the battle atlas does not hold them.
BATTLE_BACKGROUNDS = [
    ((120, 180, 240, 255), (210, 235, 250, 255), (90, 150, 110, 255), (60, 130, 60, 255), False),
    ((240, 170, 110, 255), (250, 220, 170, 255), (150, 110, 80, 255), (120, 90, 60, 255), False),
    ((40, 30, 30, 255), (90, 70, 60, 255), (70, 55, 45, 255), (100, 80, 60, 255), True),
    ((60, 70, 130, 255), (140, 150, 210, 255), (70, 80, 120, 255), (50, 60, 100, 255), False),
]


# The scales the battle draws the numbered backdrops at.
BATTLE_BACKGROUND_SCALES = (1.0, 1.4, 2.0, 1.5)


def build_battle_backgrounds(out):
    for k, look in enumerate(BATTLE_BACKGROUNDS):
        write(out, "n_bg_%d.png" % k, battle_scene_background(BATTLE_BACKGROUND_SCALES[k], *look).png())


def build_battle_panels(out):
    battle = [(medal(48, MEDAL_COLOURS[rank]), "2_battle\\bb_medal_%d.png" % i)
              for i, rank in enumerate(("bronze", "silver", "gold"))]
    battle += [(picture, "2_battle\\" + name) for name, picture in battle_play_pictures()]
    sheet, places = pack(battle, 1024)
    write(out, "2_battle_sheet.png", sheet.png())
    write(out, "2_battle.xml", texture_list_xml("2_battle_sheet.png", places))
    frames, motions, x = [], [], 0
    strip = Canvas(6 * 4 * 162, 160)
    for rank, colour in MEDAL_COLOURS.items():
        grow, shine = [], []
        for i in range(4):
            size = 64 + 32 * i
            name = "battle_medal\\%s_grow_%d" % (rank, i)
            strip.blit(medal(size, colour), x, 0)
            frames.append((name, x, 0, size, size))
            grow.append([(name, -size // 2, -size // 2)])
            x += size + 2
        for i in range(4):
            name = "battle_medal\\%s_shine_%d" % (rank, i)
            strip.blit(medal(160, colour, 0.3 * i), x, 0)
            frames.append((name, x, 0, 160, 160))
            shine.append([(name, -80, -80)])
            x += 162
        motions += [("battle_%s_medal_01" % rank, grow), ("battle_%s_medal_02" % rank, shine)]
    cropped = Canvas(x, 160)
    cropped.blit(strip, 0, 0)
    write(out, "battle_medal.png", cropped.png())
    write(out, "battle_medal_Export.xml", sprite_xml("battle_medal.png", frames, None, motions))
    build_quest_panel_art(out)


def battle_play_pictures():
    """The battle's drops, damage star, start items, fight title, result titles and reward bubble."""
    def drop(draw, *args):
        c = Canvas(48, 48)
        draw(c, 48 / 64.0, *args)
        return c
    critical = Canvas(120, 60)
    star(critical, 0.9, 66, 33, 30, (255, 220, 60, 255))
    bubble = Canvas(100, 100)
    c = bubble
    outlined(c, ellipse(50, 50, 46, 46), (200, 230, 255, 150), 1.5)
    c.paint(ellipse(34, 30, 10, 6, 0.6), (255, 255, 255, 200))
    items = []
    for i, (draw, colour) in enumerate(((swords, (200, 210, 230, 255)), (potion, RED), (key, GOLD), (ticket, PURPLE))):
        t = Canvas(64, 64)
        draw(t, 1.0, colour)
        items.append(("start_item_%d.png" % i, t))
    return [
        ("drop_item_coin.png", drop(coins, GOLD)),
        ("drop_item_ruby.png", drop(gem, RED)),
        ("drop_item_energy.png", drop(bolt, (250, 230, 70, 255))),
        ("drop_item_bag.png", drop(gift, GREEN, GOLD)),
        ("damage_critical.png", critical),
        ("fight_0.png", word_banner(268, 140, RED, "战斗")),
        ("fight_1.png", word_banner(268, 140, BLUE, "开始")),
        ("result_win.png", word_banner(390, 140, GOLD, "胜利")),
        ("result_lose.png", word_banner(390, 140, (120, 120, 140, 255), "失败")),
        ("bubble.png", bubble),
    ] + items


# The patch panel's stage words, one per message image: what the work is doing, in words a player
# reads, with the stage's pictogram before them.
PATCH_STAGE_WORDS = {"update": "检查更新", "downloading": "正在下载", "zip": "正在解压", "loading": "正在载入",
                     "loadingres": "准备资源"}


def stage_pictogram(kind):
    """The pictogram of one patch stage, 32 x 32, white on clear."""
    c = Canvas(32, 32)
    white = (255, 255, 255, 255)
    if kind == "update":  # a magnifier: checking
        c.ring(13, 13, 8, 3, white)
        for i in range(8):
            c.rect(18 + i, 18 + i, 3, 3, white)
    elif kind == "downloading":  # an arrow into a tray
        c.rect(14, 4, 4, 12, white)
        for i in range(7):
            c.rect(9 + i, 13 + i, 14 - 2 * i, 1, white)
        c.rect(4, 24, 24, 3, white)
    elif kind == "zip":  # a box with a zipper
        c.rect(5, 5, 22, 22, white)
        for i in range(5):
            c.rect(14, 6 + 4 * i, 4, 2, (30, 30, 40, 255))
    else:  # loading: a ring with a gap
        c.ring(16, 16, 10, 3, white)
        c.rect(14, 4, 4, 6, (0, 0, 0, 0))
    return c


def stage_image(kind):
    """One stage message of the patch progress panel, 144 x 32: the stage's pictogram and its word,
    light on a dark pill, so it reads on the title's sky and meadow alike."""
    c = Canvas(144, 32)
    c.paint(rounded_box(0, 0, 144, 32, 14), (20, 30, 60, 200))
    centred(c, stage_pictogram(kind), 22, 16)
    centred(c, text_picture(PATCH_STAGE_WORDS[kind], 20, (255, 240, 160, 255), (20, 20, 40, 255)), 88, 16)
    return c


def build_patch_screen_images(out):
    for kind in ("update", "downloading", "zip", "loading"):
        write(out, kind + ".png", stage_image(kind).png())
    dot = Canvas(8, 8)
    dot.disc(4, 4, 3.5, (255, 255, 255, 255))
    write(out, "loading_11.png", dot.png())


def story_picture(step, frame):
    """One 440 x 300 picture of the opening story, framed: a sky with clouds over two rows of hills, a
    nest on the near hill, and the dragon egg in it that rocks, cracks (step 3 on) and hatches."""
    skies = [(250, 200, 150), (160, 200, 240), (60, 70, 130), (240, 170, 120), (150, 210, 250)]
    c = gradient(440, 300, skies[step - 1], (250, 240, 220))
    night = step == 3
    if night:
        c.paint(ellipse(350, 60, 22, 22), (250, 245, 210, 255))
        c.paint(ellipse(340, 54, 20, 20), skies[2] + (255,))
        for sx, sy in ((60, 40), (130, 80), (210, 30), (290, 90), (400, 120), (30, 130)):
            c.paint(ellipse(sx, sy, 1.6, 1.6), (255, 255, 230, 255))
    else:
        c.paint(ellipse(360, 64, 30, 30), (255, 244, 190, 200))
        c.paint(ellipse(360, 64, 22, 22), (255, 250, 220, 255))
        for cx, cy, seed in ((90, 60, 1), (250, 40, 2)):
            cloud = cloud_picture(120, 44, seed + step)
            overlay(c, cloud, cx - 60, cy - 22)
    far, near = ((70, 90, 120), (50, 90, 60)) if night else ((120, 170, 110), (90, 150, 80))
    for x in range(440):
        far_top = int(170 + 18 * math.sin(x / 70.0 + step))
        c.rect(x, far_top, 1, 300 - far_top, far + (255,))
        near_top = int(222 + 16 * math.sin(x / 55.0 + 2 * step))
        c.rect(x, near_top, 1, 300 - near_top, near + (255,))
    cx, cy = 220, 222
    # the nest: a woven bowl of twigs
    c.paint(ellipse(cx, cy + 8, 74, 22), (110, 70, 35, 255))
    c.paint(ellipse(cx, cy + 2, 62, 14), (70, 42, 20, 255))
    for i in range(9):
        a = i * 0.7
        c.paint(capsule(cx - 70 + i * 16, cy + 10 + 4 * math.sin(a), cx - 56 + i * 16, cy + 18 - 4 * math.cos(a), 2.2),
                (150, 100, 50, 255))
    hatched = step == 5 or (step == 4 and frame != 0)
    if not hatched:
        tilt = (-0.12, 0.12)[frame % 2] if step in (1, 2, 4) else 0.0
        shell = ellipse(cx, cy - 30, 34, 44, tilt)
        c.paint(grown(shell, 2.5), (110, 70, 35, 255))
        c.paint(shell, vertical((252, 248, 230, 255), (220, 210, 175, 255), cy - 74, cy + 14))
        for sx, sy, r in ((-14, -48, 7), (10, -30, 9), (-8, -6, 6), (16, -58, 5)):
            c.paint(intersect(ellipse(cx + sx, cy + sy, r, r * 0.8), shell), (100, 175, 120, 255))
        c.paint(ellipse(cx - 12, cy - 56, 6, 11), (255, 255, 250, 170))
        if step >= 3:  # a crack across the shell
            crack = [(cx - 26, cy - 36), (cx - 14, cy - 28), (cx - 6, cy - 40), (cx + 6, cy - 26), (cx + 16, cy - 38),
                     (cx + 27, cy - 30)]
            for (x0, y0), (x1, y1) in zip(crack, crack[1:]):
                c.paint(capsule(x0, y0, x1, y1, 1.6), (80, 50, 25, 255))
    else:
        body_colour = (120, 190, 140, 255)
        for sx in (-30, 30):  # the broken halves of the shell
            c.paint(polygon([(cx + sx - 16, cy - 2), (cx + sx + 16, cy - 2), (cx + sx + 12, cy - 20), (cx + sx + 4, cy - 12),
                             (cx + sx - 4, cy - 22), (cx + sx - 12, cy - 12)]), (245, 240, 220, 255))
        body = ellipse(cx, cy - 22, 30, 22)
        outlined(c, body, body_colour, 1.6, vertical(shade(body_colour, 1.2), body_colour, cy - 44, cy))
        c.paint(ellipse(cx, cy - 14, 17, 10), (236, 230, 190, 255))
        c.paint(polygon([(cx - 26, cy - 30), (cx - 50, cy - 48), (cx - 44, cy - 22)]), shade(body_colour, 0.8))
        head = ellipse(cx + 18, cy - 58, 22, 19)
        outlined(c, head, shade(body_colour, 1.1), 1.6)
        for hx in (-8, 10):
            c.paint(polygon([(cx + 18 + hx - 4, cy - 72), (cx + 18 + hx, cy - 90), (cx + 18 + hx + 5, cy - 73)]),
                    (250, 230, 180, 255))
        blink = step == 4 and frame == 1
        for ex in (8, 28):
            if blink:
                c.paint(capsule(cx + ex - 4, cy - 60, cx + ex + 4, cy - 60, 1.4), (30, 30, 30, 255))
            else:
                c.paint(ellipse(cx + ex, cy - 60, 4, 5), (30, 30, 30, 255))
                c.paint(ellipse(cx + ex + 1.5, cy - 62, 1.5, 1.5), (255, 255, 255, 255))
        c.paint(capsule(cx + 12, cy - 48, cx + 24, cy - 48, 1.3), (70, 110, 80, 255))
    # the picture's frame
    frame_shape = minus(rounded_box(0, 0, 440, 300, 14), rounded_box(6, 6, 434, 294, 10))
    c.paint(frame_shape, (120, 80, 40, 255))
    c.paint(minus(rounded_box(2, 2, 438, 298, 13), rounded_box(4, 4, 436, 296, 11)), (240, 200, 120, 255))
    outer = rounded_box(0, 0, 440, 300, 14)[0]
    for y in list(range(14)) + list(range(286, 300)):
        for x in list(range(14)) + list(range(426, 440)):
            if not outer(x + 0.5, y + 0.5):
                c.pixels[y * 440 + x] = [0, 0, 0, 0]
    return c


def build_prologue_images(out):
    bg = gradient(480, 320, (250, 235, 200), (220, 190, 150))
    write(out, "opening_animation_bg.png", bg.png())
    white = Canvas(8, 8, (255, 255, 255, 255))
    os.makedirs(os.path.join(out, "2_base"), exist_ok=True)
    write(out, "2_base/p_06-2.png", white.png())
    for step in range(1, 6):
        name = "opening_animation%d" % step
        strip = Canvas(880, 300)
        images = []
        for frame in range(2):
            strip.blit(story_picture(step, frame + (2 if step in (1, 4) else 0)), frame * 440, 0)
            images.append(("%s\\%d" % (name, frame), frame * 440, 0, 440, 300))
        write(out, name + ".png", strip.png())
        stand = [[("%s\\%d" % (name, i % 2), -220, -450)] for i in range(8)]
        motions = [("stand_00", stand)]
        if step in (1, 4):
            motions.append(("stand_01", [[("%s\\1" % name, -220, -450)], [("%s\\0" % name, -220, -450)]]))
        write(out, name + "_Export.xml", sprite_xml(name + ".png", images, None, motions))
    write_skip_sprite(out)
    # The notice popup's own banner, shown while the server's picture of a notice is missing, and
    # the picture the tests hand in as a downloaded one.
    write(out, "notice_default.png", notice_banner(560, 310, (250, 180, 70, 255)).png())
    write(out, "notice_sample.png", notice_banner(480, 320, (120, 190, 90, 255)).png())
    write(out, "quintarro.png", publisher_logo().png())
    write(out, "vesk studio.png", studio_logo().png())


def publisher_logo():
    """The publisher's logo, 480 x 320, stretched over the screen: our publisher Lumoth (灯蛾游戏), a
    moth with lantern-lit wings circling a warm glow above its name on a night-blue ground."""
    c = gradient(480, 320, (16, 18, 48), (44, 30, 84))
    for step in range(12):
        c.paint(ellipse(240, 116, 86 - step * 4, 78 - step * 4), (255, 196, 110, 14))
    gold, deep = (255, 214, 120, 255), (150, 80, 30, 255)
    for side in (-1, 1):
        upper = ellipse(240 + side * 36, 100, 40, 24, side * -0.55)
        lower = ellipse(240 + side * 26, 138, 24, 17, side * 0.6)
        c.paint(grown(union(upper, lower), 3), deep)
        c.paint(upper, vertical((255, 236, 170, 255), (240, 160, 70, 255), 76, 124))
        c.paint(lower, vertical((250, 190, 100, 255), (220, 120, 50, 255), 121, 155))
        c.paint(ellipse(240 + side * 44, 96, 9, 9), deep)
        c.paint(ellipse(240 + side * 44, 96, 5, 5), (255, 250, 220, 255))
    c.paint(grown(ellipse(240, 118, 7, 30), 2), deep)
    c.paint(ellipse(240, 118, 7, 30), vertical((120, 70, 40, 255), (70, 40, 25, 255), 88, 148))
    for side in (-1, 1):
        c.paint(capsule(240 + side * 3, 90, 240 + side * 18, 70, 2.5), deep)
        c.paint(ellipse(240 + side * 19, 69, 3.5, 3.5), gold)
    centred(c, text_picture("LUMOTH", 56, gold, (90, 40, 15, 255)), 240, 214)
    c.paint(rounded_box(150, 246, 330, 249, 1.5), (255, 214, 120, 180))
    centred(c, text_picture("灯蛾游戏", 24, (240, 230, 255, 255), (30, 20, 60, 255)), 240, 272)
    return c


def studio_logo():
    """The studio's logo, 480 x 320 like the publisher's: our studio, named as the credits name it
    (Vesk Studio, 维斯克工作室), a fern frond uncurling from behind a smooth pebble above its name on a
    forest-green ground."""
    c = gradient(480, 320, (12, 40, 44), (34, 88, 66))
    for step in range(12):
        c.paint(ellipse(240, 112, 96 - step * 4, 80 - step * 4), (200, 240, 190, 12))
    ink = (20, 48, 34, 255)

    def stem_at(t):
        u = 1 - t
        return u * u * 222 + 2 * u * t * 196 + t * t * 250, u * u * 132 + 2 * u * t * 50 + t * t * 34

    # Pairs of leaflets along the stem, shrinking toward the tip.
    leaves = []
    for i in range(7):
        t = 0.16 + i * 0.1
        (px, py), (qx, qy) = stem_at(t), stem_at(t + 0.01)
        along, size = math.atan2(qy - py, qx - px), 26 * (1 - t * 0.7)
        for side in (-1, 1):
            a = along + side * 0.95
            leaves.append(ellipse(px + math.cos(a) * size * 0.9, py + math.sin(a) * size * 0.9, size, size * 0.28, a))
    stem = [capsule(*stem_at(i / 20.0), *stem_at((i + 1) / 20.0), 4.0) for i in range(20)]
    # The tip still rolled up: a spiral winding in from the stem's end.
    ex, ey = stem_at(1.0)
    curl = []
    for i in range(39):
        s0, s1 = i / 39.0, (i + 1) / 39.0
        r0, r1 = 11 * (1 - s0 * 0.75), 11 * (1 - s1 * 0.75)
        a0, a1 = math.pi / 2 + s0 * 2.2 * math.pi, math.pi / 2 + s1 * 2.2 * math.pi
        curl.append(capsule(ex + 10 + r0 * math.cos(a0), ey + 11 + r0 * math.sin(a0),
                            ex + 10 + r1 * math.cos(a1), ey + 11 + r1 * math.sin(a1), 4.0 * (1 - s1 * 0.4)))
    frond = union(*(stem + curl + leaves))
    c.paint(grown(frond, 2.5), ink)
    c.paint(frond, vertical((170, 230, 120, 255), (70, 160, 80, 255), 30, 140))
    pebble = ellipse(254, 150, 64, 40, -0.08)
    c.paint(grown(pebble, 3), ink)
    c.paint(pebble, vertical((210, 214, 200, 255), (120, 130, 124, 255), 110, 190))
    c.paint(ellipse(230, 132, 26, 9, -0.25), (240, 244, 232, 150))
    cream = (244, 236, 204, 255)
    centred(c, text_picture("VESK STUDIO", 44, cream, ink), 240, 222)
    c.paint(rounded_box(160, 250, 320, 253, 1.5), (170, 230, 120, 200))
    centred(c, text_picture("维斯克工作室", 24, cream, ink), 240, 276)
    return c



# The town field's balloons: a speech bubble, the currency and help icons drawn on it, and the
# plate behind a worker's name. They join the UI sheet, which is loaded at start-up.
def bubble(w, h, fill):
    c = Canvas(w, h)
    tip = [(w / 2 - 8, h - 12), (w / 2 + 8, h - 12), (w / 2, h - 1)]
    c.paint(union(rounded_box(0, 0, w, h - 10, 10), polygon(tip)), (60, 40, 20, 255))
    c.paint(union(rounded_box(2, 2, w - 2, h - 12, 8), polygon([(x, y - 2) for x, y in tip])),
            vertical(shade(fill, 1.15), fill, 2, h - 12))
    return c


def small_icon(draw, *args):
    c = Canvas(32, 32)
    draw(c, 0.5, *args)
    return c


def field_balloon_pictures():
    cup = Canvas(32, 32)
    cup.paint(union(rounded_box(8, 4, 24, 18, 6), rounded_box(14, 16, 18, 26, 1), rounded_box(9, 25, 23, 29, 1)),
              (240, 190, 50, 255))
    book = collection_book_icon()
    plate = Canvas(32, 16)
    plate.paint(rounded_box(0, 0, 32, 16, 7), (40, 30, 20, 200))
    return [
        (bubble(64, 64, (255, 250, 235, 255)), "ui\\balloon_bubble"),
        (bubble(64, 64, (255, 225, 150, 255)), "ui\\balloon_bubble_new"),
        (small_icon(coins, (250, 200, 40, 255)), "ui\\icon_gold"),
        (small_icon(gem, RUBY), "ui\\icon_cash"),
        (small_icon(bolt, (90, 200, 250, 255)), "ui\\icon_energy"),
        (small_icon(egg, (200, 170, 230, 255)), "ui\\icon_egg"),
        (small_icon(flask, (120, 220, 140, 255)), "ui\\icon_transfer"),
        (cup, "ui\\icon_cup"),
        (book, "ui\\icon_collection"),
        (plate, "ui\\name_plate"),
    ]


def collection_book_icon():
    """The collection's mark: an open album, red covers under two cream pages with a picture each."""
    book = Canvas(32, 32)
    book.paint(polygon([(1, 9), (16, 12), (31, 9), (31, 27), (16, 30), (1, 27)]), (150, 50, 40, 255))
    book.paint(polygon([(3, 7), (15, 10), (15, 27), (3, 24)]), (252, 240, 210, 255))
    book.paint(polygon([(17, 10), (29, 7), (29, 24), (17, 27)]), (244, 230, 196, 255))
    book.paint(ellipse(9, 15, 3.5, 3.5), (240, 120, 150, 255))
    book.paint(ellipse(23, 15, 3.5, 3.5), (110, 180, 80, 255))
    for x0, x1 in ((5, 13), (19, 27)):
        book.paint(rounded_box(x0, 20, x1, 21.5, 0.7), (170, 140, 100, 255))
    return book


def hud_icon(draw, *args):
    """A 40 x 40 glyph of the field's HUD buttons (the 64-unit glyphs drawn at 5/8)."""
    c = Canvas(40, 40)
    draw(c, 0.625, *args)
    return c


def heart_icon():
    c = Canvas(40, 40)
    shape = union(ellipse(14, 15, 9, 9), ellipse(26, 15, 9, 9), polygon([(5.5, 18), (34.5, 18), (20, 36)]))
    c.paint(grown(shape, 1.5), (120, 20, 50, 255))
    c.paint(shape, vertical((255, 130, 160, 255), (220, 50, 100, 255), 6, 36))
    return c


def envelope_icon():
    c = Canvas(40, 40)
    c.paint(rounded_box(3, 9, 37, 33, 3), (90, 70, 40, 255))
    c.paint(rounded_box(5, 11, 35, 31, 2), (250, 245, 230, 255))
    c.paint(minus(polygon([(5, 11), (35, 11), (20, 24)]), polygon([(8, 11), (32, 11), (20, 21)])), (90, 70, 40, 255))
    return c


def check_icon():
    c = Canvas(40, 40)
    c.paint(ellipse(20, 20, 17, 17), (40, 120, 50, 255))
    c.paint(union(capsule(11, 20, 18, 27, 5), capsule(18, 27, 30, 13, 5)), (240, 255, 240, 255))
    return c


def grade_icon(colour):
    c = Canvas(16, 16)
    c.paint(polygon([(8, 1), (15, 8), (8, 15), (1, 8)]), shade(colour, 0.5))
    c.paint(polygon([(8, 3), (13, 8), (8, 13), (3, 8)]), colour)
    return c


def field_hud_pictures():
    """The glyphs of the town field's HUD: menu buttons, resource icons and marks."""
    person = ((235, 200, 170, 255), (90, 60, 40, 255), None, None)
    friend = Canvas(40, 40)
    face(friend, 0.625, 32, 30, 20, *person)
    return [
        (hud_icon(star, 32, 32, 26, (250, 210, 80, 255)), "ui\\hud_level"),
        (heart_icon(), "ui\\hud_heart"),
        (friend, "ui\\hud_friend"),
        (hud_icon(card, (200, 170, 120, 255)), "ui\\hud_museum"),
        (hud_icon(key, (200, 200, 210, 255)), "ui\\hud_option"),
        (hud_icon(house, (230, 210, 170, 255), (170, 70, 50, 255)), "ui\\hud_edit"),
        (hud_icon(gift, (220, 60, 70, 255), (250, 220, 90, 255)), "ui\\hud_gift"),
        (hud_icon(chest, (150, 95, 45, 255), (230, 190, 80, 255)), "ui\\hud_inventory"),
        (hud_icon(egg, (150, 210, 140, 255)), "ui\\hud_dragon"),
        (greyed(hud_icon(egg, (150, 210, 140, 255))), "ui\\hud_full"),
        (hud_icon(coins, (250, 200, 40, 255)), "ui\\hud_shop"),
        (hud_icon(swords, (210, 220, 235, 255)), "ui\\hud_battle"),
        (hud_icon(ticket, (240, 150, 60, 255)), "ui\\hud_event"),
        (envelope_icon(), "ui\\hud_mail"),
        (hud_icon(house, (240, 230, 200, 255), (60, 110, 180, 255)), "ui\\hud_home"),
        (hud_icon(star, 32, 32, 26, (255, 90, 60, 255)), "ui\\hud_new"),
        (hud_icon(flask, (120, 220, 140, 255)), "ui\\hud_progress"),
        (check_icon(), "ui\\hud_done"),
        (grade_icon((90, 160, 240, 255)), "ui\\hud_grade_1"),
        (grade_icon((240, 160, 60, 255)), "ui\\hud_grade_2"),
    ]


# ---------------------------------------------------------------------------------------------
# Town field: the ground map, its scenery and the town's buildings.
#
# The field's isometric grid has 44 x 44 diamonds of 72 x 36 pixels; with the grid origin (31, -10)
# a cell (x, y) has its top vertex at (36 (a - b), 18 (a + b)) with a = x + 31, b = y - 10. In cell
# units u = px / 72 + py / 36 and v = py / 36 - px / 72 a world point lies in the cell
# (floor(u) - 31, floor(v) + 10), so the grid is the square 31 <= u <= 75, -10 <= v <= 34: a diamond
# from x = -108 to 3060 and y = 378 to 1962. Lines of constant u or v run along the diagonals of
# 72 x 36 tiles, so a ground of such tiles, each cut by its two diagonals into four triangles,
# draws the island's edges exactly.
FIELD_TILE = (72, 36)
FIELD_MAP_SIZE = (43, 56)  # 3096 x 2016 pixels: the island's diamond and the camera's margins
ISLAND_U = (31, 75)
ISLAND_V = (-10, 34)
CLIFF_DEPTH = 3            # in cells: the earth under the island's two lower edges
HAZE_FIRST_ROW = 33        # from this tile row down, open air is the sky's lowest colour
HAZE = (206, 228, 240, 255)
SKY_IMAGE_HEIGHT = 1000    # the field draws the sky 1.2 times as high: down to y = 1200


def noise(x, y, seed=0):
    """A repeatable value in [0, 1) for an integer point."""
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0


TOWN_CELLS = (0, 17)  # the cells of the master tile groups: the land a town can own
POND_CELLS = {(x, y) for x in range(21, 25) for y in range(3, 6)}  # in the meadow east of the town


def ground_material(px, py):
    """What lies at a world point: the town's lawn ("g") or the wild meadow around it ("m"), each
    in one of two cell shades, the pond ("w"), one of the cliff's earth bands ("l" left face, "r"
    right face), the haze below the island ("h") or open sky (".")."""
    u = px / 72.0 + py / 36.0
    v = py / 36.0 - px / 72.0
    if ISLAND_U[0] <= u <= ISLAND_U[1] and ISLAND_V[0] <= v <= ISLAND_V[1]:
        cell = (math.floor(u) - ISLAND_U[0], math.floor(v) - ISLAND_V[0])
        if cell in POND_CELLS:
            return "w"
        town = all(TOWN_CELLS[0] <= c <= TOWN_CELLS[1] for c in cell)
        return ("g%d" if town else "m%d") % ((cell[0] + cell[1]) % 2)
    depth = max(u - ISLAND_U[1], v - ISLAND_V[1])
    reach = min(u - ISLAND_U[0], v - ISLAND_V[0], CLIFF_DEPTH)
    if 0 < depth <= reach:
        face = "l" if v - ISLAND_V[1] >= u - ISLAND_U[1] else "r"
        return "c%s%d" % (face, min(CLIFF_DEPTH, int(math.ceil(depth))))
    if py >= HAZE_FIRST_ROW * FIELD_TILE[1]:
        return "h"
    return "."


def tile_quarter(x, y):
    """Which of a tile's four triangles (0 top, 1 right, 2 bottom, 3 left) holds a point of it."""
    dx = (x - FIELD_TILE[0] / 2.0) / (FIELD_TILE[0] / 2.0)
    dy = (y - FIELD_TILE[1] / 2.0) / (FIELD_TILE[1] / 2.0)
    if abs(dy) >= abs(dx):
        return 0 if dy < 0 else 2
    return 3 if dx < 0 else 1


QUARTER_CENTRES = ((36, 6), (60, 18), (36, 30), (12, 18))
GRASS = ((108, 174, 70), (116, 182, 76))
MEADOW = ((126, 172, 74), (130, 176, 78))
WATER = (88, 158, 214)
CLIFF = {1: (160, 112, 66), 2: (136, 92, 54), 3: (112, 74, 44)}


def ground_colour(material, x, y, variant):
    grain = noise(x, y, variant) - 0.5
    if is_grass(material):
        r, g, b = (GRASS if material[0] == "g" else MEADOW)[int(material[1])]
        k = 1.0 + grain * 0.12
        return (int(r * k), int(g * k), int(b * k), 255)
    if material == "w":
        k = 1.0 + grain * 0.05 + (0.08 if (y + x // 9) % 7 == 0 else 0.0)
        return (min(255, int(WATER[0] * k)), min(255, int(WATER[1] * k)), min(255, int(WATER[2] * k)), 255)
    if material.startswith("c"):
        r, g, b = CLIFF[int(material[2])]
        k = (1.0 if material[1] == "l" else 0.78) * (1.0 + grain * 0.16)
        return (int(r * k), int(g * k), int(b * k), 255)
    if material == "h":
        return HAZE
    return (0, 0, 0, 0)


def is_grass(material):
    return material[0] in "gm"


def ground_tile(key):
    """One tile of the ground: the materials of its four triangles and a look variant."""
    quarters, variant = key[:4], key[4]
    w, h = FIELD_TILE
    c = Canvas(w, h)

    def material_at(x, y):
        return quarters[tile_quarter(min(max(x, 0.01), w - 0.01), min(max(y, 0.01), h - 0.01))]

    for y in range(h):
        for x in range(w):
            samples = [(x + (i + 0.5) / 4.0, y + (j + 0.5) / 4.0) for i in range(4) for j in range(4)]
            found = [material_at(sx, sy) for sx, sy in samples]
            if len(set(found)) == 1:
                found, samples = found[:1], [(x + 0.5, y + 0.5)]
            total = [0.0, 0.0, 0.0, 0.0]
            for material, (sx, sy) in zip(found, samples):
                colour = ground_colour(material, x, y, variant)
                around = [material_at(sx + ox, sy + oy) for ox, oy in ((-3, 0), (3, 0), (0, -2), (0, 2))]
                if is_grass(material):
                    # A darker line where the grass ends against the sky, a lighter lip over the
                    # cliff, sand round the pond and a pale edging round the town's lawn.
                    if any(m == "." or m == "h" for m in around):
                        colour = shade(colour, 0.62)
                    elif any(m.startswith("c") for m in around):
                        colour = shade(colour, 1.25)
                    elif "w" in around:
                        colour = (222, 206, 150, 255)
                    elif material[0] == "g" and any(m[0] == "m" for m in around):
                        colour = shade(colour, 1.18)
                elif material == "w" and any(is_grass(m) for m in around):
                    colour = shade(colour, 1.2)
                elif material.startswith("c"):
                    above = material_at(sx, sy - 3)
                    if is_grass(above):
                        colour = shade(colour, 0.55)  # the grass's shadow on the earth
                for i in range(3):
                    total[i] += colour[i] * colour[3]
                total[3] += colour[3]
            if total[3] > 0:
                c.set(x, y, [int(round(total[i] / total[3])) for i in range(3)] + [int(round(total[3] / len(found)))])
    if any(is_grass(q) for q in quarters):
        # Tufts of darker grass, and flowers in the meadow, kept inside one material and away from
        # the tile's border.
        for n in range(3):
            tx = 8 + int(noise(variant, n, 7) * (w - 16))
            ty = 6 + int(noise(variant, n, 8) * (h - 12))
            here = material_at(tx, ty)
            if not is_grass(here) or not all(material_at(tx + ox, ty + oy) == here for ox in (-5, 5) for oy in (-4, 3)):
                continue
            if here[0] == "m" and n == variant % 3:
                for ox, oy, colour in ((-3, 0, (250, 250, 250, 255)), (2, -2, (250, 200, 90, 255)), (1, 2, (240, 150, 190, 255))):
                    c.rect(tx + ox, ty + oy, 2, 2, colour)
                continue
            for ox in (-2, 0, 2):
                for step in range(3):
                    c.blend(tx + ox + (ox // 2) * step // 2, ty - step, (70, 130, 50, 255), 0.8)
    return c


def ground_keys():
    """The tile key of every map cell, row by row."""
    cols, rows = FIELD_MAP_SIZE
    w, h = FIELD_TILE
    keys = []
    for j in range(rows):
        row = []
        for i in range(cols):
            quarters = tuple(ground_material(i * w + qx, j * h + qy) for qx, qy in QUARTER_CENTRES)
            variant = int(noise(i, j, 3) * 3) if any(is_grass(q) for q in quarters) else 0
            row.append(quarters + (variant,))
        keys.append(row)
    return keys


def build_field_ground(out):
    keys = ground_keys()
    unique = sorted({key for row in keys for key in row if any(q != "." for q in key[:4])})
    index = {key: n for n, key in enumerate(unique)}
    xnum = 8
    ynum = (len(unique) + xnum - 1) // xnum
    w, h = FIELD_TILE
    atlas = Canvas(xnum * w, ynum * h)
    for key, n in index.items():
        atlas.blit(ground_tile(key), (n % xnum) * w, (n // xnum) * h)
    write(out, "field_tiles.png", atlas.png())
    cols, rows = FIELD_MAP_SIZE
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<TOWNMAP>",
             '  <SETUP TILEWIDTH="%d" TILEHEIGHT="%d"/>' % FIELD_TILE,
             "  <RESOURCES>", "    <TILESET>",
             '      <RESOURCE FILE="field_tiles.png" XNUM="%d" YNUM="%d" WIDTH="%d" HEIGHT="%d"/>' % (xnum, ynum, w, h),
             "    </TILESET>", "  </RESOURCES>",
             '  <MAP X="%d" Y="%d">' % (cols, rows), '    <LAYER SHOW="true">', "      <TILES>"]
    for row in keys:
        tiles = []
        for key in row:
            n = index.get(key, -1)
            tu, tv = (n % xnum, n // xnum) if n >= 0 else (0, 0)
            tiles.append('<T TU="%d" TV="%d" TEXTURE_ID="%d"/>' % (tu, tv, 0 if n >= 0 else -1))
        lines.append("        " + "".join(tiles))
    lines += ["      </TILES>", "    </LAYER>", "  </MAP>", "</TOWNMAP>", ""]
    write(out, "Kestrune_TestMap.xml", "\n".join(lines).encode())


def overlay(dst, src, x, y):
    """Draws src over dst with its top-left corner at (x, y), blending by src's alpha."""
    for yy in range(src.height):
        for xx in range(src.width):
            p = src.pixels[yy * src.width + xx]
            if p[3]:
                dst.blend(x + xx, y + yy, p)


def scaled_down(src, factor):
    """The picture shrunk by an integer factor, averaging each block (premultiplied by alpha)."""
    w, h = src.width // factor, src.height // factor
    c = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            total = [0.0, 0.0, 0.0, 0.0]
            for yy in range(y * factor, (y + 1) * factor):
                for xx in range(x * factor, (x + 1) * factor):
                    p = src.pixels[yy * src.width + xx]
                    for i in range(3):
                        total[i] += p[i] * p[3]
                    total[3] += p[3]
            if total[3] > 0:
                c.set(x, y, [int(total[i] / total[3]) for i in range(3)] + [int(total[3] / factor / factor)])
    return c


def scaled_by(src, share):
    """The picture shrunk by any share up to 1, each pixel the average of a 4 x 4 grid of samples over
    the area it covers (premultiplied by alpha)."""
    w, h = max(1, int(src.width * share)), max(1, int(src.height * share))
    c = Canvas(w, h)
    step = 1.0 / share
    for y in range(h):
        for x in range(w):
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    xx = min(src.width - 1, int((x + (sx + 0.5) / 4) * step))
                    yy = min(src.height - 1, int((y + (sy + 0.5) / 4) * step))
                    p = src.pixels[yy * src.width + xx]
                    for i in range(3):
                        total[i] += p[i] * p[3]
                    total[3] += p[3]
            if total[3] > 0:
                c.set(x, y, [int(total[i] / total[3]) for i in range(3)] + [int(total[3] / 16)])
    return c


def ridge_picture(w, h, peaks, rock, snow, seed):
    """A mountain range rising from a bank of cloud: peaks (x, height) whose flanks reach the cloud
    inside the picture, so no slope ends in a cut at its edge and no peak touches its top. The field
    hangs these at many heights in open sky, so the foot is cloud, never a fade into a sky colour.
    Lit from the left: each peak's left face is light and its right face dark, the line between
    them running down a spur; lower peaks stand in front of higher ones."""
    c = Canvas(w, h)
    foot = h * 0.74
    rock_end = foot + (h - foot) * 0.45
    margin = w * 0.06
    peaks = sorted(((px, min(ph, h - 16.0)) for px, ph in peaks), key=lambda p: p[1])  # front first
    slopes = [1.15 + 0.2 * noise(i, 7, seed) for i in range(len(peaks))]

    def peak_top(i, x):
        px, ph = peaks[i]
        return h - ph + abs(x - px) * slopes[i] + 4 * math.sin(x / 6.0 + seed + i) + 2 * math.sin(x / 2.7 + i)

    for x in range(w):
        edge = h - (min(x, w - 1 - x) - margin) * 1.4
        for y in range(int(rock_end)):
            inside = [i for i in range(len(peaks)) if y >= max(peak_top(i, x), edge)]
            if not inside:
                continue
            i = inside[0]
            px, ph = peaks[i]
            top = h - ph
            depth = (y - top) / float(ph)
            spur = px + (y - top) * 0.22 * math.sin(seed + i * 2.1)
            lit = 1.0 + 0.14 * math.tanh((spur - x) / (3.0 + depth * 18.0))
            grain = 0.95 + 0.07 * noise(x, y, seed) + 0.04 * math.sin((x + y * 0.6) / 3.0 + noise(x // 9, y // 9, seed) * 6)
            colour = shade(rock, lit * (1.0 - 0.22 * y / float(h)) * grain)
            snow_line = top + ph * (0.2 + 0.06 * math.sin(x / 5.0 + seed * 3)) - abs(x - px) * 0.22
            if y < snow_line:
                colour = shade(snow, 0.9 + 0.1 * lit)
            # The face of a front peak is rimmed where it stands before a higher one.
            if len(inside) > 1 and y - peak_top(i, x) < 1.5 and y > edge + 1.5:
                colour = shade(colour, 1.18)
            c.set(x, y, colour[:3] + (255,))
        # A soft top edge along the silhouette.
        top_y = max(min(peak_top(i, x) for i in range(len(peaks))), edge)
        if 0 < top_y < rock_end:
            frac = 1.0 - (top_y - int(top_y))
            c.blend(x, int(top_y) - 1, shade(snow if top_y < h * 0.5 else rock, 0.95), frac * 0.8)
    cloud_bank(c, foot, seed)
    return c


def cloud_bank(c, top, seed):
    """A bank of cloud along the bottom of the picture, from `top` down, drawn over what is there:
    puffs that grow toward the middle, a row of smaller ones on them, round ends and a round lower
    edge inside the picture."""
    w, h = c.width, c.height
    deep = h - top
    puffs = []
    for row, (centre, size, x0, x1) in enumerate(((0.52, 0.46, 0.05, 0.95), (0.2, 0.34, 0.12, 0.88))):
        x, i = w * x0, 0
        while x <= w * x1:
            taper = 0.55 + 0.45 * math.sin(math.pi * x / w)
            r = deep * size * taper * (0.8 + 0.2 * noise(i, row, seed))
            puffs.append(ellipse(x, top + deep * (centre + 0.05 * noise(i, row + 2, seed)), r * 1.45, r))
            x += r * (1.0 + 0.4 * noise(i, row + 4, seed))
            i += 1
    c.paint(union(*puffs), vertical((252, 253, 255, 255), (198, 212, 232, 255), top - deep * 0.1, h))


def cloud_picture(w, h, seed):
    c = Canvas(w, h)
    puffs = [(w * (0.2 + 0.6 * noise(i, 1, seed)), h * (0.45 + 0.2 * noise(i, 2, seed)),
              h * (0.22 + 0.2 * noise(i, 3, seed))) for i in range(7)]
    body = union(*[ellipse(x, y, r * 1.3, r) for x, y, r in puffs] + [ellipse(w / 2, h * 0.62, w * 0.42, h * 0.2)])
    c.paint(body, vertical((255, 255, 255, 235), (214, 226, 240, 225), h * 0.2, h * 0.85))
    return c


def rock_picture(w, h, stone, seed, moss=True):
    """A heap of angular boulders with lit top faces and a little moss."""
    c = Canvas(w, h)
    boulders = [(w * 0.34, h * 0.62, w * 0.3, h * 0.36), (w * 0.68, h * 0.7, w * 0.26, h * 0.28),
                (w * 0.52, h * 0.44, w * 0.24, h * 0.36)]
    for i, (x, y, rx, ry) in enumerate(boulders):
        corners = []
        for k in range(7):
            a = math.pi * 2 * k / 7 + noise(i, seed, k) * 0.5
            r = 0.8 + 0.25 * noise(k, i, seed)
            corners.append((x + math.cos(a) * rx * r, min(h - 1.0, y + math.sin(a) * ry * r)))
        shape = polygon(corners)
        outlined(c, shape, stone, 1.0, vertical(shade(stone, 1.15), shade(stone, 0.62), y - ry, y + ry))
        top = [(x - rx * 0.7, y - ry * 0.2), (x - rx * 0.25, y - ry * 0.85), (x + rx * 0.5, y - ry * 0.7),
               (x + rx * 0.6, y - ry * 0.1), (x, y + ry * 0.05)]
        c.paint(intersect(polygon(top), shape), shade(stone, 1.35))
        if moss:
            c.paint(intersect(ellipse(x - rx * 0.1, y - ry * 0.75, rx * 0.55, ry * 0.22), shape), (104, 168, 72, 255))
    return c


def tuft_picture(w, h, blade, seed, flowers=None):
    c = Canvas(w, h)
    for i in range(int(w / 3)):
        x = 3 + (w - 6) * noise(i, seed, 1)
        lean = (noise(i, seed, 2) - 0.5) * w * 0.3
        top = h * (0.15 + 0.5 * noise(i, seed, 3))
        c.paint(polygon([(x - 2.5, h), (x + lean, top), (x + 2.5, h)]),
                vertical(shade(blade, 1.25), shade(blade, 0.7), top, h))
    for i in range(len(flowers or ())):
        x, y = w * (0.2 + 0.6 * noise(i, seed, 4)), h * (0.2 + 0.4 * noise(i, seed, 5))
        outlined(c, ellipse(x, y, 3, 3), flowers[i], 0.6)
        c.paint(ellipse(x, y, 1.2, 1.2), (255, 230, 90, 255))
    return c


def bush_picture(w, h, leaves, seed):
    c = Canvas(w, h)
    for i in range(9):
        x = w * (0.15 + 0.7 * noise(i, seed, 1))
        y = h * (0.45 + 0.3 * noise(i, seed, 2))
        r = h * (0.22 + 0.12 * noise(i, seed, 3))
        outlined(c, ellipse(x, y, r * 1.2, r), leaves, 0.8, vertical(shade(leaves, 1.3), shade(leaves, 0.75), y - r, y + r))
    return c


def diamond_picture(w, h, fill, edge, edge_width=2.0):
    c = Canvas(w, h)
    outer = polygon([(w / 2.0, 0), (w, h / 2.0), (w / 2.0, h), (0, h / 2.0)])
    c.paint(outer, edge)
    k = edge_width * 2.0
    c.paint(polygon([(w / 2.0, k / 2), (w - k, h / 2.0), (w / 2.0, h - k / 2), (k, h / 2.0)]), fill)
    return c


def selection_square(size, fill, border):
    """The chosen land's outline: a rim and a faint inside, so the buildings on it stay in sight.
    The field draws it with premultiplied blending, so each pixel's colour is already weighted by
    its alpha."""
    def premultiplied(colour):
        return tuple(int(round(colour[i] * colour[3] / 255.0)) for i in range(3)) + (colour[3],)

    c = Canvas(size, size)
    inside = rounded_box(10, 10, size - 10, size - 10, 4)
    c.paint(minus(rounded_box(0, 0, size, size, 6), inside), premultiplied(border))
    c.paint(inside, premultiplied(fill))
    return c


def field_scenery():
    """The 21 pictures the town field loads once by file name, with their look."""
    sky = Canvas(4, SKY_IMAGE_HEIGHT)
    stops = [(0, (64, 128, 214)), (420, (122, 184, 238)), (760, (180, 214, 240)), (900, HAZE[:3])]
    for y in range(SKY_IMAGE_HEIGHT):
        for (y0, c0), (y1, c1) in zip(stops, stops[1:] + [(SKY_IMAGE_HEIGHT, HAZE[:3])]):
            if y0 <= y <= y1:
                t = (y - y0) / float(max(1, y1 - y0))
                colour = tuple(int(c0[i] + (c1[i] - c0[i]) * t) for i in range(3)) + (255,)
                break
        for x in range(4):
            sky.set(x, y, colour)
    rock = (128, 122, 112, 255)
    far = (150, 170, 196, 255)
    return [
        ("sky_01.png", sky),
        ("mountain_01.png", ridge_picture(420, 260, [(150, 250), (300, 180)], (104, 128, 132, 255), (246, 248, 252, 255), 1)),
        ("mountain_02.png", ridge_picture(500, 300, [(120, 210), (280, 290), (420, 200)], (96, 120, 126, 255),
                                         (246, 248, 252, 255), 2)),
        ("mountain_03.png", ridge_picture(380, 220, [(110, 150), (250, 210)], (112, 136, 128, 255), (240, 244, 250, 255), 3)),
        ("sky_m_01.png", ridge_picture(520, 220, [(140, 200), (380, 160)], far, (236, 242, 250, 255), 4)),
        ("sky_m_02.png", ridge_picture(640, 280, [(160, 230), (360, 270), (540, 210)], far, (236, 242, 250, 255), 5)),
        ("rock_01.png", rock_picture(130, 110, rock, 1)),
        ("rock_02.png", rock_picture(110, 80, shade(rock, 1.1), 2)),
        ("rock_03.png", rock_picture(150, 120, shade(rock, 0.95), 3)),
        ("rock_04.png", rock_picture(100, 70, shade(rock, 1.05), 4, moss=False)),
        ("grass_01.png", tuft_picture(36, 26, (86, 160, 62, 255), 1)),
        ("grass_02.png", bush_picture(70, 46, (78, 150, 60, 255), 2)),
        ("grass_03.png", tuft_picture(50, 40, (96, 170, 66, 255), 3)),
        ("grass_04.png", tuft_picture(40, 28, (90, 166, 64, 255), 4,
                                      [(250, 250, 250, 255), (250, 170, 200, 255), (250, 250, 250, 255)])),
        ("alphatex.png", Canvas(16, 16, (255, 255, 255, 255))),
        ("land_selected.png", selection_square(264, (255, 255, 255, 40), (255, 255, 255, 220))),
        ("land_selected_02.png", selection_square(264, (255, 250, 200, 40), (255, 240, 160, 220))),
        ("vine_00.png", bush_picture(90, 56, (70, 140, 58, 255), 7)),
        ("cloud_01.png", cloud_picture(240, 100, 1)),
        ("cloud_02.png", cloud_picture(300, 120, 2)),
        ("top_00.png", floating_rock_picture(180, 150)),
    ]


def floating_rock_picture(w, h):
    """A small far island: grass on top, rock hanging below."""
    c = Canvas(w, h)
    c.paint(polygon([(w * 0.08, h * 0.32), (w * 0.92, h * 0.32), (w * 0.62, h * 0.78), (w * 0.5, h),
                     (w * 0.36, h * 0.72)]), vertical((150, 120, 90, 255), (90, 72, 60, 255), h * 0.3, h))
    c.paint(ellipse(w / 2, h * 0.32, w * 0.44, h * 0.1), (112, 178, 80, 255))
    for x, r in ((0.35, 0.16), (0.55, 0.2), (0.7, 0.13)):
        outlined(c, ellipse(w * x, h * 0.2, w * r * 0.6, h * r), (70, 140, 64, 255), 0.8)
    return c


def build_field_scenery(out):
    for name, picture in field_scenery():
        write(out, name, picture.png())


def grid_pictures():
    """The edit mode's cell marks: the land grid and the three footprint looks."""
    w, h = FIELD_TILE
    return [
        ("grid.png", diamond_picture(w, h, (255, 255, 255, 30), (255, 255, 255, 150), 1.0)),
        ("grid_00.png", diamond_picture(w, h, (90, 150, 255, 90), (200, 225, 255, 220))),
        ("grid_01.png", diamond_picture(w, h, (240, 60, 50, 120), (255, 170, 160, 230))),
        ("grid_02.png", diamond_picture(w, h, (70, 220, 90, 120), (190, 255, 190, 230))),
    ]


def platform_friend_badge():
    """The friend list's mark of a friend on the player's platform: a speech bubble on a gold coin."""
    c = Canvas(24, 24)
    c.paint(ellipse(12, 12, 11, 11), (250, 205, 40, 255))
    c.paint(ellipse(12, 11, 7, 5), (70, 45, 25, 255))
    c.paint(polygon([(8, 14), (6, 19), (12, 15)]), (70, 45, 25, 255))
    return c


def arrival_pictures():
    """What a reward drop turns into as it reaches its HUD panel, by the panel it flies to."""
    return [
        ("ani_coin.png", small_icon(coins, (250, 200, 40, 255))),
        ("ani_cash.png", small_icon(gem, RUBY)),
        ("ani_energy.png", small_icon(bolt, (90, 200, 250, 255))),
        ("ani_meat.png", heart_icon()),
        ("home.png", hud_icon(house, (240, 230, 200, 255), (60, 110, 180, 255))),
        ("mainicon_inven.png", hud_icon(chest, (150, 95, 45, 255), (230, 190, 80, 255))),
        ("mainicon_dragon.png", hud_icon(egg, (150, 210, 140, 255))),
        ("mainicon_lv.png", hud_icon(star, 32, 32, 26, (250, 210, 80, 255))),
    ]


def build_field_ui_sets(out):
    """Texture sets of the field's folders: "2_main.xml" holds the grids under both the plain and
    the UI-prefixed name and the reward drops' arrival pictures, "2_friend.xml" the helpers' stock
    pictures."""
    grids = []
    for name, picture in grid_pictures():
        grids.append((picture, "2_main\\" + name))
    arrivals = [(picture, "2_main\\" + name) for name, picture in arrival_pictures()]
    sheet, places = pack(grids + arrivals, 256)
    places += [("ui\\" + place[0],) + place[1:] for place in places[:len(grids)]]
    write(out, "2_main_sheet.png", sheet.png())
    write(out, "2_main.xml", texture_list_xml("2_main_sheet.png", places))
    stranger = ((235, 200, 170, 255), (90, 80, 70, 255), None, None)
    friends = [(portrait_icon((150, 160, 175, 255), stranger, (120, 130, 150, 255), size=73), "2_friend\\picture.png"),
               (portrait_icon(PURPLE, PEOPLE["voro"], (240, 180, 60, 255), size=73), "2_friend\\voro_sample.png"),
               (platform_friend_badge(), "2_friend\\picture_04.png")]
    sheet, places = pack(friends, 160)
    write(out, "2_friend_sheet.png", sheet.png())
    write(out, "2_friend.xml", texture_list_xml("2_friend_sheet.png", places))


# The shop's own pictures: the background piece tiled behind the catalog (also as a single image,
# which the catalog loads first), the four badges of an offer, and the mating-buff icons of a
# dragon offer.
def shop_background():
    """The shop's wall, tiled behind its cards: warm wooden planks standing side by side, with grain
    and a dark seam between planks, seamless in both directions so no tile edge shows."""
    c = Canvas(64, 64)
    for y in range(64):
        for x in range(64):
            plank, across = x // 32, x % 32
            tone = (0.96, 1.04)[plank]
            grain = 0.04 * math.sin((y / 64.0) * 2 * math.pi * 3 + across * 0.45 + plank * 2.0) + \
                0.025 * math.sin((y / 64.0) * 2 * math.pi * 7 + across * 0.9)
            colour = shade((214, 170, 116, 255), tone + grain)
            if across == 0:
                colour = shade(colour, 0.62)
            elif across == 1 or across == 31:
                colour = shade(colour, 0.85)
            elif across == 2:
                colour = shade(colour, 1.08)
            c.set(x, y, colour)
    return c


def shop_stand():
    """A wooden display stand against the shop's wall, with the goods of the shop on its shelves (an
    egg, coins, a potion, a gift, a gem and a heart), standing where a tab's few cards leave the
    wall bare: cards that reach it lie over it."""
    w, h = 148, 380
    c = Canvas(w, h)
    wood, dark = (150, 96, 52, 255), (82, 50, 24, 255)
    c.paint(rounded_box(6, 6, w - 6, h - 4, 8), (60, 36, 14, 90))  # its shadow on the wall
    c.paint(rounded_box(10, 30, w - 10, h - 8, 6), vertical((120, 76, 40, 255), (96, 60, 30, 255), 30, h))
    for x0 in (4, w - 20):
        outlined(c, rounded_box(x0, 18, x0 + 16, h - 2, 4), wood, 1.0)
    outlined(c, rounded_box(0, 4, w, 30, 6), shade(wood, 1.1), 1.0)
    shelves = (130, 240, 350)
    for y in shelves:
        outlined(c, rounded_box(2, y, w - 2, y + 14, 3), shade(wood, 1.15), 1.0)
        c.paint(rounded_box(6, y + 14, w - 6, y + 18, 2), dark)
    goods = [(egg, (230, 200, 120, 255)), (coins, GOLD), (potion, (90, 200, 120, 255)), (gift, None),
             (gem, RED), (heart, (240, 90, 120, 255))]
    k = 1.0
    for i, (draw, colour) in enumerate(goods):
        item = Canvas(64, 64)
        if draw is gift:
            gift(item, k, (90, 140, 220, 255), (250, 210, 80, 255))
        else:
            draw(item, k, colour)
        shelf = shelves[i // 2]
        overlay(c, item, 10 + (i % 2) * 64, shelf - 62)
    return c


def buff_icon(colour, draw):
    c = Canvas(47, 47)
    c.paint(ellipse(23.5, 23.5, 22, 22), shade(colour, 0.6))
    c.paint(ellipse(23.5, 23.5, 19, 19), colour)
    draw(c)
    return c


def part_glyph(code):
    """The dragon part a trait or a museum row is about, drawn light on the part's disc (47 x 47):
    a head, a body, an eye, claws, a mouth, a tail, a wing, a cloud, a pattern."""
    light, dark = (252, 248, 236, 255), (70, 50, 40, 255)

    def head(c):
        outlined(c, union(ellipse(20, 25, 11, 9), polygon([(24, 18), (38, 24), (36, 31), (24, 32)])), light, 0.8)
        outlined(c, union(polygon([(13, 18), (10, 8), (18, 16)]), polygon([(19, 16), (20, 6), (24, 16)])), light, 0.6)
        c.paint(ellipse(21, 22, 2, 2), dark)

    def body(c):
        outlined(c, ellipse(23.5, 26, 13, 10), light, 0.8)
        c.paint(ellipse(23.5, 29, 8, 5), (236, 206, 160, 255))

    def eye(c):
        outlined(c, intersect(ellipse(23.5, 16, 16, 16), ellipse(23.5, 31, 16, 16)), light, 0.8)
        c.paint(ellipse(23.5, 23.5, 5, 6), (60, 150, 70, 255))
        c.paint(ellipse(23.5, 23.5, 1.6, 5), dark)

    def claws(c):
        for x in (15, 23.5, 32):
            outlined(c, polygon([(x - 4, 14), (x + 3, 14), (x + 1, 30), (x - 2, 35)]), light, 0.7)

    def mouth(c):
        outlined(c, polygon([(8, 18), (38, 14), (36, 22), (12, 24)]), light, 0.7)
        outlined(c, polygon([(12, 28), (36, 27), (38, 34), (9, 32)]), light, 0.7)
        for x in (16, 22, 28):
            c.paint(polygon([(x, 23), (x + 3, 23), (x + 1.5, 27)]), (255, 255, 255, 255))

    def tail(c):
        for i in range(12):
            t = i / 11.0
            c.paint(ellipse(10 + 26 * t, 30 - 14 * math.sin(t * 3.0), 4.6 - 2.6 * t, 4.6 - 2.6 * t), light)
        c.paint(polygon([(33, 16), (42, 10), (38, 20)]), light)

    def wing(c):
        outlined(c, polygon([(10, 34), (14, 12), (38, 9), (34, 18), (30, 17), (28, 26), (22, 24), (18, 33)]), light, 0.7)
        c.paint(capsule(14, 12, 18, 32, 1.6), shade(light, 0.7))

    def cloud(c):
        outlined(c, union(ellipse(16, 27, 8, 7), ellipse(25, 22, 9, 9), ellipse(33, 28, 7, 6),
                          rounded_box(10, 26, 38, 34, 4)), light, 0.7)

    def pattern(c):
        for y in (15, 23.5, 32):
            c.paint(capsule(11, y + 3, 36, y - 3, 4.5), light)

    return {"05": head, "04": body, "06": eye, "07": claws, "08": mouth, "09": tail, "11": wing, "10": cloud,
            "12": pattern}[code]


def build_shop_pictures(out):
    background = shop_background()
    write(out, "shop_24.png", background.png())
    write(out, "shop_stand.png", shop_stand().png())
    badges = [(background, "2_shop\\shop_24.png"),
              (word_badge("活动", (220, 90, 40, 255)), "2_shop\\shop_event.png"),
              (word_badge("新品", (60, 170, 80, 255)), "2_shop\\shop_new.png"),
              (word_badge("特价", (220, 50, 90, 255)), "2_shop\\shop_sale.png"),
              (word_badge("热卖", (240, 150, 30, 255), (255, 250, 200, 255)), "2_shop\\shop_hot.png")]
    sheet, places = pack(badges, 256)
    write(out, "2_shop_sheet.png", sheet.png())
    write(out, "2_shop.xml", texture_list_xml("2_shop_sheet.png", places))
    icons = [(buff_icon(MUSEUM_PART_COLOURS[code], part_glyph(code)), "2_spread\\s_icon_%s_2.png" % code)
             for code in ("05", "10", "09", "11", "08")]
    icons += museum_part_icons()
    sheet, places = pack(icons, 256)
    write(out, "2_spread_sheet.png", sheet.png())
    write(out, "2_spread.xml", texture_list_xml("2_spread_sheet.png", places))


# The museum's part rows: per part code a dim icon (part not fitting), a bright one ("_2", fitting;
# the shop's buff icons already give some of these) and a small label with the part's name ("_3").
MUSEUM_PART_COLOURS = {"04": RED, "05": (200, 90, 60, 255), "06": BLUE, "07": GREEN, "10": (120, 200, 230, 255),
                       "12": (200, 120, 200, 255), "09": (150, 200, 90, 255), "11": (170, 110, 220, 255),
                       "08": GOLD}
# The part each code stands for, named as the laboratory's part buttons name it.
MUSEUM_PART_NAMES = {"04": "身体", "05": "头", "06": "眼睛", "07": "爪子", "10": "云", "12": "花纹", "09": "尾巴",
                     "11": "翅膀", "08": "嘴"}
SHOP_BUFF_CODES = {"05", "10", "09", "11", "08"}


def part_label(colour, name):
    """The part's name in light letters on a small pill of the part's colour."""
    word = text_picture(name, 13, (255, 250, 235, 255))
    c = Canvas(max(40, word.width + 14), 18)
    c.paint(rounded_box(0, 0, c.width, 18, 6), shade(colour, 0.5))
    centred(c, word, c.width / 2.0, 9)
    return c


def museum_part_icons():
    icons = []
    for code, colour in MUSEUM_PART_COLOURS.items():
        icons.append((greyed(buff_icon(colour, part_glyph(code))), "2_spread\\s_icon_%s.png" % code))
        if code not in SHOP_BUFF_CODES:
            icons.append((buff_icon(colour, part_glyph(code)), "2_spread\\s_icon_%s_2.png" % code))
        icons.append((part_label(colour, MUSEUM_PART_NAMES[code]), "2_spread\\s_icon_%s_3.png" % code))
    return icons


def laboratory_background():
    """The laboratory's wall tile: dark violet stone blocks with a faint glowing rune in the middle,
    drawn seamless so the screen can tile it."""
    c = Canvas(80, 80, (58, 48, 78, 255))
    for row in range(2):
        shift = 20 * row
        for col in range(-1, 2):
            x0 = col * 40 + shift
            c.paint(rounded_box(x0 + 2, row * 40 + 2, x0 + 38, row * 40 + 38, 4),
                    vertical((72, 60, 96, 255), (62, 52, 84, 255), row * 40, row * 40 + 40))
    c.paint(ellipse(40, 40, 9, 9), (120, 96, 170, 120))
    c.paint(ellipse(40, 40, 4, 4), (200, 180, 255, 150))
    return c


def build_museum_pictures(out):
    write(out, "mu_24.png", museum_wallpaper().png())
    write(out, "spread_30.png", laboratory_background().png())


# The town's buildings. A building on an n x n footprint is drawn in a picture 72 n wide whose
# bottom centre is the footprint's lowest vertex, where the field stands it.
class Iso:
    """A diamond of the ground in a picture: bottom vertex (cx, by), half width hw (height hw / 2)."""

    def __init__(self, cx, by, hw):
        self.cx, self.by, self.hw, self.hh = cx, by, hw, hw / 2.0

    def corners(self, lift=0.0):
        cx, by, hw, hh = self.cx, self.by - lift, self.hw, self.hh
        return [(cx, by), (cx + hw, by - hh), (cx, by - 2 * hh), (cx - hw, by - hh)]

    def face(self, side, s0, s1, t0, t1):
        """A quad on the left (side -1) or right (+1) wall: s along the wall from its outer corner
        to the front, t up from the ground in pixels."""
        cx, by, hw, hh = self.cx, self.by, self.hw, self.hh

        def at(s, t):
            return (cx + side * hw * (1 - s), by - hh * (1 - s) - t)
        return polygon([at(s0, t0), at(s1, t0), at(s1, t1), at(s0, t1)])


def iso_ground(c, iso, colour):
    c.paint(grown(polygon(iso.corners()), 1.0), shade(colour, 0.75))
    c.paint(polygon(iso.corners()), colour)


def iso_walls(c, iso, height, wall):
    (fx, fy), (rx, ry), _, (lx, ly) = iso.corners()
    outline = shade(wall, 0.35)
    left = polygon([(lx, ly), (fx, fy), (fx, fy - height), (lx, ly - height)])
    right = polygon([(fx, fy), (rx, ry), (rx, ry - height), (fx, fy - height)])
    c.paint(grown(union(left, right), 1.2), outline)
    c.paint(left, vertical(shade(wall, 1.05), shade(wall, 0.85), fy - height, fy))
    c.paint(right, vertical(shade(wall, 0.82), shade(wall, 0.66), fy - height, fy))


def iso_hip_roof(c, iso, height, rise, roof, overhang=6.0):
    (fx, fy), (rx, ry), (bx, by), (lx, ly) = iso.corners(height)
    apex = (fx, (fy + by) / 2.0 - rise)
    front, left, right = (fx, fy + overhang * 0.5), (lx - overhang, ly), (rx + overhang, ry)
    back = (bx, by - overhang * 0.5)
    outline = shade(roof, 0.35)
    c.paint(grown(polygon([front, right, back, left]), 1.2), outline)
    c.paint(grown(polygon([left, front, right, apex]), 1.2), outline)
    c.paint(polygon([left, front, apex]), vertical(shade(roof, 1.15), roof, apex[1], front[1]))
    c.paint(polygon([front, right, apex]), vertical(shade(roof, 0.8), shade(roof, 0.68), apex[1], front[1]))
    c.paint(capsule(front[0], front[1], apex[0], apex[1], 1.6), shade(roof, 1.3))


def iso_window(c, iso, side, s, t, w=0.14, h=16, glass=(150, 205, 240, 255)):
    frame = (250, 245, 230, 255)
    c.paint(iso.face(side, s - 0.02, s + w + 0.02, t - 2, t + h + 2), frame)
    c.paint(iso.face(side, s, s + w, t, t + h), vertical(shade(glass, 1.2), shade(glass, 0.8), 0, 400))


def iso_door(c, iso, side, s, w=0.2, h=26, wood=(130, 80, 40, 255)):
    c.paint(iso.face(side, s - 0.03, s + w + 0.03, 0, h + 3), shade(wood, 0.5))
    c.paint(iso.face(side, s, s + w, 0, h), wood)


def building_canvas(n, height):
    w = 72 * n
    h = 36 * n + height
    return Canvas(w, h), Iso(w / 2.0, h - 1.0, w / 2.0)


def inset(iso, by):
    """The diamond shrunk by `by` pixels of half width, keeping its centre."""
    return Iso(iso.cx, iso.by - by / 2.0, iso.hw - by)


def lair_picture():
    c, iso = building_canvas(2, 96)
    iso_ground(c, inset(iso, 6), (186, 160, 112, 255))
    cx, by = iso.cx, iso.by - 36
    stone = (150, 140, 128, 255)
    mound = union(ellipse(cx, by - 22, 58, 52), ellipse(cx - 34, by - 4, 28, 22), ellipse(cx + 36, by - 2, 26, 20))
    outlined(c, mound, stone, 1.2, vertical(shade(stone, 1.3), shade(stone, 0.7), by - 74, by + 20))
    for x, y, r in ((-30, -48, 9), (18, -60, 11), (34, -30, 8), (-8, -28, 7)):
        c.paint(ellipse(cx + x, by + y, r * 1.3, r), shade(stone, 1.45))
    cave = union(ellipse(cx - 8, by + 2, 26, 30), rounded_box(cx - 34, by + 2, cx + 18, by + 22, 4))
    c.paint(intersect(grown(cave, 3), mound), shade(stone, 0.5))
    c.paint(intersect(cave, mound), vertical((40, 28, 30, 255), (70, 50, 40, 255), by - 28, by + 22))
    for i in range(9):  # straw at the cave's mouth
        x = cx - 30 + i * 6
        c.paint(capsule(x, by + 20, x + 5 - (i % 3) * 4, by + 12, 2.2), (225, 190, 90, 255))
    c.paint(ellipse(cx + 30, by - 70, 14, 9), (96, 160, 70, 255))
    return c


def gold_mine_picture(level):
    c, iso = building_canvas(2, 90 + 16 * level)
    iso_ground(c, inset(iso, 6), (176, 150, 104, 255))
    cx, by = iso.cx, iso.by - 44
    hill = (130, 118, 98, 255)
    outlined(c, union(ellipse(cx + 8, by - 14, 56, 46 + 8 * level), ellipse(cx - 30, by + 4, 32, 26)), hill, 1.2,
             vertical(shade(hill, 1.25), shade(hill, 0.72), by - 60, by + 30))
    for x, y in ((20, -40), (34, -10), (-40, -10), (4, -58)):
        c.paint(ellipse(cx + x, by + y, 6, 4), (250, 210, 60, 255))
    wood = (150, 96, 48, 255)
    c.paint(rounded_box(cx - 22, by - 20, cx + 14, by + 20, 3), (36, 26, 22, 255))
    for x0, x1, y0, y1 in ((-26, -20, -24, 22), (12, 18, -24, 22), (-30, 22, -30, -22)):
        outlined(c, rounded_box(cx + x0, by + y0, cx + x1, by + y1, 1), wood, 0.8)
    # A cart of gold at the entrance.
    cart = polygon([(cx - 46, by + 14), (cx - 14, by + 22), (cx - 12, by + 36), (cx - 42, by + 30)])
    c.paint(grown(cart, 1.2), shade(wood, 0.4))
    c.paint(cart, wood)
    for x, y in ((-40, 12), (-32, 10), (-24, 14), (-36, 6), (-28, 5), (-20, 10)):
        outlined(c, ellipse(cx + x, by + y, 5, 4), (250, 205, 50, 255), 0.6)
    for x in (-38, -18):
        c.paint(ellipse(cx + x, by + 33, 4, 4), (60, 50, 40, 255))
    if level > 1:  # the second level adds a lift tower
        outlined(c, rounded_box(cx + 30, by - 104, cx + 36, by - 20, 1), wood, 0.8)
        outlined(c, rounded_box(cx + 50, by - 96, cx + 56, by - 12, 1), wood, 0.8)
        outlined(c, polygon([(cx + 24, by - 100), (cx + 44, by - 118), (cx + 62, by - 92)]), (200, 70, 50, 255), 0.8)
        c.paint(ellipse(cx + 43, by - 90, 7, 7), (250, 210, 60, 255))
    return c


def mailbox_picture():
    c, iso = building_canvas(1, 64)
    iso_ground(c, inset(iso, 14), (180, 156, 110, 255))
    cx, by = iso.cx, iso.by - 18
    outlined(c, rounded_box(cx - 3, by - 40, cx + 3, by + 2, 1), (130, 84, 44, 255), 0.8)
    box = (214, 54, 46, 255)
    outlined(c, union(rounded_box(cx - 16, by - 62, cx + 14, by - 38, 3), ellipse(cx - 1, by - 60, 15, 8)), box, 0.9,
             vertical(shade(box, 1.25), shade(box, 0.8), by - 68, by - 38))
    c.paint(rounded_box(cx - 12, by - 52, cx - 2, by - 48, 1), (60, 20, 20, 255))
    outlined(c, rounded_box(cx + 12, by - 72, cx + 15, by - 52, 1), (250, 220, 70, 255), 0.6)
    outlined(c, polygon([(cx + 15, by - 72), (cx + 26, by - 68), (cx + 15, by - 64)]), (250, 220, 70, 255), 0.6)
    return c


def tree_picture(n, height, canopy, fruit=None):
    c, iso = building_canvas(n, height)
    iso_ground(c, inset(iso, 10 * n), (96, 150, 64, 255))
    cx, by = iso.cx, iso.by - 18 * n
    trunk = (124, 80, 44, 255)
    outlined(c, polygon([(cx - 7 * n, by + 4), (cx - 3 * n, by - height * 0.45), (cx + 3 * n, by - height * 0.45),
                         (cx + 7 * n, by + 4)]), trunk, 1.0)
    r = 26.0 * n
    top = by - height * 0.55
    blobs = [(0, -r * 0.55, r), (-r * 0.75, 0, r * 0.72), (r * 0.75, 0, r * 0.72), (-r * 0.35, r * 0.35, r * 0.6),
             (r * 0.4, r * 0.4, r * 0.6)]
    crown = union(*[ellipse(cx + x, top + y, rr, rr * 0.9) for x, y, rr in blobs])
    outlined(c, crown, canopy, 1.2, vertical(shade(canopy, 1.3), shade(canopy, 0.75), top - r * 1.4, top + r))
    for x, y, rr in blobs:
        c.paint(ellipse(cx + x - rr * 0.3, top + y - rr * 0.4, rr * 0.35, rr * 0.22), shade(canopy, 1.45))
    for i in range(9 if fruit else 0):
        x = cx + (noise(i, n, 11) - 0.5) * r * 2.2
        y = top + (noise(i, n, 12) - 0.6) * r * 1.4
        outlined(c, ellipse(x, y, 5 * n * 0.7, 5 * n * 0.7), fruit, 0.7)
        c.paint(ellipse(x - 1.5, y - 1.5, 1.6, 1.6), (255, 255, 230, 255))
    return c


def lab_picture(wall, roof, dome):
    c, iso = building_canvas(3, 150)
    iso_ground(c, inset(iso, 8), (196, 184, 160, 255))
    body = inset(iso, 26)
    iso_walls(c, body, 58, wall)
    iso_window(c, body, -1, 0.15, 24)
    iso_window(c, body, -1, 0.62, 24)
    iso_door(c, body, 1, 0.12)
    iso_window(c, body, 1, 0.55, 24)
    iso_hip_roof(c, body, 58, 34, roof)
    cx, top = body.cx, body.by - body.hh - 58 - 30
    if dome:  # an observatory with its telescope
        outlined(c, intersect(ellipse(cx, top, 30, 28), rounded_box(0, 0, 999, top + 1, 0)), dome, 1.0,
                 vertical(shade(dome, 1.35), shade(dome, 0.8), top - 28, top))
        c.paint(rounded_box(cx - 4, top - 28, cx + 4, top, 1), shade(dome, 0.5))
        c.paint(capsule(cx + 2, top - 16, cx + 30, top - 44, 7), (70, 80, 100, 255))
    else:  # a chimney with a flask on top
        outlined(c, rounded_box(cx + 20, top - 46, cx + 34, top + 8, 2), shade(wall, 0.9), 1.0)
        outlined(c, union(ellipse(cx + 27, top - 56, 12, 12), rounded_box(cx + 23, top - 76, cx + 31, top - 60, 1)),
                 (120, 220, 140, 255), 0.9)
    return c


def collection_picture():
    c, iso = building_canvas(2, 110)
    iso_ground(c, inset(iso, 6), (200, 190, 170, 255))
    body = inset(iso, 18)
    marble = (236, 228, 210, 255)
    iso_walls(c, body, 52, marble)
    for s in (0.08, 0.36, 0.64):  # columns on the left front
        c.paint(body.face(-1, s, s + 0.1, 0, 52), shade(marble, 1.12))
        c.paint(body.face(-1, s + 0.07, s + 0.1, 0, 52), shade(marble, 0.8))
    iso_door(c, body, 1, 0.2, w=0.26, h=30, wood=(110, 60, 90, 255))
    iso_hip_roof(c, body, 52, 28, (120, 90, 170, 255))
    top = body.by - body.hh - 52 - 26
    outlined(c, ellipse(body.cx, top, 8, 8), (250, 210, 70, 255), 0.8)
    return c


def rock_object_picture():
    c, iso = building_canvas(1, 34)
    rock = rock_picture(64, 52, (134, 126, 114, 255), 9)
    overlay(c, rock, 4, c.height - 62)
    return c


def arena_picture():
    c, iso = building_canvas(3, 96)
    iso_ground(c, inset(iso, 4), (200, 176, 126, 255))
    cx, cy = iso.cx, iso.by - iso.hh
    wall = (196, 150, 100, 255)
    outer = ellipse(cx, cy - 6, 98, 50)
    inner = ellipse(cx, cy - 10, 74, 34)
    c.paint(ellipse(cx, cy + 10, 98, 50), shade(wall, 0.5))
    c.paint(rounded_box(cx - 98, cy - 6, cx + 98, cy + 12, 0), vertical(shade(wall, 0.95), shade(wall, 0.7), cy, cy + 60))
    c.paint(ellipse(cx, cy + 12, 98, 50), vertical(shade(wall, 0.95), shade(wall, 0.62), cy, cy + 62))
    c.paint(outer, shade(wall, 1.2))
    c.paint(inner, (214, 192, 140, 255))
    c.paint(intersect(ellipse(cx, cy - 18, 74, 30), inner), (178, 150, 100, 255))
    c.paint(ellipse(cx, cy - 6, 30, 13), (236, 220, 170, 255))
    for i in range(12):  # arches round the wall
        a = math.pi * (0.08 + 0.84 * i / 11.0)
        x = cx - math.cos(a) * 90
        y = cy + 8 + math.sin(a) * 44
        c.paint(rounded_box(x - 4, y - 4, x + 4, y + 8, 3), shade(wall, 0.45))
    for x, colour in ((-80, RED), (0, BLUE), (80, GOLD)):  # banners on poles
        pole_y = cy - 50 - (0 if x else 8)
        outlined(c, rounded_box(cx + x - 1.5, pole_y, cx + x + 1.5, pole_y + 40, 1), (110, 80, 50, 255), 0.6)
        outlined(c, polygon([(cx + x + 1.5, pole_y), (cx + x + 22, pole_y + 6), (cx + x + 1.5, pole_y + 13)]), colour, 0.7)
    return c


def signpost_picture(colour, mark):
    c, iso = building_canvas(1, 56)
    iso_ground(c, inset(iso, 16), (176, 150, 104, 255))
    cx, by = iso.cx, iso.by - 18
    outlined(c, rounded_box(cx - 3, by - 40, cx + 3, by + 2, 1), (130, 84, 44, 255), 0.8)
    outlined(c, rounded_box(cx - 22, by - 60, cx + 22, by - 36, 4), (236, 214, 160, 255), 0.9)
    mark(c, 0.34, cx - 11, by - 59, colour)
    return c


def book_mark(c, k, x, y, colour):
    c.paint(rounded_box(x + 14 * k, y + 20 * k, x + 50 * k, y + 50 * k, 3 * k), colour)
    c.paint(rounded_box(x + 30 * k, y + 20 * k, x + 34 * k, y + 50 * k, 0), (255, 255, 255, 255))


def flag_mark(c, k, x, y, colour):
    c.paint(rounded_box(x + 18 * k, y + 12 * k, x + 22 * k, y + 56 * k, 1), (110, 80, 50, 255))
    c.paint(polygon([(x + 22 * k, y + 12 * k), (x + 52 * k, y + 22 * k), (x + 22 * k, y + 34 * k)]), colour)


# Class id: (picture, sprite set or None). The sprite sets' names are the master table's "sprite".
def field_objects():
    return [
        (1001, lair_picture(), "lair_01"),
        (1002, gold_mine_picture(1), "gold_mine"),
        (1003, mailbox_picture(), None),
        (1004, tree_picture(1, 110, (246, 170, 196, 255)), None),
        (1007, lab_picture((236, 232, 222, 255), (70, 110, 190, 255), (210, 220, 235, 255)), "research_lab"),
        (1008, lab_picture((232, 226, 206, 255), (70, 150, 90, 255), None), None),
        (1009, tree_picture(2, 150, (88, 160, 70, 255), (250, 205, 50, 255)), "money_tree"),
        (1010, collection_picture(), None),
        (1011, rock_object_picture(), None),
        (1012, gold_mine_picture(2), None),
        (1013, arena_picture(), "tournament_arena"),
        (205, signpost_picture(BLUE, book_mark), None),
        (209, signpost_picture(RED, flag_mark), None),
    ]


def floor_picture():
    """The grass floor piece: a cell of turf 18 pixels thick, standing 18 pixels below its cell."""
    w, h = FIELD_TILE
    c = Canvas(w, h + 18)
    top = polygon([(w / 2.0, 0), (w, h / 2.0), (w / 2.0, h), (0, h / 2.0)])
    left = polygon([(0, h / 2.0), (w / 2.0, h), (w / 2.0, h + 18), (0, h / 2.0 + 18)])
    right = polygon([(w / 2.0, h), (w, h / 2.0), (w, h / 2.0 + 18), (w / 2.0, h + 18)])
    c.paint(left, (132, 96, 58, 255))
    c.paint(right, (108, 78, 48, 255))
    c.paint(top, vertical((134, 204, 90, 255), (104, 172, 68, 255), 0, h))
    for i in range(14):
        x, y = 14 + noise(i, 1, 21) * 44, 8 + noise(i, 2, 21) * 20
        c.paint(capsule(x, y, x + 1, y - 4, 1.4), (80, 146, 56, 255))
    return c


ROAD_SIDES = "nswe"


def road_picture(connected):
    """A cell of paving; a curb runs along each side without a paved neighbour. The neighbours are
    n (x, y - 1, upper right), s (x, y + 1, lower left), w (x - 1, y, upper left), e (x + 1, y, lower right)."""
    w, h = FIELD_TILE
    c = Canvas(w, h)
    top, right, bottom, left = (w / 2.0, 0.0), (float(w), h / 2.0), (w / 2.0, float(h)), (0.0, h / 2.0)
    c.paint(polygon([top, right, bottom, left]), (196, 186, 168, 255))
    for i in range(18):  # cobbles
        u, v = noise(i, 3, 31), noise(i, 4, 31)
        x = left[0] + u * w / 2.0 + v * w / 2.0
        y = left[1] - u * h / 2.0 + v * h / 2.0
        c.paint(intersect(ellipse(x, y, 6, 3.2), polygon([top, right, bottom, left])),
                shade((176, 166, 150, 255), 0.9 + 0.2 * noise(i, 5, 31)))
    edges = {"n": (top, right), "s": (bottom, left), "w": (left, top), "e": (right, bottom)}
    for side in ROAD_SIDES:
        if side not in connected:
            (x0, y0), (x1, y1) = edges[side]
            c.paint(capsule(x0 + (w / 2.0 - x0) * 0.06, y0 + (h / 2.0 - y0) * 0.06,
                            x1 + (w / 2.0 - x1) * 0.06, y1 + (h / 2.0 - y1) * 0.06, 4.0), (128, 120, 108, 255))
    return c


def road_variants():
    """Every neighbour combination, named as the field spells it: letters in n, s, w, e order."""
    names = []
    for mask in range(16):
        names.append("".join(side for i, side in enumerate(ROAD_SIDES) if mask & (1 << i)))
    return names


def build_field_objects(out):
    """field.xml: every class's picture and mirror picture and the floor pieces; inven.xml: the
    classes' item icons; one exported sprite per building sprite set."""
    objects = field_objects()
    field = []
    icons = []
    for class_id, picture, sprite in objects:
        field.append((picture, "field\\obj_%d.png" % class_id))
        field.append((mirrored(picture), "field\\obj_%d_flip.png" % class_id))
        icons.append((object_icon(picture), "inven\\obj_%d.png" % class_id))
        if sprite:
            write_building_sprite(out, sprite, picture)
    floor = floor_picture()
    field.append((floor, "field\\grass.png"))
    icons.append((object_icon(floor), "inven\\obj_1005.png"))
    for name in road_variants():
        field.append((road_picture(name), "field\\road%s.png" % name))
    icons.append((object_icon(road_picture("")), "inven\\obj_1006.png"))
    for folder, pictures, width in (("field", field, 1024), ("inven", icons, 512)):
        sheet, places = pack(pictures, width)
        write(out, folder + "_sheet.png", sheet.png())
        write(out, folder + ".xml", texture_list_xml(folder + "_sheet.png", places))


def object_icon(picture, size=64):
    """An item icon: the picture shrunk to fit a size x size tile, standing on its lower edge. The
    icon-sized tiles shrink by whole steps; larger ones by the exact share, so the picture fills them."""
    if size > 64:
        share = min(1.0, (size - 12.0) / max(picture.width, picture.height))
        small = scaled_by(picture, share)
    else:
        factor = max(1, int(math.ceil(max(picture.width, picture.height) / (size - 6.0))))
        small = scaled_down(picture, factor) if factor > 1 else picture
    icon = icon_tile(size, (120, 170, 210, 255))
    overlay(icon, small, (size - small.width) // 2,
            min(size - 3 - small.height, (size - small.height) // 2 + size // 8))
    return icon


def sparkle_picture(size, colour):
    c = Canvas(size, size)
    m = size / 2.0
    c.paint(polygon([(m, 0), (m + size * 0.12, m - size * 0.12), (size, m), (m + size * 0.12, m + size * 0.12),
                     (m, size), (m - size * 0.12, m + size * 0.12), (0, m), (m - size * 0.12, m - size * 0.12)]), colour)
    c.paint(ellipse(m, m, size * 0.12, size * 0.12), (255, 255, 255, 255))
    return c


def trophy_picture():
    c = Canvas(32, 36)
    outlined(c, union(intersect(ellipse(16, 6, 11, 16), rounded_box(0, 6, 32, 30, 0)), rounded_box(5, 2, 27, 7, 2)),
             GOLD, 0.8)
    outlined(c, union(rounded_box(13, 20, 19, 28, 1), rounded_box(8, 28, 24, 34, 2)), GOLD, 0.8)
    c.paint(ellipse(11, 10, 2.5, 5), (255, 250, 200, 255))
    return c


def write_building_sprite(out, name, picture):
    """A building's sprite set: stand_00 (a glint now and then), stand_new (a star over a new
    building), tournament_00 (cheering sparks) and tournament_01 (a trophy)."""
    glint = sparkle_picture(16, (255, 250, 200, 255))
    star = sparkle_picture(28, (255, 220, 80, 255))
    pieces = [(picture, name + "\\0"), (glint, name + "\\glint"), (star, name + "\\star"),
              (trophy_picture(), name + "\\trophy")]
    sheet, places = pack(pieces, picture.width + 80)
    write(out, name + ".png", sheet.png())
    w, h = picture.width, picture.height
    base = (name + "\\0", -(w // 2), -h)
    top = -h + 10
    stand = [[base]] * 10 + [[base, (name + "\\glint", w // 5 - w // 2, top + 14 + 4 * i)] for i in range(3)]
    new = [[base, (name + "\\star", -14, top - 34 - int(4 * math.sin(i * math.pi / 4)))] for i in range(8)]
    cheer = [[base] + [(name + "\\glint", -w // 2 + int(w * noise(i, k, 41)), top + int(40 * noise(i, k, 42)))
                       for k in range(3)] for i in range(6)]
    trophy = [[base, (name + "\\trophy", -16, top - 40 - (i % 2) * 3)] for i in range(4)]
    write(out, name + "_Export.xml",
          sprite_xml(name + ".png", places, (-(w // 2), -h, w // 2, 0),
                     [("stand_00", stand), ("stand_new", new), ("tournament_00", cheer), ("tournament_01", trophy)]))


def leaf_picture(colour, angle):
    c = Canvas(18, 18)
    outlined(c, ellipse(9, 9, 8, 4.5, angle), colour, 0.6)
    c.paint(capsule(9 - 6 * math.cos(angle), 9 - 6 * math.sin(angle), 9 + 6 * math.cos(angle),
                    9 + 6 * math.sin(angle), 0.8), shade(colour, 0.6))
    return c


def confetti_spin(phase):
    """A confetti piece turning over: the leaf pictures stand in for the paper."""
    return [[("effect_general\\leaf%d" % ((f + phase * 3) % 6), -9, -9)] for f in range(6)]


def collect_burst():
    """Sparks bursting out of a collected reward; the screens hold its last frame."""
    return [[("effect_general\\spark", int(math.cos(k * math.pi / 3) * (6 + f * 6)) - 12,
              int(math.sin(k * math.pi / 3) * (6 + f * 6)) - 12) for k in range(6)] for f in range(6)]


def white_flash():
    """The battle's opening flash: sparks spreading over the screen's middle."""
    return [[("effect_general\\spark", int(math.cos(k * math.pi / 4) * f * 40) - 12,
              int(math.sin(k * math.pi / 4) * f * 25) - 12) for k in range(8)] for f in range(8)]


def build_feed_button(out):
    """The dragon menu's feed button's motions, drawn over the button's bowl icon: "mana" shows
    nothing more, "mana2" a heart rising out of the bowl after a feed, and "mana3" (a dragon at the
    table's top level, which eats no more) a green tick on the bowl, so the unpriced button reads as
    done rather than as a feed that does nothing."""
    blank = Canvas(2, 2)
    rising = Canvas(20, 20)
    heart(rising, 20 / 64.0, (240, 100, 140, 255))
    done = Canvas(28, 28)
    done.paint(ellipse(14, 14, 13, 13), (40, 90, 40, 255))
    done.paint(ellipse(14, 14, 11.5, 11.5), (250, 250, 240, 255))
    tick(done, 28 / 64.0, (70, 190, 70, 255))
    sheet, places = pack([(blank, "feed_button\\blank"), (rising, "feed_button\\heart"),
                          (done, "feed_button\\done")], 64)
    # The box stands at the icon's top left; the tick sits on the bowl's lower right.
    motions = [("mana", [[("feed_button\\blank", 0, 0)]]),
               ("mana2", [[("feed_button\\heart", 10, 4 - 3 * f)] for f in range(6)]),
               ("mana3", [[("feed_button\\done", 22, 22)]])]
    write(out, "feed_button.png", sheet.png())
    write(out, "feed_button_Export.xml", sprite_xml("feed_button.png", places, None, motions))


def build_treasure_box(out):
    """The result screen's reward chests: a wooden one (01) and a golden bonus one (02), each falling,
    landing, opening and resting open with a glow."""
    looks = {"01": (WOOD, (200, 200, 210, 255)), "02": ((235, 185, 60, 255), (250, 240, 200, 255))}
    pieces, motions = [], []
    for look, (wood, band) in looks.items():
        shut = Canvas(96, 96)
        chest(shut, 1.5, wood, band)
        pieces.append((shut, "effect_treasurebox\\shut_%s" % look))
        for i in range(4):
            open_box = open_chest_picture(wood, band, (255, 250, 200, 255), i)
            pieces.append((open_box, "effect_treasurebox\\open_%s_%d" % (look, i)))
        shut_name = "effect_treasurebox\\shut_%s" % look
        fall = [[(shut_name, -48, -96 - 260 + f * 52)] for f in range(6)]
        land = [[(shut_name, -48, -96 - dy)] for dy in (0, 10, 4, 0)]
        opening = [[("effect_treasurebox\\open_%s_%d" % (look, i), -48, -112)] for i in range(4)]
        repeat = [[("effect_treasurebox\\open_%s_%d" % (look, 3 - (f % 2)), -48, -112)] for f in range(4)]
        motions += [("mission_box_down_new_0_%s" % look, fall), ("mission_box_down_new_1_%s" % look, land),
                    ("mission_box_open_new%s" % look, opening), ("mission_box_repeat_new%s" % look, repeat)]
    adventure_pieces, adventure_motions = adventure_box_motions()
    pieces += adventure_pieces
    motions += adventure_motions
    sheet, places = pack(pieces, 512)
    write(out, "effect_treasurebox.png", sheet.png())
    write(out, "effect_treasurebox_Export.xml", sprite_xml("effect_treasurebox.png", places, None, motions))


def build_effect_general(out):
    """The shared effect set: a wooden box (usable items), leaves blown off cleared land
    ("leaf_01"), a dragon's growth ("dragon_levelup2") and its silent twin ("dragon_levelup2_dummy"),
    which only times the growth."""
    box = Canvas(64, 64)
    chest(box, 1.0, WOOD, (200, 200, 210, 255))
    greens = [(96, 170, 70, 255), (140, 190, 70, 255), (200, 180, 70, 255)]
    pieces = [(box, "effect_general\\0"), (box, "effect_general\\1"),
              (sparkle_picture(24, (255, 240, 150, 255)), "effect_general\\spark"),
              (Canvas(1, 1), "effect_general\\none")]
    pieces += [(leaf_picture(greens[i % 3], i * 0.8), "effect_general\\leaf%d" % i) for i in range(6)]
    sheet, places = pack(pieces, 256)
    write(out, "effect_general.png", sheet.png())
    box_wood = [[("effect_general\\%d" % i, -32, -64 - 3 * i)] for i in range(2)]
    leaves = []
    for f in range(10):
        frame = []
        for i in range(6):
            a = i * math.pi / 3 + 0.3
            r = 6 + f * 5
            frame.append(("effect_general\\leaf%d" % i, int(math.cos(a) * r) - 9, int(-20 - math.sin(a) * r * 0.6 + f * f * 0.4) - 9))
        leaves.append(frame)
    growth = []
    for f in range(12):
        r = 10 + f * 5
        growth.append([("effect_general\\spark", int(math.cos(k * math.pi / 3 + f * 0.2) * r) - 12,
                        int(math.sin(k * math.pi / 3 + f * 0.2) * r * 0.6) - 12 - f * 2) for k in range(6)])
    silent = [[("effect_general\\none", 0, 0)] for _ in range(12)]
    # The collection puffs over a harvested building or dragon: sparks rising in a ring, or a fountain.
    ring = [[("effect_general\\spark", int(math.cos(k * math.pi / 4) * (8 + f * 3)) - 12, -30 - f * 4 - 12)
             for k in range(8)] for f in range(8)]
    fountain = [[("effect_general\\spark", (k - 2) * (2 + f) - 12, -20 - f * 6 + abs(k - 2) * f - 12)
                 for k in range(5)] for f in range(8)]
    write(out, "effect_general_Export.xml",
          sprite_xml("effect_general.png", places, None,
                     [("box_wood", box_wood), ("leaf_01", leaves), ("dragon_levelup2", growth),
                      ("dragon_levelup2_dummy", silent), ("balloon_01", ring), ("balloon_02", fountain),
                      ("confetti_01", confetti_spin(0)), ("confetti_02", confetti_spin(1)),
                      ("button_00", collect_burst()), ("effect_battle_init_white", white_flash())]
                     + reward_popup_motions(growth) + laboratory_motions()))


def laboratory_motions():
    """The laboratory's transfer: the given dragon dissolving into sparks that gather and sink
    ("spread_05", its end starts the merge) and the part arriving on the kept dragon ("spread_04")."""
    dissolve = [[("effect_general\\spark", int(math.cos(k * math.pi / 3 + f * 0.4) * (40 - f * 4)) - 12,
                  -50 + int(math.sin(k * math.pi / 3 + f * 0.4) * (40 - f * 4) * 0.6) - 12 + f * 3)
                 for k in range(6)] for f in range(10)]
    arrival = [[("effect_general\\spark", int(math.cos(k * math.pi / 4) * (6 + f * 7)) - 12,
                 -50 + int(math.sin(k * math.pi / 4) * (6 + f * 7) * 0.6) - 12) for k in range(8)] for f in range(8)]
    return [("spread_05", dissolve), ("spread_04", arrival)]


def reward_popup_motions(growth):
    """The reward screens' motions on the shared set: a popup's opening sparkle ("popup"), a box
    bursting open ("box_02") and the two halves of a dragon's level-up ("dragon_levelup01/02").
    The sparkle is a ring of eight sparks bursting out from behind a 100-pixel reward box: it starts
    inside the box and ends around it, clear of its edges."""
    pop = [[("effect_general\\spark", int(math.cos(k * math.pi / 4) * (28 + f * 10)) - 12,
             int(math.sin(k * math.pi / 4) * (28 + f * 10) * 0.72) - 12) for k in range(8)] for f in range(8)]
    burst = [[("effect_general\\%d" % (f % 2), -32, -64 - 3 * f)] for f in range(4)] + growth[4:10]
    return [("popup", pop), ("box_02", burst), ("dragon_levelup01", growth[:6]), ("dragon_levelup02", growth[6:])]


def friend_invite_banners(out):
    """The friend screen's invitation banner, at the size of its tab panel (800 x 76): a parchment
    band with gifts at its right end ("kakao_reward_02.png"), and the plain band the screen falls
    back to when that one cannot be loaded ("kakao_reward.png")."""
    def band(with_gifts):
        c = Canvas(800, 76)
        c.paint(rounded_box(0, 0, 800, 76, 12), (120, 70, 30, 255))
        c.paint(rounded_box(3, 3, 797, 73, 10), vertical((255, 246, 214, 255), (240, 214, 160, 255), 3, 73))
        if with_gifts:
            for i, (box, ribbon) in enumerate(((RED, GOLD), (BLUE, GOLD), (PURPLE, (240, 90, 120, 255)))):
                picture = Canvas(64, 64)
                gift(picture, 1.0, box, ribbon)
                for y in range(64):
                    for x in range(64):
                        pixel = picture.pixels[y * 64 + x]
                        if pixel[3]:
                            c.blend(694 - i * 52 + x, 6 + y, pixel)
        return c

    write(out, "kakao_reward_02.png", band(True).png())
    write(out, "kakao_reward.png", band(False).png())


def reward_screen_pictures(out):
    """The daily calendar's NPC ("voro.png"), the discount offer's ruby pack ("60_cash_06.png"), both
    single files, and the calendar's blinking day backgrounds ("2_title\\daily_05/06.png")."""
    write(out, "voro.png", portrait_icon(PURPLE, PEOPLE["voro"], (240, 180, 60, 255), size=128).png())
    pack_icon = tile_icon(BLUE, gem, RED)
    write(out, "60_cash_06.png", pack_icon.png())
    def day_frame(rim, fill):
        # The size of a calendar day's panel: the blink takes the picture's size.
        c = Canvas(86, 130)
        c.paint(rounded_box(0, 0, 86, 130, 10), (60, 34, 10, 255))
        c.paint(rounded_box(3, 3, 83, 127, 8), rim)
        c.paint(rounded_box(8, 8, 78, 122, 6), vertical(fill, shade(fill, 0.75), 8, 122))
        return c
    lit = day_frame((255, 220, 90, 255), (255, 240, 170, 255))
    dim = day_frame((200, 150, 70, 255), (190, 140, 80, 255))
    sheet, places = pack([(lit, "2_title\\daily_05.png"), (dim, "2_title\\daily_06.png")], 256)
    write(out, "2_title_sheet.png", sheet.png())
    write(out, "2_title.xml", texture_list_xml("2_title_sheet.png", places))


def wing_picture(spread):
    """One golden wing seen from behind, opened by spread (0 folded, 1 fully open); drawn as the
    left wing, mirrored into the right one."""
    c = Canvas(130, 130)
    feathers = []
    for i in range(5):
        a = math.radians(165 + i * (8 + 14 * spread))
        length = 40 + 10 * i + 20 * spread
        feathers.append(capsule(120, 110, 120 + math.cos(a) * length, 110 + math.sin(a) * length, 9 - i * 0.8))
    outlined(c, union(*feathers), (250, 215, 90, 255), 1.0, vertical((255, 245, 190, 255), (235, 170, 40, 255), 0, 130))
    return c


def mirrored(canvas):
    m = Canvas(canvas.width, canvas.height)
    for y in range(canvas.height):
        for x in range(canvas.width):
            m.pixels[y * m.width + canvas.width - 1 - x] = list(canvas.pixels[y * canvas.width + x])
    return m


def shine_picture(size, step):
    """Rays around a warm glow, turned a little further each step. Titles, levels and rewards are
    written over the shine, so its rays are a deep amber that fades to nothing at their tips: the pale
    title and the yellow, dark-edged level stand out against it, and the burst has no hard edge where
    a frame would cut it."""
    c = Canvas(size, size)
    m = size / 2.0
    rays = []
    for k in range(8):
        a = k * math.pi / 4 + step * 0.12
        rays.append(polygon([(m, m), (m + math.cos(a - 0.12) * m, m + math.sin(a - 0.12) * m),
                             (m + math.cos(a + 0.12) * m, m + math.sin(a + 0.12) * m)]))

    def fading(colour, reach):
        def at(x, y):
            t = max(0.0, 1.0 - math.hypot(x - m, y - m) / reach)
            return colour[:3] + (int(round(colour[3] * t)),)
        return at

    c.paint(union(*rays), fading((196, 92, 24, 200), m))
    c.paint(ellipse(m, m, size * 0.22, size * 0.22), fading((150, 60, 20, 150), size * 0.22))
    return c


def build_levelup_effect(out):
    """The town level-up popup's wings ("kingdom_levelup_wing01" opening them once,
    "kingdom_levelup_wing_repeat" beating them) and its shine ("kingdom_levelup_shine", played once)."""
    spreads = [0.0, 0.25, 0.5, 0.75, 1.0, 0.85]
    pieces = []
    for i, spread in enumerate(spreads):
        left = wing_picture(spread)
        pieces += [(left, "kingdom_levelup\\wing_l%d" % i), (mirrored(left), "kingdom_levelup\\wing_r%d" % i)]
    pieces += [(shine_picture(200, i), "kingdom_levelup\\shine%d" % i) for i in range(4)]
    sheet, places = pack(pieces, 1024)
    write(out, "kingdom_levelup.png", sheet.png())

    def wings(i):
        return [("kingdom_levelup\\wing_l%d" % i, -250, -110), ("kingdom_levelup\\wing_r%d" % i, 120, -110)]

    opening = [wings(i) for i in range(5)]
    beating = [wings(i) for i in (4, 5, 4, 5)]
    shine = [[("kingdom_levelup\\shine%d" % (f % 4), -100, -100)] for f in range(8)]
    write(out, "kingdom_levelup_Export.xml",
          sprite_xml("kingdom_levelup.png", places, None,
                     [("kingdom_levelup_wing01", opening), ("kingdom_levelup_wing_repeat", beating),
                      ("kingdom_levelup_shine", shine)]))


def villager_picture(person, body, step, pack_colour=None):
    """A small townsperson seen from the front left; step moves the legs."""
    skin, hair, hat, _ = person
    c = Canvas(28, 46)
    for x, dy in ((10, step), (16, -step)):
        outlined(c, rounded_box(x - 2.5, 32 + dy * 0.5, x + 2.5, 44 + dy * 0.5, 2), (70, 60, 80, 255), 0.6)
    outlined(c, rounded_box(6, 20, 22, 36, 5), body, 0.8, vertical(shade(body, 1.2), shade(body, 0.8), 20, 36))
    if pack_colour:
        outlined(c, rounded_box(18, 18, 26, 32, 3), pack_colour, 0.7)
    outlined(c, ellipse(14, 13, 8, 8.5), skin, 0.8)
    c.paint(intersect(ellipse(14, 13, 8, 8.5), rounded_box(0, 0, 28, 10, 0)), hair)
    for x in (11, 17):
        c.paint(ellipse(x, 14, 1.2, 1.6), (30, 20, 20, 255))
    if hat:
        outlined(c, union(ellipse(14, 6, 10, 2.5), rounded_box(8, 0, 20, 6, 2)), hat, 0.7)
    return c


def write_walker_sprite(out, name, frames):
    pieces = [(frame, "%s\\%d" % (name, i)) for i, frame in enumerate(frames)]
    sheet, places = pack(pieces, 128)
    write(out, name + ".png", sheet.png())
    w, h = frames[0].width, frames[0].height
    stand = [[("%s\\0" % name, -w // 2, -h + 4)]] * 6 + [[("%s\\0" % name, -w // 2, -h + 3)]] * 6
    walk = [[("%s\\%d" % (name, i), -w // 2, -h + 4 - (i % 2))] for i in (1, 0, 2, 0)]
    write(out, name + "_Export.xml",
          sprite_xml(name + ".png", places, (-w // 2, -h, w // 2, 0), [("stand_00", stand), ("walk_00", walk)]))


def skyland_picture(w, h):
    """The floating island over the town: grass, a tree, rock below and a falling stream."""
    c = Canvas(w, h)
    rock = polygon([(w * 0.06, h * 0.42), (w * 0.94, h * 0.42), (w * 0.74, h * 0.72), (w * 0.56, h * 0.98),
                    (w * 0.44, h * 0.8), (w * 0.3, h * 0.7)])
    c.paint(grown(rock, 1.5), (70, 56, 46, 255))
    c.paint(rock, vertical((160, 126, 92, 255), (96, 76, 62, 255), h * 0.42, h))
    c.paint(ellipse(w / 2, h * 0.42, w * 0.46, h * 0.11), (104, 176, 76, 255))
    c.paint(ellipse(w / 2, h * 0.4, w * 0.42, h * 0.08), (126, 196, 90, 255))
    c.paint(rounded_box(w * 0.66, h * 0.42, w * 0.7, h * 0.95, 2), (170, 210, 250, 200))
    tree(c, w / 160.0, (80, 160, 70, 255))
    return c


def build_field_sprites(out):
    """Walking townspeople, the sky island and the shared effects."""
    villager = PEOPLE["gardener"]
    merchant = ((245, 205, 170, 255), (90, 60, 40, 255), (150, 60, 60, 255), None)
    write_walker_sprite(out, "npc_villager", [villager_picture(villager, (90, 150, 210, 255), s) for s in (0, 2, -2)])
    write_walker_sprite(out, "npc_merchant", [villager_picture(merchant, (200, 120, 60, 255), s, (150, 100, 50, 255))
                                              for s in (0, 2, -2)])
    island = skyland_picture(180, 150)
    sheet, places = pack([(island, "map_skyland\\0")], 184)
    write(out, "map_skyland.png", sheet.png())
    bob = [[("map_skyland\\0", -90, -75 + int(round(3 * math.sin(i * math.pi / 8))))] for i in range(16)]
    write(out, "map_skyland_Export.xml", sprite_xml("map_skyland.png", places, None, [("skyland_00", bob)]))
    build_effect_general(out)


def build_breath_parts(out):
    """The breath part (layer 9) a dragon ball gives: a cone of its colour from the mouth, growing over
    the breath motion and shown only while it plays (the part has no other motion)."""
    colours = {1: (255, 120, 30, 230), 2: (120, 200, 255, 230), 3: (250, 230, 70, 230)}
    for costume, colour in colours.items():
        base = "dragon_09_%03d" % costume
        frames = []
        for i in range(4):
            length = 14 + 10 * i
            c = Canvas(48, 24)
            c.paint(polygon([(0, 12), (length, 12 - 3 - 2 * i), (length, 12 + 3 + 2 * i)]), colour)
            c.paint(polygon([(0, 12), (length * 0.7, 11 - i), (length * 0.7, 13 + i)]), (255, 255, 230, 240))
            frames.append(c)
        sheet = Canvas(49 * 4, 24)
        for i, frame in enumerate(frames):
            sheet.blit(frame, i * 49, 0)
        images = [("%s\\%d" % (base, i), i * 49, 0, 48, 24) for i in range(4)]
        write(out, base + ".png", sheet.png())
        steps = [None, None, None, None, 0, 1, 2, 3]
        breath = [[battle_piece("%s\\%d" % (base, k), 28, -60)] if k is not None else [] for k in steps]
        write(out, base + ".xml", sprite_xml(base + ".png", images, None, [(BREATH_MOTION, breath)]))


# The costumes of the dragons' and hatchlings' parts that the sample's dragons wear (the login's
# dragons, the shop's, the museum's entries, the battles' enemies: the shadow dragon 6003 wears
# head 4, eyes 5, claws 6, tail 7 and wing 8), beyond the bodies, heads, clouds and breaths drawn
# above. A part's costume 0 is "none": an empty picture, so that a dragon without
# that part still finds its file. Parts 10 to 13 have no look in the sample.
# The developer dragon maker offers, for every part, each costume from 0 up to the adult's first
# missing one, on the adult and on the hatchling alike, and starts an eastern dragon in body 3: the
# hatchlings carry every costume the adults have below that gap, and body 3 is drawn for both.
PART_COSTUMES = {
    "dragon": {0: [2, 3, 5, 12, 50, 9], 1: [1, 4, 5, 12, 39, 9], 2: [1, 2, 3, 5, 12, 16, 9],
               3: [1, 2, 4, 5, 6, 7, 12, 9], 6: [1, 2, 5, 7, 18, 9], 7: [1, 2, 6, 8, 9], 8: [1, 2, 7, 9], 9: [8, 9]},
    "hatchling": {0: [1, 2, 3], 1: [1, 2], 2: [1, 2, 3, 16], 3: [1, 2, 3, 7], 4: [1], 5: [1, 3], 6: [1, 2, 3, 18],
                  7: [1, 2, 3], 8: [1, 2, 3], 10: [1], 11: [1]},
}
PART_PALETTE = [(70, 165, 95, 255), (190, 95, 60, 255), (80, 120, 210, 255), (210, 170, 60, 255),
                (160, 90, 200, 255), (60, 170, 170, 255), (220, 90, 140, 255), (120, 120, 130, 255),
                (250, 130, 40, 255)]


def part_accent(kind, part, costume):
    """An accent part's picture and its offset from the sprite's anchor (feet, middle)."""
    colour = PART_PALETTE[costume % len(PART_PALETTE)]
    small = kind == "hatchling"
    if part == 2:    # eyes: a coloured iris over the head's eye
        c = Canvas(12 if small else 6, 6)
        for x in ((3, 9) if small else (3,)):
            c.paint(ellipse(x, 3, 2.4, 2.6), (255, 255, 255, 255))
            c.paint(ellipse(x + 0.4, 3.2, 1.5, 1.8), colour)
        return c, ((-6, -36) if small else (18, -50))
    if part == 3:    # claws: pale tips at the near feet
        c = Canvas(16, 5)
        for x in (2, 11):
            c.paint(polygon([(x, 0), (x + 4, 0), (x + 2, 5)]), shade(colour, 1.6))
        return c, ((-8, -4) if small else (-6, -7))
    if part == 5:    # pattern: spots along the flank
        c = Canvas(20, 10)
        for x, y, r in ((4, 5, 2.6), (10, 4, 3), (16, 6, 2.4)):
            c.paint(ellipse(x, y, r, r * 0.8), shade(colour, 0.7))
        return c, ((-10, -18) if small else (-10, -22))
    if part == 6:    # tail: a fin at the tail's tip
        c = Canvas(10, 10)
        outlined(c, polygon([(9, 9), (1, 1), (3, 8)]), colour, 0.4)
        return c, ((-22, -18) if small else (-27, -31))
    if part == 7:    # wing: a coloured membrane over the folded wing
        c = Canvas(12 if small else 18, 10 if small else 15)
        w, h = c.width, c.height
        c.paint(polygon([(w - 1, h - 1), (w - 2, 1), (1, 0), (w * 0.45, h * 0.6)]), colour[:3] + (200,))
        return c, ((-6, -30) if small else (-10, -35))
    if part == 8:    # mouth: a fang under the snout
        c = Canvas(6, 6)
        c.paint(polygon([(1, 0), (5, 0), (3, 6)]), (255, 255, 250, 255))
        return c, ((2, -34) if small else (23, -42))
    return None, (0, 0)


def part_picture(kind, part, costume):
    """The picture of a part in a costume, its offset, and whether it is a breath (shown only while
    the breath plays)."""
    colour = PART_PALETTE[costume % len(PART_PALETTE)]
    if part == 0:
        if kind == "dragon":
            return dragon_body_picture(colour, 0), (-24, -36), False
        c = Canvas(34, 26)
        outlined(c, ellipse(17, 15, 14, 10), colour, 0.8, vertical(shade(colour, 1.2), colour, 5, 25))
        c.paint(ellipse(17, 18, 8, 5), (236, 230, 190, 255))
        return c, (-17, -26), False
    if part == 1:
        if kind == "dragon":
            return dragon_head_picture(shade(colour, 1.1)), (8, -56), False
        c = Canvas(24, 22)
        outlined(c, ellipse(12, 12, 10, 9), shade(colour, 1.1), 0.8)
        for x in (8, 16):
            c.paint(ellipse(x, 11, 1.8, 2.4), (30, 30, 30, 255))
        return c, (-12, -44), False
    if part == 4:    # the cloud an eastern dragon or hatchling stands on
        c = Canvas(48, 20)
        c.paint(union(ellipse(14, 11, 12, 8), ellipse(26, 9, 13, 9), ellipse(37, 12, 10, 7)),
                shade(colour, 1.8)[:3] + (240,))
        return c, (-24, -12), False
    if part == 9:
        c = Canvas(40, 20)
        c.paint(polygon([(0, 10), (38, 3), (38, 17)]), colour[:3] + (230,))
        c.paint(polygon([(0, 10), (26, 8), (26, 12)]), (255, 255, 230, 240))
        return c, (28, -60), True
    picture, offset = part_accent(kind, part, costume)
    return picture, offset, False


def build_dragon_costume_parts(out):
    for kind, parts in PART_COSTUMES.items():
        wanted = [(part, 0) for part in range(14)]
        wanted += [(part, costume) for part, costumes in parts.items() for costume in costumes]
        for part, costume in wanted:
            base = "%s_%02d_%03d" % (kind, part, costume)
            if base in PARTS_DRAWN_ELSEWHERE:
                continue
            picture, (ox, oy), breath = part_picture(kind, part, costume) if costume else (None, (0, 0), False)
            if picture is None:
                write_empty_part(out, base)
                continue
            write(out, base + ".png", picture.png())
            images = [("%s\\0" % base, 0, 0, picture.width, picture.height)]
            piece = "%s\\0" % base
            if breath:
                steps = [None, None, None, None, 0, 0, 0, 0]
                motions = [(BREATH_MOTION, [[battle_piece(piece, ox, oy)] if k is not None else [] for k in steps])]
            else:
                stand = [[(piece, ox, oy)]]
                walk = [[(piece, ox, oy - (i % 2))] for i in range(4)]
                cloud_stand = [[(piece, ox, oy - DRAGON_CLOUD_LIFT - (i // 2))] for i in range(4)]
                bob = [[(piece, ox, oy)] for _ in range(4)]
                motions = [("stand_00", stand), ("walk_00", walk), ("cloud_stand_00", cloud_stand),
                           ("stand_01", bob), ("stand_02", bob), ("stand_museum", stand),
                           ("cloud_stand_museum", cloud_stand)] + combat_motions(stand[0]) + \
                          adventure_dragon_motions(stand[0])
            write(out, base + ".xml", sprite_xml(base + ".png", images, None, motions))


def write_empty_part(out, base):
    """A part that is not worn: one transparent pixel in the field's motions, so that the part's
    file is found and nothing is drawn."""
    write(out, base + ".png", Canvas(1, 1).png())
    piece = [[("%s\\0" % base, 0, 0)]]
    write(out, base + ".xml", sprite_xml(base + ".png", [("%s\\0" % base, 0, 0, 1, 1)], None,
                                         [(motion, piece) for motion in
                                          ("stand_00", "stand_01", "stand_02", "walk_00", "cloud_stand_00")]))


def build_monster_empty_parts(out):
    """The monster viewer's kinds are drawn by their first part alone; their other parts are not worn."""
    for name in ("monster_kinggolem", "monster_kingslime", "monster_willow", "monster_dryad", "monster_minotauros"):
        for part in range(1, 14):
            write_empty_part(out, "%s_%02d_000" % (name, part))


# Part files that other builders draw: the costume builder leaves them alone.
PARTS_DRAWN_ELSEWHERE = {"dragon_00_000", "dragon_00_001", "dragon_01_000", "dragon_01_002", "dragon_04_001",
                         "dragon_09_001", "dragon_09_002", "dragon_09_003", "hatchling_00_000", "hatchling_01_000",
                         "hatchling_04_003", "dragon_04_003"}


def build_grow_effect(out):
    """The growth screen's timing sprites: a floating island (one second), a widening shine (one and a
    half seconds) and an empty timing motion (two seconds) whose end turns the hatchling grown."""
    island = Canvas(160, 60)
    island.paint(ellipse(80, 22, 76, 16), (110, 180, 90, 255))
    island.paint(polygon([(8, 24), (152, 24), (96, 58), (64, 58)]), (140, 100, 60, 255))
    shine = []
    for i in range(3):
        c = Canvas(120, 120)
        c.ring(60, 60, 20 + 18 * i, 5, (255, 250, 190, 200 - 50 * i))
        shine.append(c)
    blank = Canvas(2, 2)
    sheet = Canvas(160 + 1 + 3 * 121 + 2, 120)
    sheet.blit(island, 0, 0)
    images = [("grow_effect\\island", 0, 0, 160, 60)]
    for i, c in enumerate(shine):
        sheet.blit(c, 161 + i * 121, 0)
        images.append(("grow_effect\\shine%d" % i, 161 + i * 121, 0, 120, 120))
    sheet.blit(blank, 161 + 3 * 121, 0)
    images.append(("grow_effect\\blank", 161 + 3 * 121, 0, 2, 2))
    write(out, "grow_effect.png", sheet.png())
    island_motion = [[("grow_effect\\island", -80, -30 - (i % 4 in (1, 2)))] for i in range(12)]
    shine_motion = [[("grow_effect\\shine%d" % (i // 6), -60, -60)] for i in range(18)]
    dummy = [[("grow_effect\\blank", 0, 0)] for _ in range(24)]
    write(out, "grow_effect_Export.xml",
          sprite_xml("grow_effect.png", images, None,
                     [("dragon_levelup2_island", island_motion), ("dragon_levelup3_shine", shine_motion),
                      ("dragon_levelup2_dummy", dummy)]))


def build_hatchling_parts(out):
    """Hatchlings' part sprites (a body and a head) and the cloud part (layer 4) eastern dragons and
    hatchlings can wear; every part has stand_00, walk_00 and cloud_stand_00."""
    body_colour, head_colour = (120, 190, 140, 255), (140, 206, 150, 255)

    def body():
        c = Canvas(34, 26)
        outlined(c, ellipse(17, 15, 14, 10), body_colour, 0.8, vertical(shade(body_colour, 1.2), body_colour, 5, 25))
        c.paint(ellipse(17, 18, 8, 5), (236, 230, 190, 255))
        return c

    def head():
        c = Canvas(24, 22)
        outlined(c, ellipse(12, 12, 10, 9), head_colour, 0.8)
        for x in (8, 16):
            c.paint(ellipse(x, 11, 1.8, 2.4), (30, 30, 30, 255))
        c.paint(polygon([(6, 5), (4, 0), (9, 3)]), (250, 230, 180, 255))
        c.paint(polygon([(18, 5), (20, 0), (15, 3)]), (250, 230, 180, 255))
        return c

    def cloud():
        c = Canvas(48, 20)
        c.paint(union(ellipse(14, 11, 12, 8), ellipse(26, 9, 13, 9), ellipse(37, 12, 10, 7)), (250, 250, 255, 240))
        return c

    parts = [("hatchling_00_000", body(), (-17, -26)), ("hatchling_01_000", head(), (-12, -44)),
             ("hatchling_04_003", cloud(), (-24, -12)), ("dragon_04_001", cloud(), (-24, -12)),
             ("dragon_04_003", cloud(), (-24, -14))]  # a grown dragon's cloud keeps inside the museum's case
    for base, picture, (ox, oy) in parts:
        write(out, base + ".png", picture.png())
        images = [("%s\\0" % base, 0, 0, picture.width, picture.height)]
        piece = "%s\\0" % base
        cloud_part = base.endswith(("_04_003", "_04_001"))
        lift = 0 if cloud_part else DRAGON_CLOUD_LIFT
        stand = [[(piece, ox, oy)]]
        walk = [[(piece, ox, oy - (i % 2))] for i in range(4)]
        cloud_stand = [[(piece, ox, oy - lift - (0 if cloud_part else i // 2))] for i in range(4)]
        write(out, base + ".xml", sprite_xml(base + ".png", images, None,
                                             [("stand_00", stand), ("walk_00", walk), ("cloud_stand_00", cloud_stand),
                                              ("stand_01", stand), ("stand_02", stand), ("stand_museum", stand),
                                              ("cloud_stand_museum", cloud_stand)]
                                             + combat_motions(stand[0]) + adventure_dragon_motions(stand[0])))


# The edit panel hung on an object in town edit: turn, sell, put away, cancel and confirm, 32 x 32
# each, on the UI sheet under "2_button"; "storage_02" is the put-away button of a full dragon inventory.
def edit_panel_pictures():
    white = (255, 255, 255, 255)

    def icon():
        return Canvas(32, 32)

    rotate = icon()
    rotate.ring(16, 16, 10, 3.5, white)
    rotate.paint(polygon([(20, 2), (29, 8), (19, 13)]), white)
    rotate.rect(15, 4, 8, 6, (0, 0, 0, 0))
    sell = icon()
    coins(sell, 0.5, (250, 200, 40, 255))
    sell_disable = icon()
    coins(sell_disable, 0.5, (140, 140, 140, 255))
    sell_disable.paint(capsule(6, 26, 26, 6, 3.5), (200, 40, 40, 255))

    def storage(lid):
        c = icon()
        c.paint(rounded_box(5, 12, 27, 28, 3), (150, 100, 50, 255))
        c.paint(rounded_box(3, 7, 29, 13, 2), lid)
        c.paint(rounded_box(13, 15, 19, 19, 1), (250, 220, 120, 255))
        return c
    confirm = icon()
    confirm.paint(union(capsule(7, 17, 13, 24, 4.5), capsule(13, 24, 25, 8, 4.5)), white)
    cancel = icon()
    cancel.paint(union(capsule(8, 8, 24, 24, 4.5), capsule(24, 8, 8, 24, 4.5)), white)
    return [(rotate, "icon_rotate.png"), (sell, "icon_sell.png"), (sell_disable, "icon_sell_disable.png"),
            (storage((200, 140, 70, 255)), "storage_01.png"), (storage((220, 60, 50, 255)), "storage_02.png"),
            (confirm, "icon_confirm.png"), (cancel, "icon_cancel.png")]
def cooldown_mark():
    """A dragon resting before it may mate again: an amber hourglass on a dark round badge, so it
    reads as a wait and not as the cancel cross of the edit panel and the popups."""
    c = Canvas(48, 48)
    outlined(c, ellipse(24, 24, 22, 22), (40, 30, 60, 235), 1.5, None)
    c.paint(ellipse(24, 24, 20, 20), (70, 55, 100, 235))
    wood = (150, 100, 55, 255)
    c.paint(union(rounded_box(12, 9, 36, 14, 2), rounded_box(12, 34, 36, 39, 2)), wood)
    glass = union(polygon([(15, 14), (33, 14), (25.5, 24), (33, 34), (15, 34), (22.5, 24)]))
    c.paint(glass, (225, 240, 250, 255))
    sand = (245, 190, 70, 255)
    c.paint(polygon([(18.5, 17), (29.5, 17), (24, 23)]), sand)
    c.paint(polygon([(24, 26), (31, 34), (17, 34)]), sand)
    return c


def heart(c, k, colour):
    shape = union(ellipse(23 * k, 25 * k, 12 * k, 11 * k), ellipse(41 * k, 25 * k, 12 * k, 11 * k),
                  polygon([(12 * k, 30 * k), (52 * k, 30 * k), (32 * k, 54 * k)]))
    outlined(c, shape, colour, k, vertical(shade(colour, 1.35), colour, 14 * k, 54 * k))


def tick(c, k, colour):
    for x0, y0, x1, y1 in ((14, 34, 27, 47), (27, 47, 51, 17)):
        c.paint(grown(capsule(x0 * k, y0 * k, x1 * k, y1 * k, 5 * k), 1.6 * k), shade(colour, 0.4))
    for x0, y0, x1, y1 in ((14, 34, 27, 47), (27, 47, 51, 17)):
        c.paint(capsule(x0 * k, y0 * k, x1 * k, y1 * k, 5 * k), colour)


def mark_balloon(colour, glyph):
    """A quest strip balloon (52 x 30): a rounded bubble with its tail to the lower left."""
    c = Canvas(52, 30)
    body = union(rounded_box(6, 1, 51, 24, 10), polygon([(10, 18), (2, 29), (20, 22)]))
    outlined(c, body, colour, 1.0, vertical(shade(colour, 1.3), colour, 1, 24))
    glyph(c)
    return c


def quest_panel_pictures():
    """The quest strip's balloons and badges, the condition tick and the help tokens."""
    white = (255, 255, 255, 255)

    def exclamation(c):
        c.paint(capsule(29, 6, 29, 14, 2.6), white)
        c.paint(ellipse(29, 19.5, 2.4, 2.4), white)

    def dots(c):
        for x in (20, 29, 38):
            c.paint(ellipse(x, 13, 3, 3), white)

    def small_tick(c):
        c.paint(capsule(21, 13, 26, 18, 2.2), white)
        c.paint(capsule(26, 18, 37, 6, 2.2), white)

    def event(colour):
        e = Canvas(34, 34)
        outlined(e, polygon([(1, 1), (33, 1), (1, 33)]), colour, 1.0)
        star(e, 0.3, 25, 25, 13, (255, 240, 160, 255))
        return e

    tutorial = Canvas(28, 28)
    outlined(tutorial, ellipse(14, 14, 12, 12), BLUE, 0.5)
    star(tutorial, 0.44, 32, 32, 20, (255, 240, 160, 255))
    check = Canvas(36, 36)
    tick(check, 36 / 64.0, (70, 190, 70, 255))
    token = Canvas(36, 36)
    heart(token, 36 / 64.0, (240, 100, 140, 255))
    spent = Canvas(36, 36)
    heart(spent, 36 / 64.0, (240, 100, 140, 255))
    return [
        ("new.png", mark_balloon((235, 150, 30, 255), exclamation)),
        ("progress.png", mark_balloon((70, 130, 220, 255), dots)),
        ("complete.png", mark_balloon((70, 170, 70, 255), small_tick)),
        ("event.png", event(RED)),
        ("event_02.png", greyed(event(RED))),
        ("tutorial.png", tutorial),
        ("tick.png", check),
        ("help.png", token),
        ("help_off.png", greyed(spent)),
    ]


def reward_icons():
    """The item boxes' icons of currencies and experience, by their fixed names."""
    return [
        ("item_02.png", tile_icon(PURPLE, star, 32, 34, 22, (255, 230, 120, 255))),
        ("item_03.png", tile_icon(RED, heart, (245, 110, 150, 255))),
        ("item_05.png", tile_icon(GREEN, bolt, (250, 230, 70, 255))),
        ("item_06.png", tile_icon(BLUE, gem, RED)),
        ("item_07.png", tile_icon(GOLD, coins, (250, 210, 60, 255))),
        ("item_08.png", tile_icon(TEAL, star, 32, 34, 22, (255, 230, 120, 255))),
    ]


def late_reward_icons():
    """Icons the screens came to ask for later, placed after the others so those keep their places:
    the collection item's flight to its panel ("item_09") and a dragon whose kind the reward list
    does not know ("R", a plain egg on grey)."""
    unknown = tile_icon((150, 150, 160, 255), egg, (235, 225, 200, 255))
    return [("item_09.png", tile_icon(PURPLE, card, (200, 120, 230, 255))), ("R.png", unknown)]


def build_quest_panel_art(out):
    for folder, pictures in (("2_quest", quest_panel_pictures()),
                             ("2_icon", reward_icons() + medal_reward_icons() + late_reward_icons())):
        sheet, places = pack([(picture, "%s\\%s" % (folder, name)) for name, picture in pictures], 256)
        write(out, folder + "_sheet.png", sheet.png())
        write(out, folder + ".xml", texture_list_xml(folder + "_sheet.png", places))


# The tournament list's race pictures of the "2_Tournament" folder: a western dragon's horned head
# with a wing ("t_09") and an eastern dragon's whiskered, coiling head ("t_08"), each on a medal.
def tournament_race_picture(western):
    size = 128
    k = size / 64.0
    c = Canvas(size, size)
    back = (230, 120, 60, 255) if western else (70, 160, 120, 255)
    outlined(c, ellipse(32 * k, 32 * k, 30 * k, 30 * k), back, k,
             vertical(shade(back, 1.4), shade(back, 0.8), 2 * k, 62 * k))
    body = (200, 50, 40, 255) if western else (40, 120, 70, 255)
    if western:
        c.paint(polygon([(36 * k, 30 * k), (58 * k, 10 * k), (52 * k, 34 * k)]), shade(body, 0.8))
        outlined(c, ellipse(28 * k, 34 * k, 14 * k, 12 * k), body, k)
        c.paint(polygon([(20 * k, 24 * k), (16 * k, 8 * k), (26 * k, 22 * k)]), (245, 235, 200, 255))
        c.paint(polygon([(32 * k, 23 * k), (34 * k, 7 * k), (37 * k, 24 * k)]), (245, 235, 200, 255))
        c.paint(polygon([(14 * k, 38 * k), (4 * k, 44 * k), (16 * k, 44 * k)]), shade(body, 1.2))
    else:
        for i in range(4):
            outlined(c, ellipse((40 - 6 * i) * k, (44 - 3 * i) * k, 8 * k, 7 * k), body, k)
        outlined(c, ellipse(24 * k, 28 * k, 12 * k, 10 * k), body, k)
        c.paint(polygon([(14 * k, 32 * k), (4 * k, 44 * k), (16 * k, 34 * k)]), (245, 220, 120, 255))
        c.paint(polygon([(20 * k, 36 * k), (14 * k, 50 * k), (22 * k, 37 * k)]), (245, 220, 120, 255))
        c.paint(polygon([(28 * k, 19 * k), (36 * k, 6 * k), (32 * k, 20 * k)]), (245, 220, 120, 255))
    c.paint(ellipse(24 * k, 30 * k, 2.5 * k, 2.5 * k), (255, 250, 230, 255))
    c.paint(ellipse(24 * k, 30 * k, 1.2 * k, 1.2 * k), (20, 20, 20, 255))
    return c


def build_tournament_pictures(out):
    pictures = [(tournament_race_picture(False), "2_Tournament\\t_08.png"),
                (tournament_race_picture(True), "2_Tournament\\t_09.png")]
    sheet, places = pack(pictures, 512)
    write(out, "2_Tournament_sheet.png", sheet.png())
    write(out, "2_Tournament.xml", texture_list_xml("2_Tournament_sheet.png", places))


# The adventure minimap's dots of the "2_adventure" folder, on the UI sheet: the dot being passed
# ("z_01", lit), a passed dot ("top_01") and a reached island ("top_03"); "z_00" and "top_02" are the
# dots and islands not reached yet.
def adventure_minimap_dots():
    def dot(size, colour):
        c = Canvas(size, size)
        k = size / 32.0
        outlined(c, ellipse(16 * k, 16 * k, 13 * k, 13 * k), colour, k,
                 vertical(shade(colour, 1.4), shade(colour, 0.85), 3 * k, 29 * k))
        return c
    return [(dot(16, (60, 70, 100, 255)), "2_adventure\\z_00.png"),
            (dot(32, (120, 120, 130, 255)), "2_adventure\\top_02.png"),
            (dot(24, (250, 220, 90, 255)), "2_adventure\\z_01.png"),
            (dot(16, (150, 150, 160, 255)), "2_adventure\\top_01.png"),
            (dot(32, (90, 170, 240, 255)), "2_adventure\\top_03.png")]


def adventure_dragon_motions(pose):
    """A dragon's hop between the adventure's islands: "adventure_jump" leaps up and off to the right,
    "adventure_down" drops in from above and lands."""
    def moved(dx, dy):
        return [(piece, x + dx, y + dy) for piece, x, y in pose]
    jump = [moved(0, 4)] + [moved(f * 14, -[10, 26, 46, 72, 104, 140, 180][f]) for f in range(7)]
    down = [moved(0, -[200, 150, 100, 56, 20, 0][f]) for f in range(6)] + [moved(0, 5), moved(0, 0)]
    return [("adventure_jump", jump), ("adventure_down", down)]


def small_island_picture(w):
    c = Canvas(w, w // 2 + 10)
    k = w / 96.0
    c.paint(polygon([(6 * k, 16 * k), (90 * k, 16 * k), (60 * k, 56 * k), (36 * k, 56 * k)]), (130, 95, 70, 255))
    c.paint(polygon([(30 * k, 40 * k), (66 * k, 40 * k), (48 * k, 58 * k)]), (100, 75, 60, 255))
    outlined(c, ellipse(48 * k, 16 * k, 44 * k, 12 * k), (100, 175, 80, 255), k,
             vertical((140, 205, 100, 255), (90, 160, 70, 255), 4 * k, 28 * k))
    return c


# The adventure map's islands: their centres on the 960 x 640 chart, where the template puts each
# map's button just below its island.
ADVENTURE_MAP_ISLANDS = [(190, 150), (430, 110), (670, 170), (300, 370), (580, 390)]


def adventure_map_picture():
    """The adventure map's backdrop, 960 x 640: a sea chart with five islands joined by a dotted
    route, shallows round each island and a compass rose."""
    w, h = 960, 640
    c = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            wave = 0.5 + 0.5 * math.sin(x / 23.0 + math.sin(y / 31.0) * 2.0 + y / 17.0)
            shallow = max(0.0, 1.0 - min(math.hypot((x - ix) / 1.6, y - iy - 20) for ix, iy in ADVENTURE_MAP_ISLANDS)
                          / 110.0)
            r = 40 + 30 * shallow + 8 * wave
            g = 105 + 60 * shallow + 10 * wave
            b = 175 + 35 * shallow + 8 * wave
            c.pixels[y * w + x] = [int(r), int(g), int(b), 255]
    route = ADVENTURE_MAP_ISLANDS
    for (x0, y0), (x1, y1) in zip(route, route[1:]):
        steps = int(math.hypot(x1 - x0, y1 - y0) / 18)
        for i in range(2, steps - 1):
            t = i / float(steps)
            c.paint(ellipse(x0 + (x1 - x0) * t, y0 + 20 + (y1 - y0) * t, 3.5, 3.5), (250, 240, 200, 230))
    for n, (ix, iy) in enumerate(route):
        island = small_island_picture(150)
        overlay(c, island, ix - 75, iy - 30)
        flag_x, flag_y = ix + 30, iy - 22
        c.paint(capsule(flag_x, flag_y, flag_x, flag_y - 34, 1.5), (90, 60, 30, 255))
        c.paint(polygon([(flag_x, flag_y - 34), (flag_x + 22, flag_y - 28), (flag_x, flag_y - 21)]),
                (230, 70, 60, 255) if n % 2 == 0 else (250, 200, 60, 255))
        centred(c, text_picture(str(n + 1), 22, (255, 255, 255, 255), (60, 40, 20, 255)), ix - 20, iy - 6)
    # the compass rose, bottom left
    cx, cy = 90, 560
    c.paint(ellipse(cx, cy, 44, 44), (240, 230, 200, 160))
    for a in range(8):
        ang = a * math.pi / 4
        long = 40 if a % 2 == 0 else 24
        tip = (cx + math.sin(ang) * long, cy - math.cos(ang) * long)
        left = (cx + math.sin(ang - 0.5) * 9, cy - math.cos(ang - 0.5) * 9)
        right = (cx + math.sin(ang + 0.5) * 9, cy - math.cos(ang + 0.5) * 9)
        c.paint(polygon([tip, left, (cx, cy), right]), (200, 60, 50, 255) if a == 0 else (90, 70, 50, 255))
    centred(c, text_picture("北", 16, (60, 40, 20, 255)), cx, cy - 52)
    return c


# The island scene's horizon: where its sky meets the sea, at the top of the sea the turn panels'
# islands float on.
ADVENTURE_BOARD_HORIZON = 470


def adventure_board_picture():
    """The adventure island scene's backdrop, 960 x 640: a morning sky with the sun, clouds, a far
    floating island and a few birds over a hazy chain of islands on the horizon, and the open sea
    below with glints on its waves."""
    w, h, horizon = 960, 640, ADVENTURE_BOARD_HORIZON
    sun = (150, 120)
    c = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            if y < horizon:
                t = y / float(horizon)
                glow = max(0.0, 1.0 - math.hypot(x - sun[0], y - sun[1]) / 300.0) ** 2
                r = 74 + 118 * t * t + 120 * glow
                g = 136 + 92 * t * t + 100 * glow
                b = 214 + 34 * t + 30 * glow
            else:
                t = (y - horizon) / float(h - horizon)
                # Rows of short crests, further apart and longer toward the viewer.
                row = (y - horizon) ** 0.75
                swell = math.sin(row * 1.9 + 1.2 * math.sin(x / 53.0 + row * 0.4))
                dash = math.sin(x / (9.0 + 26.0 * t) + math.floor(row * 1.9 / math.pi) * 2.3)
                wave = swell if dash > -0.2 else min(swell, 0.5)
                crest = max(0.0, wave - 0.8) * 5.0 * (0.35 + 0.65 * t)
                glint = max(0.0, 1.0 - abs(x - sun[0]) / (40.0 + 90.0 * t)) * (1.0 - t) * max(0.0, wave)
                r = 100 - 58 * t + 90 * crest + 120 * glint
                g = 166 - 62 * t + 80 * crest + 100 * glint
                b = 220 - 36 * t + 35 * crest + 40 * glint
            c.pixels[y * w + x] = [min(255, int(r)), min(255, int(g)), min(255, int(b)), 255]
    c.paint(ellipse(sun[0], sun[1], 44, 44), (255, 248, 214, 120))
    c.paint(ellipse(sun[0], sun[1], 34, 34), (255, 244, 190, 255))
    # The chain of islands on the horizon: a far hazy range, then nearer green islands with a beach.
    for layer, (seed, colour, height, beach) in enumerate(((3, (150, 186, 214, 255), 70, None),
                                                           (8, (96, 146, 124, 255), 46, (226, 214, 170, 255)))):
        for x in range(w):
            bumps = sum(math.sin(x / (37.0 + 23 * k) + seed * (k + 1)) * (0.6 - 0.15 * k) for k in range(3))
            island = math.sin(x / (150.0 - 40 * layer) + seed) + 0.35 * bumps
            if island <= 0.15:
                continue
            top = horizon - height * (island - 0.15) / 1.4
            for y in range(int(top), horizon):
                lit = 1.06 - 0.18 * (y - top) / max(1.0, horizon - top)
                tint = beach if beach is not None and y >= horizon - 3 else shade(colour, lit)
                c.blend(x, y, tint, min(1.0, y + 1 - top))
    overlay(c, skyland_picture(150, 125), 430, 150)
    for seed, (x, y, cw, ch) in enumerate(((250, 40, 230, 90), (20, 250, 200, 80), (640, 120, 260, 100),
                                           (330, 236, 170, 60), (10, 372, 150, 50))):
        overlay(c, cloud_picture(cw, ch, seed + 5), x, y)
    for x, y, span in ((610, 250, 9), (634, 238, 7), (650, 262, 6), (330, 180, 8)):
        c.paint(capsule(x - span, y - span * 0.5, x, y, 2.2), (60, 70, 90, 255))
        c.paint(capsule(x, y, x + span, y - span * 0.5, 2.2), (60, 70, 90, 255))
    return c


def adventure_box_motions():
    """The adventure's chests on their small islands (layer 0 of the treasure-box set): a chest drops
    onto its island, bounces, shakes, then opens with a glow ("box_down_open") or a purple cloud
    ("box_down_poison"); the flying item ("box_down_open_item_repeat") shows only its icon layer."""
    island = small_island_picture(96)
    shut = Canvas(96, 96)
    chest(shut, 1.5, WOOD, (200, 200, 210, 255))
    pieces = [(island, "effect_treasurebox\\islet"), (shut, "effect_treasurebox\\islet_shut")]
    for look, glow in (("open", (255, 250, 200)), ("poison", (170, 80, 200))):
        for i in range(4):
            c = open_chest_picture(WOOD, (200, 200, 210, 255), glow + (255,), i)
            pieces.append((c, "effect_treasurebox\\islet_%s_%d" % (look, i)))
    ground = ("effect_treasurebox\\islet", -48, -20)

    def shut_at(dy, dx=0):
        return [ground, ("effect_treasurebox\\islet_shut", -48 + dx, -96 + 14 - dy)]

    def opened(look, i):
        return [ground, ("effect_treasurebox\\islet_%s_%d" % (look, i), -48, -112 + 14)]
    motions = [("box_island_01", [[ground]] + [shut_at(240 - f * 48) for f in range(6)]),
               ("box_island_02", [shut_at(dy) for dy in (10, 4, 0, 0)]),
               ("box_island_03", [shut_at(0, dx) for dx in (-3, 3, -2, 0)]),
               ("box_down_open", [opened("open", i) for i in range(4)]),
               ("box_open_repeat", [opened("open", 3 - f % 2) for f in range(4)]),
               ("box_down_poison", [opened("poison", i) for i in range(4)]),
               ("box_down_poison_item_repeat", [opened("poison", 3 - f % 2) for f in range(4)]),
               ("box_down_open_item_repeat", [[] for _ in range(4)])]
    return pieces, motions


# The icons an adventure board entry shows on layer 2 of the treasure-box set, by part number.
def adventure_icon_pictures():
    def icon(draw, *args):
        c = Canvas(64, 64)
        draw(c, 1.0, *args)
        return c

    def poison(c, k):
        outlined(c, ellipse(32 * k, 30 * k, 20 * k, 18 * k), (150, 80, 190, 255), k)
        for x in (24, 40):
            c.paint(ellipse(x * k, 28 * k, 5 * k, 6 * k), (30, 10, 40, 255))
        c.rect(int(22 * k), int(44 * k), int(20 * k), int(8 * k), (220, 220, 230, 255))

    def ball(c, k, colour):
        outlined(c, ellipse(32 * k, 32 * k, 20 * k, 20 * k), colour, k,
                 vertical(shade(colour, 1.5), shade(colour, 0.8), 12 * k, 52 * k))
        c.paint(ellipse(25 * k, 24 * k, 5 * k, 3 * k), (255, 255, 255, 200))

    def house(c, k):
        outlined(c, polygon([(12 * k, 30 * k), (32 * k, 12 * k), (52 * k, 30 * k)]), (200, 70, 50, 255), k)
        outlined(c, polygon([(17 * k, 30 * k), (47 * k, 30 * k), (47 * k, 54 * k), (17 * k, 54 * k)]), WOOD, k)

    def xp(c, k, colour):
        star(c, k, 32, 32, 24, shade(colour, 0.6))
        star(c, k, 32, 33, 19, colour)
    return {0: icon(poison), 1: icon(xp, (110, 170, 250, 255)), 3: icon(heart, (230, 60, 90, 255)),
            4: icon(house), 12: icon(gem, TEAL), 14: icon(coins, (250, 200, 40, 255)),
            15: icon(gem, (220, 40, 70, 255)), 16: icon(xp, (120, 210, 90, 255)),
            23: icon(ball, (240, 120, 40, 255)), 25: icon(ball, (90, 150, 240, 255)),
            26: icon(ball, (80, 200, 120, 255)), 28: icon(ball, (200, 90, 220, 255)),
            29: icon(ball, (240, 220, 80, 255))}


def adventure_icon_motions(piece):
    """An icon's frames for every motion of the adventure's chests: hidden while the chest is shut,
    rising out of it as it opens, floating above it after, bobbing where the item flies."""
    def at(dy):
        return [(piece, -32, -64 - dy)]
    rise = [at(40 + 14 * f) for f in range(4)]
    float_over = [at(90 + (f % 2) * 4) for f in range(4)]
    return [("box_island_01", [[]]), ("box_island_02", [[]]), ("box_island_03", [[]]),
            ("box_down_open", rise), ("box_open_repeat", float_over),
            ("box_down_poison", rise), ("box_down_poison_item_repeat", float_over),
            ("box_down_open_item_repeat", [at(-32 + (f % 2) * 4) for f in range(4)])]


def build_adventure_sprites(out):
    """The adventure island scene's sprites: the treasure-box set's icon parts (layer 2, numbered as
    the board's icons), the big island the dragon stands on ("adventure_island"), the minimap cursor
    ("adventure_cursor") and the value labels' timing spark ("adventure_value_timing")."""
    write(out, "adventure_map.png", adventure_map_picture().png())
    write(out, "adventure_board.png", adventure_board_picture().png())
    for part, picture in adventure_icon_pictures().items():
        base = "effect_treasurebox_02_%03d" % part
        write(out, base + ".png", picture.png())
        piece = base + "\\0"
        write(out, base + ".xml", sprite_xml(base + ".png", [(piece, 0, 0, 64, 64)], None, adventure_icon_motions(piece)))
    big = small_island_picture(260)
    write(out, "adventure_island.png", big.png())
    piece = "adventure_island\\0"
    left, top = -big.width // 2, -36

    def island_at(dy):
        return [(piece, left, top + dy)]
    write(out, "adventure_island_Export.xml",
          sprite_xml("adventure_island.png", [(piece, 0, 0, big.width, big.height)], None,
                     [("big_island", [island_at([0, -1, -2, -1][f]) for f in range(4)]),
                      ("big_island_jump", [island_at(dy) for dy in (6, 12, 8, 3, 0, 0, 0)]),
                      ("big_island_down", [island_at(dy) for dy in (0, 0, 0, 0, 4, 10, 5, 0)])]))
    pointer = Canvas(28, 34)
    pieces = []
    for name, colour in (("white", (250, 250, 250, 255)), ("blue", (70, 140, 240, 255)), ("red", (230, 60, 60, 255))):
        c = Canvas(28, 34)
        outlined(c, polygon([(3, 3), (25, 3), (14, 31)]), colour, 1.0)
        pieces.append((c, "adventure_cursor\\%s" % name))
    sheet, places = pack(pieces, 128)
    write(out, "adventure_cursor.png", sheet.png())

    # The cursor is placed 72 pixels left of the island dot it marks, so its frames sit 72 to the right.
    def cursor(name, dy=0):
        return [("adventure_cursor\\%s" % name, 72 + 16 - pointer.width // 2, -pointer.height - dy)]
    write(out, "adventure_cursor_Export.xml",
          sprite_xml("adventure_cursor.png", places, None,
                     [("minimap_03", [cursor("white" if f % 2 == 0 else "blue", 4 - f) for f in range(5)]),
                      ("minimap_blue", [cursor("blue", f % 2 * 2) for f in range(4)]),
                      ("minimap_red", [cursor("red", f % 2 * 2) for f in range(4)])]))
    spark = sparkle_picture(24, (255, 240, 150, 255))
    write(out, "adventure_value_timing.png", spark.png())
    piece = "adventure_value_timing\\0"
    write(out, "adventure_value_timing_Export.xml",
          sprite_xml("adventure_value_timing.png", [(piece, 0, 0, 24, 24)], None,
                     [("box_down_open_txt_timing_item", [[(piece, -12 + 3 * f, -12 - 4 * f)] for f in range(6)]),
                      ("box_down_open_txt_timing_stand", [[]])]))


def crown(c, cx, top, colour=(250, 205, 60, 255)):
    outlined(c, polygon([(cx - 12, top + 12), (cx - 12, top), (cx - 6, top + 6), (cx, top - 2), (cx + 6, top + 6),
                         (cx + 12, top), (cx + 12, top + 12)]), colour, 1.0)


def king_slime(squash):
    c = Canvas(80, 64)
    body = union(ellipse(40, 40 + squash, 30 + squash, 21 - squash), ellipse(40, 52, 34, 10))
    outlined(c, body, (90, 120, 220, 255), 1.0, vertical((150, 180, 250, 255), (50, 70, 170, 255), 20, 63))
    for x in (30, 50):
        c.paint(ellipse(x, 40 + squash, 5, 6), (255, 255, 255, 255))
        c.paint(ellipse(x + 1, 41 + squash, 2.5, 3.5), (20, 20, 40, 255))
    crown(c, 40, 8 + squash * 2)
    return c


def king_golem(step):
    c = golem(step)
    big = Canvas(64, 84)
    big.blit(c, 0, 12)
    crown(big, 32, 2)
    return big


def willow(step):
    c = Canvas(72, 80)
    bark = (120, 85, 55, 255)
    outlined(c, union(rounded_box(28, 30, 44, 79, 5), polygon([(20, 79), (28, 64), (36, 79)]),
                      polygon([(52, 79), (44, 64), (36, 79)])), bark, 1.0)
    leaves = (90, 160, 80, 255)
    for i, x in enumerate((10, 22, 36, 50, 62)):
        outlined(c, ellipse(x + step * (i % 2), 30 + (i % 2) * 6, 9, 22), leaves, 1.0,
                 vertical(shade(leaves, 1.25), shade(leaves, 0.75), 8, 58))
    outlined(c, ellipse(36, 20, 26, 16), leaves, 1.0)
    for x in (31, 41):
        c.paint(ellipse(x, 46, 3, 3.5), (250, 230, 120, 255))
    return c


def dryad(step):
    c = Canvas(48, 76)
    skin = (170, 215, 150, 255)
    outlined(c, polygon([(10, 74), (24, 34), (38, 74)]), (80, 150, 90, 255), 1.0)
    outlined(c, ellipse(24, 24, 10, 11), skin, 1.0)
    for i, (x, y) in enumerate(((12, 16), (24, 9), (36, 16), (14, 30), (34, 30))):
        outlined(c, ellipse(x, y - step * (i % 2), 7, 5, 0.6 * (i - 2)), (60, 170, 70, 255), 1.0)
    for x in (20, 28):
        c.paint(ellipse(x, 25, 1.8, 2.2), (40, 60, 30, 255))
    c.paint(capsule(38, 50, 44, 40 + step * 2, 4), skin)
    return c


def minotauros(step):
    c = Canvas(64, 84)
    hide = (150, 95, 60, 255)
    for x in (18, 36):
        outlined(c, rounded_box(x, 60, x + 10, 83, 3), shade(hide, 0.8), 1.0)
    outlined(c, rounded_box(12, 32, 52, 64, 8), hide, 1.0, vertical(shade(hide, 1.2), shade(hide, 0.85), 32, 64))
    outlined(c, rounded_box(2, 34 + step, 12, 60 + step, 4), hide, 1.0)
    outlined(c, rounded_box(52, 34 - step, 62, 60 - step, 4), hide, 1.0)
    outlined(c, ellipse(32, 20, 13, 12), hide, 1.0)
    for side in (-1, 1):
        outlined(c, polygon([(32 + side * 10, 14), (32 + side * 24, 2), (32 + side * 14, 18)]), (240, 230, 200, 255), 1.0)
    c.paint(ellipse(32, 27, 7, 4), (220, 160, 140, 255))
    for x in (27, 37):
        c.paint(ellipse(x, 18, 2, 2.5), (200, 40, 30, 255))
    return c


def tinted(picture, costume):
    """The picture in the colours of a costume: costume 0 as drawn, the others with the colour
    channels turned and warmed, so each costume looks different at a glance."""
    c = Canvas(picture.width, picture.height)
    for i, (r, g, b, a) in enumerate(picture.pixels):
        r, g, b = [(r, g, b), (b, r, g), (g, b, r), (255 - r // 2, g, b // 2), (r // 2 + 60, g // 2 + 60, b)][costume % 5]
        c.pixels[i] = [min(255, r), min(255, g), min(255, b), a]
    return c


def build_monster_viewer_sprites(out):
    """The monster kinds the developers' monster viewer steps through beside the battle's slime and
    golem: part sprites (layer 0) in five costumes, each with two poses, the two idle motions and the
    battle's motions. They are part files, loaded when the viewer first shows them, so the start-up's
    sprite sheets stay as they are."""
    sprites = [
        ("monster_kinggolem", [king_golem(0), king_golem(2)], (-32, -84)),
        ("monster_kingslime", [king_slime(0), king_slime(2)], (-40, -64)),
        ("monster_willow", [willow(0), willow(2)], (-36, -80)),
        ("monster_dryad", [dryad(0), dryad(2)], (-24, -76)),
        ("monster_minotauros", [minotauros(0), minotauros(2)], (-32, -84)),
    ]
    for name, frames, (ox, oy) in sprites:
        for costume in range(5):
            base = "%s_00_%03d" % (name, costume)
            pieces = [(tinted(frame, costume), "%s\\%d" % (base, i)) for i, frame in enumerate(frames)]
            sheet, places = pack(pieces, sum(frame.width + 2 for frame in frames))
            write(out, base + ".png", sheet.png())
            steps = [[(piece_name, ox, oy)] for _, piece_name in pieces]
            bob = [steps[i // 3 % 2] for i in range(6)]
            write(out, base + ".xml", sprite_xml(base + ".png", places, None,
                                                 [("stand_00", steps), ("stand_01", bob)] + combat_motions(steps[0])))


# Words and digits drawn from the bundle's CJK font, so that banners carry their word and numbers
# read as numbers. The font is read once, when the first text is drawn.
_TEXT_FONT = []


def text_font():
    if not _TEXT_FONT:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import ttf_glyphs
        _TEXT_FONT.append((ttf_glyphs, ttf_glyphs.Font()))
    return _TEXT_FONT[0]


def draw_text(c, text, box, size, fill, outline=None, outline_width=0.0, fit=True):
    """Draws the text centred in box (x, y, w, h) at `size` pixels, shrunk to fit the box when `fit`,
    with an outline of `outline_width` pixels round the letters. `fill` is an RGBA tuple or a colour
    function of (x, y)."""
    ttf, font = text_font()
    x, y, w, h = box
    polys, _ = ttf.text_outlines(font, text, size)
    x0, y0, x1, y1 = ttf.bounds(polys)
    room_w, room_h = w - 2 * outline_width, h - 2 * outline_width
    if fit and (x1 - x0 > room_w or y1 - y0 > room_h):
        size *= min(room_w / max(1.0, x1 - x0), room_h / max(1.0, y1 - y0))
        polys, _ = ttf.text_outlines(font, text, size)
        x0, y0, x1, y1 = ttf.bounds(polys)
    dx = x + (w - (x1 - x0)) / 2.0 - x0
    dy = y + (h - (y1 - y0)) / 2.0 - y0
    cover = ttf.coverage(polys, c.width, c.height, dx, dy)
    paint_at = fill if callable(fill) else (lambda _x, _y: fill)
    if outline is not None and outline_width > 0:
        ring = ttf.dilated(cover, outline_width)
        for yy in range(c.height):
            for xx in range(c.width):
                if ring[yy][xx] > 0.0:
                    c.blend(xx, yy, outline, ring[yy][xx])
    for yy in range(c.height):
        for xx in range(c.width):
            if cover[yy][xx] > 0.0:
                c.blend(xx, yy, paint_at(xx + 0.5, yy + 0.5), min(1.0, cover[yy][xx]))


def font_digit_glyph(ch, w, h, colour, outline=(40, 20, 10, 255)):
    """A digit of a graphic number font: the font's own digit, bold-outlined, lighter at the top."""
    c = Canvas(w, h)
    draw_text(c, ch, (0, 0, w, h), h * 1.25, vertical(shade(colour, 1.35), shade(colour, 0.85), 0, h), outline,
              max(1.5, w / 10.0))
    return c


# The currency and value symbols of the graphic number fonts, drawn as the icon they stand for.
FONT_SYMBOL_ICONS = {"!": "coin", "@": "ruby", "#": "energy", "$": "star", "r": "ruby", "g": "coin"}


def font_glyph(ch, w, h, colour):
    """One glyph of a graphic number font: a digit, a currency icon or a sign."""
    if ch in SEGMENTS:
        return font_digit_glyph(ch, w, h, colour)
    if ch in FONT_SYMBOL_ICONS:
        return marker_icon(FONT_SYMBOL_ICONS[ch], w, h)
    if ch in "+-,":
        c = Canvas(w, h)
        draw_text(c, ch, (0, 0, w, h), h * (0.9 if ch != "," else 1.25), colour, (40, 20, 10, 255),
                  max(1.5, w / 10.0), fit=ch != ",")
        return c
    return symbol_glyph(ch, w, h, colour)


def word_banner(w, h, colour, word):
    """A slanted banner carrying its word in light letters with a dark rim (fight and result titles)."""
    c = Canvas(w, h)
    outlined(c, polygon([(12, 8), (w - 2, 8), (w - 12, h - 8), (2, h - 8)]), colour, 2.0,
             vertical(shade(colour, 1.3), shade(colour, 0.7), 8, h - 8))
    draw_text(c, word, (24, 16, w - 48, h - 32), h * 0.62, vertical((255, 255, 245, 255), (255, 226, 150, 255),
                                                                    h * 0.2, h * 0.8),
              shade(colour, 0.35), 3.0)
    return c


def open_chest_picture(wood, band, glow, step):
    """A chest standing open (96 x 112): its lid tipped back behind the box, the light rising from
    inside it, brighter with each step 0..3; nothing covers the lid."""
    c = Canvas(96, 112)
    k = 1.5
    shine = glow[:3]
    for i in range(3):
        r = (18 + 6 * step) * (1.0 - 0.25 * i)
        c.paint(ellipse(48, 40, r * 1.2, r), shine + (int((28 + 14 * step) * (1 + i) / 2),))
    # the lid, tipped back on its hinge: its inside faces the viewer, wider at the far edge
    outlined(c, polygon([(12, 20), (84, 20), (80, 58), (16, 58)]), shade(wood, 1.25), k)
    c.paint(polygon([(18, 26), (78, 26), (75, 54), (21, 54)]), shade(wood, 0.7))
    c.paint(rounded_box(12, 20, 84, 25, 0), band)
    # the open box: its dark inside, then the front
    outlined(c, rounded_box(11 * k, 16 + 27 * k, 53 * k, 16 + 53 * k, 3 * k), wood, k)
    c.paint(rounded_box(13 * k, 16 + 27 * k, 51 * k, 16 + 31 * k, 1.5 * k), shade(wood, 0.45))
    c.paint(rounded_box(11 * k, 16 + 32 * k, 53 * k, 16 + 35 * k, 0), band)
    outlined(c, rounded_box(28 * k, 16 + 31 * k, 36 * k, 16 + 40 * k, 1.5 * k), band, k)
    for i in range(1 + step):
        a = -math.pi / 2 + (i - step / 2.0) * 0.45
        c.paint(capsule(48, 44, 48 + math.cos(a) * (26 + 4 * step), 44 + math.sin(a) * (26 + 4 * step), 3),
                shine + (150,))
    return c


# The battle's backdrop is laid as tiles from the top-left corner of a 1020 x 700 view at the
# picture's scale: a picture as large as the view at that scale is one tile, so nothing repeats.
BATTLE_VIEW = (1024, 720)

# The arena's stands, in view pixels from the view's top (the screen starts 30 below it): a strip of
# sky over the back wall, then tiers whose seats the two crowds of spectators stand on, rows starting
# some 60 pixels apart from about 175 down, the front barrier hung with banners, and the floor the
# fighters stand on, three quarters down the view.
BATTLE_SKY_END = 44
BATTLE_WALL_END = 70
BATTLE_TIER_LEDGES = (124, 182, 240, 298, 356)
BATTLE_BARRIER_END = 424
BATTLE_SEAT_DEPTH = 16


def battle_scene_background(scale, sky_top, sky_bottom, far, near, cave):
    """A whole battle backdrop for drawing at `scale`: a strip of sky (or cave roof) over the back
    wall of the arena's stands, tiers of seats packed with a painted crowd, where the spectators
    stand, the barrier in front of them hung with banners, and the arena's floor below."""
    w, h = int(math.ceil(BATTLE_VIEW[0] / scale)) + 2, int(math.ceil(BATTLE_VIEW[1] / scale)) + 2
    c = Canvas(w, h)
    k = 1.0 / scale  # view pixels to picture pixels
    stone = mix_colour((150, 142, 128, 255), far, 0.3)
    ground = shade(near, 1.15)
    floor = shade(ground, 1.25)
    rail = mix_colour((150, 100, 60, 255), near, 0.2)
    for y in range(h):
        sy = (y + 0.5) * scale
        for x in range(w):
            sx = (x + 0.5) * scale
            c.pixels[y * w + x] = list(battle_stand_colour(sx, sy, sky_top, sky_bottom, stone, rail, ground,
                                                           floor, cave))
    battle_crowd(c, k, stone)
    battle_banners(c, k, w)
    return c


def mix_colour(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3)) + (255,)


def battle_stand_colour(sx, sy, sky_top, sky_bottom, stone, rail, ground, floor, cave):
    """The colour at view pixel (sx, sy) of the stands' rows of stone, before crowd and banners."""
    if cave:
        # Rock teeth hang from the roof over the stands.
        tooth = 1.0 - abs((sx / 60.0) % 1.0 - 0.5) * 2.0
        if sy < 8 + 30 * tooth * tooth:
            return shade(stone, 0.45)
    if sy < BATTLE_SKY_END - (0 if (sx // 36) % 2 else 10):  # the back wall's battlements
        return mix_colour(sky_top, sky_bottom, sy / float(BATTLE_SKY_END))
    if sy < BATTLE_WALL_END:
        return shade(stone, 0.62 if sy > BATTLE_WALL_END - 6 else 0.78)
    if sy < BATTLE_TIER_LEDGES[-1]:
        ledge = min(l for l in BATTLE_TIER_LEDGES if sy < l)
        depth = ledge - sy  # 0 at the seat's front edge
        if depth < 2.5:
            return shade(stone, 1.22)  # the edge catches the light
        if depth < BATTLE_SEAT_DEPTH:
            return shade(stone, 1.05 - 0.15 * depth / BATTLE_SEAT_DEPTH)
        # The riser of the tier: darker toward the seat above it, which shades it.
        rise = (depth - BATTLE_SEAT_DEPTH) / float(58 - BATTLE_SEAT_DEPTH)
        return shade(stone, 0.66 + 0.12 * (1.0 - rise))
    if sy < BATTLE_TIER_LEDGES[-1] + 10:
        return shade(rail, 1.2 if sy < BATTLE_TIER_LEDGES[-1] + 3 else 1.0)  # the barrier's rail
    if sy < BATTLE_BARRIER_END:
        plank = 0.92 if int(sx // 48) % 2 else 0.85
        return shade(stone, plank * (0.75 if sy > BATTLE_BARRIER_END - 8 else 0.9))
    v = (sy - BATTLE_BARRIER_END) / float(BATTLE_VIEW[1] - BATTLE_BARRIER_END)
    colour = mix_colour(shade(ground, 0.8), shade(ground, 0.7), v)
    colour = mix_colour(colour, ground, v * 4.0)
    ring = ((sx / BATTLE_VIEW[0] - 0.5) / 0.46) ** 2 + ((sy - 548) / 100.0) ** 2
    return mix_colour(colour, floor, (1.0 - ring) * 12.0)


def battle_crowd(c, k, stone):
    """The crowd painted on every tier behind the spectators: heads and shoulders in muted colours,
    standing on each tier's seat, placed by a fixed sequence so every run draws the same crowd."""
    clothes = [(190, 70, 60, 255), (70, 110, 180, 255), (210, 170, 70, 255), (90, 150, 90, 255),
               (150, 90, 160, 255), (200, 120, 60, 255), (110, 110, 120, 255)]
    skins = [(235, 200, 160, 255), (200, 150, 110, 255), (150, 105, 75, 255), (245, 215, 185, 255)]
    seed = 20261215
    for ledge in BATTLE_TIER_LEDGES:
        feet = ledge - BATTLE_SEAT_DEPTH + 3
        x = 6.0
        while x < BATTLE_VIEW[0]:
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            cloth = mix_colour(clothes[seed % len(clothes)], stone, 0.55)
            skin = mix_colour(skins[(seed >> 8) % len(skins)], stone, 0.45)
            tall = 25 + (seed >> 12) % 6
            lean = ((seed >> 16) % 5) - 2
            c.paint(rounded_box((x - 8) * k, (feet - tall + 9) * k, (x + 8) * k, feet * k, 5 * k), cloth)
            c.paint(ellipse((x + lean * 0.5) * k, (feet - tall + 4) * k, 5.5 * k, 6 * k), skin)
            if (seed >> 20) % 6 == 0:  # a raised arm, cheering
                c.paint(capsule((x + 6) * k, (feet - tall + 12) * k, (x + 11) * k, (feet - tall - 2) * k, 3.5 * k),
                        cloth)
            x += 19 + (seed >> 24) % 6


def battle_banners(c, k, w):
    """Banners hung from the barrier's rail, red and gold by turns, each with a pale diamond."""
    top, bottom = BATTLE_TIER_LEDGES[-1] + 10, BATTLE_BARRIER_END - 6
    for i, cx in enumerate(range(64, BATTLE_VIEW[0], 128)):
        colour = (180, 50, 45, 255) if i % 2 == 0 else (205, 160, 50, 255)
        cloth = polygon([((cx - 18) * k, top * k), ((cx + 18) * k, top * k), ((cx + 18) * k, bottom * k),
                         (cx * k, (bottom - 12) * k), ((cx - 18) * k, bottom * k)])
        outlined(c, cloth, colour, k)
        mid = (top + bottom - 10) / 2.0
        c.paint(polygon([(cx * k, (mid - 10) * k), ((cx + 8) * k, mid * k), (cx * k, (mid + 10) * k),
                         ((cx - 8) * k, mid * k)]), (245, 235, 205, 255))


def open_frame(size, radius, rim_width, outline, rim):
    """A frame whose middle is see-through: laid over a card's picture (the enemy cards' frames), so
    only the rim may be painted. nine_frame fills its middle, which hid the enemy under the frame."""
    framed = nine_frame(size, radius, rim_width, outline, rim, (0, 0, 0, 0))
    inner = rounded_box(rim_width, rim_width, size - rim_width, size - rim_width, max(2, radius - rim_width))
    for y in range(size):
        for x in range(size):
            if inner[0](x + 0.5, y + 0.5):
                framed.pixels[y * size + x] = [0, 0, 0, 0]
    return framed
# Words and marks (badges, "new" seals, the title's name) are drawn with the same font outlines as
# the banners and digits above, so every word of the sample art comes from one renderer.
def text_picture(text, size, colour, edge=None):
    """The text in the bundle's font, tightly cropped; with `edge`, a 1-px outline of that colour
    around it so it reads on any background."""
    ttf, font = text_font()
    polys, _ = ttf.text_outlines(font, text, size)
    x0, y0, x1, y1 = ttf.bounds(polys)
    pad = 3
    w, h = int(math.ceil(x1 - x0)) + 2 * pad, int(math.ceil(y1 - y0)) + 2 * pad
    c = Canvas(w, h)
    draw_text(c, text, (0, 0, w, h), size, colour, edge, 1.0 if edge is not None else 0.0, fit=False)
    return cropped(c)


def cropped(c):
    inked = [(x, y) for y in range(c.height) for x in range(c.width) if c.pixels[y * c.width + x][3] > 0]
    if not inked:
        return c
    x0, x1 = min(p[0] for p in inked), max(p[0] for p in inked)
    y0, y1 = min(p[1] for p in inked), max(p[1] for p in inked)
    out = Canvas(x1 - x0 + 1, y1 - y0 + 1)
    for y in range(out.height):
        for x in range(out.width):
            out.pixels[y * out.width + x] = list(c.pixels[(y + y0) * c.width + x + x0])
    return out


def centred(canvas, picture, cx, cy):
    x0 = int(round(cx - picture.width / 2.0))
    y0 = int(round(cy - picture.height / 2.0))
    for y in range(picture.height):
        for x in range(picture.width):
            p = picture.pixels[y * picture.width + x]
            if p[3]:
                canvas.blend(x0 + x, y0 + y, p)


def word_badge(word, fill, text_colour=(255, 255, 255, 255)):
    """The shop's offer badge: a pill with its word, 60 x 30 like the badges before it."""
    c = Canvas(60, 30)
    c.paint(rounded_box(1, 1, 59, 29, 8), shade(fill, 0.7))
    c.paint(rounded_box(3, 3, 57, 27, 6), fill)
    c.paint(rounded_box(5, 4, 55, 13, 5), shade(fill, 1.25))
    centred(c, text_picture(word, 17, text_colour, shade(fill, 0.5)), 30, 15)
    return c


def new_mark(size=24):
    """The "new" mark of items, rewards, tabs and wall entries: a red seal with 新."""
    c = Canvas(size, size)
    k = size / 24.0
    c.paint(ellipse(12 * k, 12 * k, 11.5 * k, 11.5 * k), (150, 20, 20, 255))
    c.paint(ellipse(12 * k, 12 * k, 10 * k, 10 * k), (235, 50, 45, 255))
    c.paint(ellipse(12 * k, 8 * k, 7 * k, 4 * k), (250, 120, 110, 255))
    centred(c, text_picture("新", int(14 * k), (255, 255, 255, 255)), 12 * k, 12.5 * k)
    return c


def grade_star(half=False):
    """A grade star, 32 x 32 (tinted dark by the templates for an unreached star); the half star is
    its left half only (16 x 32), drawn over a dark star."""
    c = Canvas(32, 32)
    star(c, 1.0, 16, 17, 15.5, (150, 90, 10, 255))
    star(c, 1.0, 16, 17, 13, (250, 200, 50, 255))
    star(c, 1.0, 14.5, 14, 5, (255, 240, 170, 255))
    if not half:
        return c
    out = Canvas(16, 32)
    for y in range(32):
        for x in range(16):
            out.pixels[y * 16 + x] = list(c.pixels[y * 32 + x])
    return out


def toggle_pill(on):
    """The option screen's switch, 120 x 40: green with the knob right when on, grey with it left when
    off; the template writes 开 or 关 beside the knob."""
    c = Canvas(120, 40)
    fill = (80, 170, 80, 255) if on else (110, 112, 120, 255)
    c.paint(rounded_box(0, 0, 120, 40, 19), shade(fill, 0.6))
    c.paint(rounded_box(2, 2, 118, 38, 17), fill)
    knob_x = 98 if on else 22
    c.paint(ellipse(knob_x, 20, 15, 15), (245, 245, 240, 255))
    return c


def secret_mark():
    """A private wall message's mark: a small padlock, 20 x 20."""
    c = Canvas(20, 20)
    c.paint(minus(rounded_box(5, 1, 15, 12, 5), rounded_box(7.5, 3.5, 12.5, 12, 2.5)), (90, 60, 130, 255))
    c.paint(rounded_box(3, 8, 17, 19, 2), (90, 60, 130, 255))
    c.paint(rounded_box(4.5, 9.5, 15.5, 17.5, 1.5), (190, 150, 230, 255))
    c.paint(ellipse(10, 13, 1.8, 1.8), (90, 60, 130, 255))
    c.paint(rounded_box(9.3, 13, 10.7, 16, 0.5), (90, 60, 130, 255))
    return c


def museum_wallpaper():
    """The museum's wall, tiled behind its halls: warm panelled wallpaper with a faint lozenge in
    each panel, seamless at 64 x 64, so it never reads as a transparency grid."""
    c = Canvas(64, 64, (122, 86, 62, 255))
    for x0 in (0, 32):
        c.paint(rounded_box(x0 + 2, 2, x0 + 30, 62, 3), vertical((146, 106, 76, 255), (132, 94, 68, 255), 0, 64))
        c.paint(polygon([(x0 + 16, 22), (x0 + 23, 32), (x0 + 16, 42), (x0 + 9, 32)]), (160, 120, 86, 255))
    return c


def worded_title_logo():
    """The title's logo, 320 x 140: the game's name 龙之小镇 in gold on a framed green banner, a
    spotted dragon egg at its left."""
    c = Canvas(320, 140)
    c.paint(rounded_box(6, 34, 314, 116, 20), (110, 60, 20, 255))
    c.paint(rounded_box(10, 38, 310, 112, 17), (245, 200, 70, 255))
    c.paint(rounded_box(15, 43, 305, 107, 13), vertical((70, 150, 80, 255), (35, 95, 50, 255), 43, 107))
    shell = ellipse(52, 72, 30, 38)
    c.paint(grown(shell, 3), (110, 60, 20, 255))
    c.paint(shell, vertical((250, 245, 225, 255), (215, 205, 170, 255), 34, 110))
    for sx, sy, r in ((42, 58, 6), (62, 80, 8), (44, 92, 5), (64, 52, 4)):
        c.paint(intersect(ellipse(sx, sy, r, r * 0.8), shell), (90, 170, 110, 255))
    c.paint(ellipse(44, 50, 6, 10), (255, 255, 250, 160))
    name = text_picture("龙之小镇", 44, (255, 226, 110, 255), (90, 45, 10, 255))
    centred(c, name, 190, 75)
    return c


def worded_tap_message():
    """The title's prompt, 256 x 32: 点击开始 on a dark band."""
    c = Canvas(256, 32)
    c.paint(rounded_box(0, 0, 256, 32, 14), (20, 30, 60, 170))
    centred(c, text_picture("点击屏幕开始游戏", 20, (255, 240, 160, 255), (20, 20, 40, 255)), 128, 16)
    return c


def write_skip_sprite(out):
    """The prologue's skip mark: 跳过 with a forward arrow on a dark pill, 88 x 32, standing clear
    below and right of the caption's line."""
    skip = Canvas(88, 32)
    skip.paint(rounded_box(0, 0, 88, 32, 15), (60, 40, 20, 200))
    centred(skip, text_picture("跳过", 18, (255, 240, 200, 255)), 36, 16)
    skip.paint(polygon([(64, 9), (76, 16), (64, 23)]), (255, 240, 200, 255))
    write(out, "opening_skip.png", skip.png())
    write(out, "opening_skip_Export.xml",
          sprite_xml("opening_skip.png", [("opening_skip\\0", 0, 0, 88, 32)], None,
                     [("skip_00", [[("opening_skip\\0", -24, -36)]])]))


def finished_marks():
    """Pictures of the UI sheet's last rows, after every earlier picture."""
    return [(grade_star(), "ui\\icon_star"), (grade_star(half=True), "ui\\icon_star_half"),
            (new_mark(), "ui\\mark_new"), (secret_mark(), "ui\\mark_secret"),
            (toggle_pill(True), "ui\\toggle_on"), (toggle_pill(False), "ui\\toggle_off")]


if __name__ == "__main__":
    main()
