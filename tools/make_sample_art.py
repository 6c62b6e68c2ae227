#!/usr/bin/env python3
"""Writes the sample bundle's generated art into assets/: a tile atlas, a UI sheet with the bitmap
number fonts, an animated effect sprite with two motions, dragon part sprites and the title screen's
images. Only the standard library is used (zlib for PNG). Run from anywhere:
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


# Seven-segment digits: segments a b c d e f g.
SEGMENTS = {
    "0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg",
    "5": "acdfg", "6": "acdefg", "7": "abc", "8": "abcdefg", "9": "abcdfg",
}


def digit_glyph(ch, w, h, colour, outline=(40, 20, 10, 255)):
    c = Canvas(w, h)
    t = max(3, w // 6)
    m = h // 2 - t // 2
    boxes = {
        "a": (t, 1, w - 2 * t, t), "d": (t, h - t - 1, w - 2 * t, t), "g": (t, m, w - 2 * t, t),
        "f": (1, 1, t, m), "b": (w - t - 1, 1, t, m), "e": (1, m, t, h - m - 1), "c": (w - t - 1, m, t, h - m - 1),
    }
    for seg in SEGMENTS[ch]:
        x, y, bw, bh = boxes[seg]
        c.rect(x - 1, y - 1, bw + 2, bh + 2, outline)
    for seg in SEGMENTS[ch]:
        c.rect(*boxes[seg], colour)
    return c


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
    elif ch == "r":    # ruby icon
        c.disc(w / 2, h / 2, w / 2 - 1, (200, 0, 60, 255))
    elif ch == "g":    # gold icon
        c.disc(w / 2, h / 2, w / 2 - 1, (240, 190, 0, 255))
    return c


FONTS = [
    # name, glyph prefix, width, height, colour, symbols
    ("NEWFONT_ORANGE_36", "orange36", 24, 36, (255, 150, 20, 255), "!,"),
    ("NEWFONT_PURPLE_36", "purple36", 24, 36, (190, 80, 255, 255), "@,"),
    ("NEWFONT_BLUE_36", "blue36", 24, 36, (60, 140, 255, 255), "#,"),
    ("NEWFONT_RED_36", "red36", 24, 36, (255, 60, 50, 255), "$,"),
    ("NEWFONT_DAILY_25", "daily", 17, 25, (255, 240, 200, 255), "rg"),
]


def glyph_image_name(prefix, ch, index):
    if prefix == "daily" and ch in "rg":
        # The daily font's ruby and gold icons are images 03 and 04 of its sheet.
        return "2_font\\daily_%02d.png" % (3 if ch == "r" else 4)
    if prefix == "daily":
        return "2_font\\daily_digit_%d.png" % index
    return "2_font\\%s_%02d.png" % (prefix, index)


def build_ui_sheet(out):
    sheet = Canvas(512, 256)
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
    for name, prefix, w, h, colour, symbols in FONTS:
        glyphs = []
        for index, ch in enumerate("0123456789" + symbols):
            image = glyph_image_name(prefix, ch, index)
            if ch in SEGMENTS:
                place(digit_glyph(ch, w, h, colour), image)
            else:
                place(symbol_glyph(ch, w, h, colour), image)
            glyphs.append('    <glyph CHAR="%s" IMAGE="%s"/>' % (ch, image))
        fonts_xml.append('  <font NAME="%s" SPACING="-1">\n%s\n  </font>' % (name, "\n".join(glyphs)))

    button = Canvas(96, 40)
    button.rect(0, 0, 96, 40, (30, 90, 40, 255))
    button.rect(3, 3, 90, 34, (70, 170, 80, 255))
    place(button, "ui\\btn_green.png")
    panel = Canvas(64, 64)
    panel.rect(0, 0, 64, 64, (90, 60, 30, 255))
    panel.rect(4, 4, 56, 56, (240, 220, 170, 255))
    place(panel, "ui\\panel_paper.png")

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
            lines += ['      <Piece IMAGE="%s" X="%d" Y="%d"/>' % p for p in pieces]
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


def build_dragon_parts(out):
    # part, costume, size, colour, offset: a body (two costumes) and a head, in motions stand_00 and walk_00.
    parts = [(0, 0, (48, 32), (60, 160, 90, 255), (-24, -36)), (0, 1, (48, 32), (160, 80, 60, 255), (-24, -36)),
             (1, 0, (24, 24), (80, 190, 110, 255), (8, -56))]
    for part, costume, (w, h), colour, (ox, oy) in parts:
        base = "dragon_%02d_%03d" % (part, costume)
        sheet = Canvas(w * 2 + 1, h)
        for i in range(2):
            piece = Canvas(w, h)
            piece.rect(0, 0, w, h, (20, 30, 20, 255))
            piece.rect(2, 2, w - 4, h - 4, colour)
            piece.rect(2 + i * (w - 10), 2, 6, 6, (255, 255, 255, 255))
            sheet.blit(piece, i * (w + 1), 0)
        images = [("%s\\%d" % (base, i), i * (w + 1), 0, w, h) for i in range(2)]
        write(out, base + ".png", sheet.png())
        stand = [[("%s\\0" % base, ox, oy)]]
        walk = [[("%s\\%d" % (base, i % 2), ox, oy - (i % 2) * 2)] for i in range(4)]
        write(out, base + ".xml", sprite_xml(base + ".png", images, None, [("stand_00", stand), ("walk_00", walk)]))


def gradient(w, h, top, bottom):
    c = Canvas(w, h)
    for y in range(h):
        t = y / max(1, h - 1)
        colour = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
        for x in range(w):
            c.pixels[y * w + x] = list(colour)
    return c


def build_startup_images(out):
    write(out, "bg_title.png", gradient(960, 640, (40, 80, 160), (150, 200, 120)).png())
    write(out, "bg_title_02.png", title_logo().png())
    write(out, "black.png", Canvas(8, 8, (0, 0, 0, 255)).png())
    write(out, "touchscreen.png", tap_message().png())
    loading = Canvas(64, 64)
    loading.ring(32, 32, 30, 6, (255, 255, 255, 255))
    write(out, "loadingres.png", loading.png())
    login = Canvas(128, 48, (250, 200, 40, 255))
    login.rect(4, 4, 120, 40, (255, 230, 120, 255))
    write(out, "loginplatform.png", login.png())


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
    build_patch_screen_images(out)
    build_prologue_images(out)


def title_logo():
    """The title's emblem: a gold plaque holding a dragon egg."""
    logo = Canvas(320, 140)
    logo.rect(0, 20, 320, 100, (90, 50, 20, 230))
    logo.rect(4, 24, 312, 92, (200, 150, 50, 255))
    logo.rect(10, 30, 300, 80, (120, 70, 30, 255))
    for yy in range(8, 132):
        half = int(34 * math.sqrt(max(0.0, 1 - ((yy - 76) / 62.0) ** 2)) * (1.0 - (76 - yy) / 250.0))
        for xx in range(160 - half, 160 + half):
            spot = (xx // 9 + yy // 11) % 3 == 0
            logo.set(xx, yy, (90, 170, 110, 255) if spot else (150, 220, 150, 255))
    logo.ring(160, 76, 66, 4, (250, 220, 120, 255))
    return logo


# A 5 x 7 pixel font for the few words the sample art spells.
PIXEL_FONT = {
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    " ": ["00000"] * 7,
}


def pixel_text(canvas, x, y, text, scale, colour):
    for ch in text:
        for row, bits in enumerate(PIXEL_FONT[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    canvas.rect(x + col * scale, y + row * scale, scale, scale, colour)
        x += 6 * scale


def tap_message():
    """The title's "touch to start" prompt."""
    c = Canvas(256, 32)
    c.rect(0, 0, 256, 32, (20, 30, 60, 170))
    text = "TOUCH TO START"
    scale = 3
    width = len(text) * 6 * scale - scale
    pixel_text(c, (256 - width) // 2 + 2, 7, text, scale, (20, 20, 40, 255))
    pixel_text(c, (256 - width) // 2, 5, text, scale, (255, 240, 160, 255))
    return c


def stage_image(kind):
    """One stage pictogram of the patch progress panel, 48 x 32, white on a dark pill."""
    c = Canvas(48, 32)
    c.rect(2, 2, 44, 28, (30, 30, 40, 200))
    white = (255, 255, 255, 255)
    if kind == "update":  # a magnifier: checking
        c.ring(20, 14, 9, 3, white)
        for i in range(8):
            c.rect(26 + i, 20 + i, 3, 3, white)
    elif kind == "downloading":  # an arrow into a tray
        c.rect(22, 5, 4, 12, white)
        for i in range(7):
            c.rect(17 + i, 14 + i, 14 - 2 * i, 1, white)
        c.rect(10, 24, 28, 3, white)
    elif kind == "zip":  # a box with a zipper
        c.rect(12, 6, 24, 20, white)
        for i in range(5):
            c.rect(22, 7 + 4 * i, 4, 2, (30, 30, 40, 255))
    else:  # loading: a ring
        c.ring(24, 16, 11, 3, white)
        c.rect(22, 3, 4, 6, (30, 30, 40, 200))
    return c


def build_patch_screen_images(out):
    for kind in ("update", "downloading", "zip", "loading"):
        write(out, kind + ".png", stage_image(kind).png())
    dot = Canvas(8, 8)
    dot.disc(4, 4, 3.5, (255, 255, 255, 255))
    write(out, "loading_11.png", dot.png())


def story_picture(step, frame):
    """One 440 x 300 picture of the opening story: a sky, hills and a dragon egg that hatches."""
    skies = [(250, 200, 150), (160, 200, 240), (90, 90, 150), (240, 170, 120), (150, 210, 250)]
    c = gradient(440, 300, skies[step - 1], (250, 240, 220))
    for x in range(440):
        hill = int(220 + 25 * math.sin(x / 50.0 + step))
        c.rect(x, hill, 1, 300 - hill, (90, 150, 80, 255))
    c.ring(220, 150, 140, 4, (120, 80, 40, 255))
    cx, cy = 220, 190 - 4 * (frame % 2)
    if step < 4 or frame == 0:  # the egg, rocking
        for yy in range(-45, 46):
            half = int(32 * math.sqrt(max(0.0, 1 - (yy / 45.0) ** 2)))
            c.rect(cx - half + (frame % 2) * 2, cy + yy, 2 * half, 1, (240, 235, 210, 255))
        for i in range(step):
            c.disc(cx - 15 + 10 * i, cy - 10 + 8 * (i % 2), 5, (120, 180, 120, 255))
    else:  # the hatchling
        c.disc(cx, cy, 30, (120, 190, 120, 255))
        c.disc(cx + 25, cy - 30, 16, (120, 190, 120, 255))
        c.disc(cx + 30, cy - 34, 4, (20, 20, 20, 255))
        c.rect(cx - 60, cy - 20, 40, 8, (100, 170, 100, 255))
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
    skip = Canvas(120, 40, (60, 40, 20, 200))
    pixel_text(skip, 12, 8, "SKIP", 4, (255, 240, 200, 255))
    write(out, "opening_skip.png", skip.png())
    write(out, "opening_skip_Export.xml",
          sprite_xml("opening_skip.png", [("opening_skip\\0", 0, 0, 120, 40)], None,
                     [("skip_00", [[("opening_skip\\0", -60, -45)]])]))
    for name, colours in (("quintarro.png", ((30, 20, 60), (90, 60, 140))),
                          ("vesk studio.png", ((20, 60, 40), (60, 140, 90)))):
        logo = gradient(480, 320, colours[0], colours[1])
        logo.ring(240, 160, 90, 10, (255, 230, 150, 255))
        logo.disc(240, 160, 40, (255, 230, 150, 255))
        write(out, name, logo.png())


if __name__ == "__main__":
    main()
