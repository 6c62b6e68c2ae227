"""Glyph outlines of a TrueType font (or the first font of a collection), rasterised to coverage maps.

The sample art draws its words and digits from the bundle's CJK font at generation time, so the
pictures read as real letters while the script still needs only the standard library. Only what
that font uses is read: the cmap (format 4), simple and composite glyf outlines, and the advances.
Rasterising is a supersampled scanline fill with the non-zero rule, so the output is the same on
every run.
"""
import struct

CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


class Font:
    def __init__(self, path=CJK_FONT):
        with open(path, "rb") as f:
            self.data = f.read()
        base = 0
        if self.data[:4] == b"ttcf":
            base = struct.unpack(">I", self.data[12:16])[0]
        count = struct.unpack(">H", self.data[base + 4:base + 6])[0]
        self.tables = {}
        for i in range(count):
            rec = base + 12 + 16 * i
            tag = self.data[rec:rec + 4].decode("latin-1")
            self.tables[tag] = struct.unpack(">II", self.data[rec + 8:rec + 16])
        head = self.tables["head"][0]
        self.units_per_em = struct.unpack(">H", self.data[head + 18:head + 20])[0]
        self.long_loca = struct.unpack(">h", self.data[head + 50:head + 52])[0] == 1
        hhea = self.tables["hhea"][0]
        self.ascent, self.descent = struct.unpack(">hh", self.data[hhea + 4:hhea + 8])
        self.metrics_count = struct.unpack(">H", self.data[hhea + 34:hhea + 36])[0]
        self.cmap = self._read_cmap()

    def _u16(self, at):
        return struct.unpack(">H", self.data[at:at + 2])[0]

    def _read_cmap(self):
        cmap = self.tables["cmap"][0]
        chosen = None
        for i in range(self._u16(cmap + 2)):
            platform, encoding, offset = struct.unpack(">HHI", self.data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
            if (platform, encoding) in ((3, 1), (0, 3)) and self._u16(cmap + offset) == 4:
                chosen = cmap + offset
                break
        if chosen is None:
            raise ValueError("the font has no Unicode BMP character map")
        segs = self._u16(chosen + 6) // 2
        ends = chosen + 14
        starts = ends + 2 * segs + 2
        deltas = starts + 2 * segs
        ranges = deltas + 2 * segs
        table = {}
        for s in range(segs):
            end, start = self._u16(ends + 2 * s), self._u16(starts + 2 * s)
            delta, range_offset = self._u16(deltas + 2 * s), self._u16(ranges + 2 * s)
            for code in range(start, min(end, 0xFFFE) + 1):
                if range_offset == 0:
                    glyph = (code + delta) & 0xFFFF
                else:
                    at = ranges + 2 * s + range_offset + 2 * (code - start)
                    glyph = self._u16(at)
                    if glyph:
                        glyph = (glyph + delta) & 0xFFFF
                if glyph:
                    table[code] = glyph
        return table

    def advance(self, glyph):
        hmtx = self.tables["hmtx"][0]
        return self._u16(hmtx + 4 * min(glyph, self.metrics_count - 1))

    def _glyph_range(self, glyph):
        loca = self.tables["loca"][0]
        if self.long_loca:
            a, b = struct.unpack(">II", self.data[loca + 4 * glyph:loca + 4 * glyph + 8])
        else:
            a, b = (2 * v for v in struct.unpack(">HH", self.data[loca + 2 * glyph:loca + 2 * glyph + 4]))
        return self.tables["glyf"][0] + a, b - a

    def contours(self, glyph, depth=0):
        """The glyph's closed outlines in font units (y up), quadratic curves flattened to points."""
        at, length = self._glyph_range(glyph)
        if length == 0 or depth > 4:
            return []
        n = struct.unpack(">h", self.data[at:at + 2])[0]
        if n < 0:
            return self._composite(at + 10, depth)
        ends = struct.unpack(">%dH" % n, self.data[at + 10:at + 10 + 2 * n])
        points = ends[-1] + 1 if n else 0
        p = at + 10 + 2 * n
        p += 2 + self._u16(p)
        flags = []
        while len(flags) < points:
            flag = self.data[p]
            p += 1
            flags.append(flag)
            if flag & 8:
                flags.extend([flag] * self.data[p])
                p += 1
        flags = flags[:points]

        def coords(short_bit, same_bit):
            nonlocal p
            values, v = [], 0
            for flag in flags:
                if flag & short_bit:
                    d = self.data[p]
                    p += 1
                    v += d if flag & same_bit else -d
                elif not flag & same_bit:
                    v += struct.unpack(">h", self.data[p:p + 2])[0]
                    p += 2
                values.append(v)
            return values
        xs = coords(2, 16)
        ys = coords(4, 32)
        outlines, first = [], 0
        for end in ends:
            pts = [(xs[i], ys[i], bool(flags[i] & 1)) for i in range(first, end + 1)]
            first = end + 1
            if pts:
                outlines.append(flatten(pts))
        return outlines

    def _composite(self, p, depth):
        outlines = []
        while True:
            flags, glyph = struct.unpack(">HH", self.data[p:p + 4])
            p += 4
            if flags & 1:
                dx, dy = struct.unpack(">hh", self.data[p:p + 4])
                p += 4
            else:
                dx, dy = struct.unpack(">bb", self.data[p:p + 2])
                p += 2
            a, b, c, d = 1.0, 0.0, 0.0, 1.0
            if flags & 8:
                a = d = struct.unpack(">h", self.data[p:p + 2])[0] / 16384.0
                p += 2
            elif flags & 0x40:
                a, d = (v / 16384.0 for v in struct.unpack(">hh", self.data[p:p + 4]))
                p += 4
            elif flags & 0x80:
                a, b, c, d = (v / 16384.0 for v in struct.unpack(">hhhh", self.data[p:p + 8]))
                p += 8
            if not flags & 2:
                dx = dy = 0  # point matching: not used by the glyphs drawn here
            for outline in self.contours(glyph, depth + 1):
                outlines.append([(x * a + y * c + dx, x * b + y * d + dy) for x, y in outline])
            if not flags & 0x20:
                return outlines


def flatten(pts, steps=6):
    """A contour of on- and off-curve points as a polygon: each quadratic arc cut into `steps` lines."""
    n = len(pts)
    start = next((i for i in range(n) if pts[i][2]), None)
    if start is None:  # all off-curve: begin at the midpoint of the first two
        x0, y0 = (pts[0][0] + pts[1 % n][0]) / 2.0, (pts[0][1] + pts[1 % n][1]) / 2.0
        pts = [(x0, y0, True)] + pts[1:] + [pts[0]]
        n, start = len(pts), 0
    ordered = pts[start:] + pts[:start]
    out = [(float(ordered[0][0]), float(ordered[0][1]))]
    cur = out[0]
    control = None
    for x, y, on in ordered[1:] + [ordered[0]]:
        if on:
            if control is None:
                out.append((float(x), float(y)))
            else:
                out.extend(quad(cur, control, (x, y), steps))
                control = None
            cur = (float(x), float(y))
        else:
            if control is not None:
                mid = ((control[0] + x) / 2.0, (control[1] + y) / 2.0)
                out.extend(quad(cur, control, mid, steps))
                cur = mid
            control = (float(x), float(y))
    return out


def quad(p0, p1, p2, steps):
    out = []
    for i in range(1, steps + 1):
        t = i / float(steps)
        u = 1.0 - t
        out.append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0], u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))
    return out


def text_outlines(font, text, size):
    """The text's polygons in pixels (y down, baseline at y = ascent), and its advance width."""
    scale = size / float(font.units_per_em)
    pen, polys = 0.0, []
    for ch in text:
        glyph = font.cmap.get(ord(ch), 0)
        for outline in font.contours(glyph):
            polys.append([(pen + x * scale, font.ascent * scale - y * scale) for x, y in outline])
        pen += font.advance(glyph) * scale
    return polys, pen


def bounds(polys):
    xs = [x for poly in polys for x, _ in poly]
    ys = [y for poly in polys for _, y in poly]
    return (min(xs), min(ys), max(xs), max(ys)) if xs else (0.0, 0.0, 0.0, 0.0)


def coverage(polys, w, h, dx=0.0, dy=0.0, sub=4):
    """A w x h map of how much of each pixel the polygons (moved by dx, dy) cover, non-zero rule."""
    cover = [[0.0] * w for _ in range(h)]
    edges = []
    for poly in polys:
        for i in range(len(poly)):
            (x0, y0), (x1, y1) = poly[i - 1], poly[i]
            if y0 != y1:
                edges.append((x0 + dx, y0 + dy, x1 + dx, y1 + dy))
    for py in range(h):
        row = cover[py]
        for s in range(sub):
            y = py + (s + 0.5) / sub
            hits = []
            for x0, y0, x1, y1 in edges:
                if (y0 <= y < y1) or (y1 <= y < y0):
                    hits.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), 1 if y1 > y0 else -1))
            hits.sort()
            winding = 0
            for i, (x, direction) in enumerate(hits):
                before = winding
                winding += direction
                if before == 0 and winding != 0:
                    span_start = x
                elif before != 0 and winding == 0:
                    add_span(row, span_start, x, w, 1.0 / sub)
    return cover


def add_span(row, xa, xb, w, weight):
    xa, xb = max(0.0, xa), min(float(w), xb)
    if xb <= xa:
        return
    ia, ib = int(xa), int(xb)
    if ia == ib:
        row[ia] += (xb - xa) * weight
        return
    row[ia] += (ia + 1 - xa) * weight
    for i in range(ia + 1, min(ib, w)):
        row[i] += weight
    if ib < w:
        row[ib] += (xb - ib) * weight


def dilated(cover, radius):
    """The coverage map widened by `radius` pixels (a round brush), for outlines round the letters."""
    h, w = len(cover), len(cover[0]) if cover else 0
    r = int(radius + 0.999)
    offsets = [(ox, oy) for oy in range(-r, r + 1) for ox in range(-r, r + 1) if ox * ox + oy * oy <= radius * radius + 0.5]
    out = [[0.0] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            best = 0.0
            for ox, oy in offsets:
                xx, yy = x + ox, y + oy
                if 0 <= xx < w and 0 <= yy < h and cover[yy][xx] > best:
                    best = cover[yy][xx]
                    if best >= 1.0:
                        break
            out[y][x] = min(1.0, best)
    return out
