#!/usr/bin/python3
"""Writes gr/grsimplexfont.cpp, the built-in stroke font "Simplex II", from the Hershey fonts of
Debian's hershey-fonts-data (futural.jhf for the printable ASCII characters, greeks.jhf for the
Greek letters of the upper half). The upper half (positions 128 to 254) follows code page 437;
accented letters are their base letter with an accent drawn above or below, box-drawing pieces
and shades are drawn in a cell of their own.

Glyph coordinates: y upwards with the baseline at 0 (file y 9 is the baseline), each glyph moved
so that its leftmost point is at x = 0; its width is its ink width plus 3.

  scripts/gen_simplex_font.py > gr/grsimplexfont.cpp
"""
import sys
import unicodedata

DIR = '/usr/share/hershey-fonts/'


def read_jhf(name):
    glyphs = []
    with open(DIR + name, 'rb') as f:
        text = f.read().decode('ascii')
    lines, buf = [], ''
    for line in text.split('\n'):
        if not line.strip():
            continue
        # A record may continue on the next line: it holds 2 * count characters after column 8.
        buf = buf + line if buf else line
        count = int(buf[5:8])
        if len(buf) - 8 < 2 * count:
            continue
        lines.append(buf)
        buf = ''
    for rec in lines:
        count = int(rec[5:8])
        data = rec[8:8 + 2 * count]
        left, right = ord(data[0]) - 82, ord(data[1]) - 82
        polys, cur = [], []
        for i in range(2, len(data), 2):
            pair = data[i:i + 2]
            if pair == ' R':
                if cur:
                    polys.append(cur)
                cur = []
                continue
            cur.append((ord(pair[0]) - 82, ord(pair[1]) - 82))
        if cur:
            polys.append(cur)
        glyphs.append((left, right, polys))
    return glyphs


ROMAN = read_jhf('futural.jhf')  # entry i is ASCII 32 + i
GREEK = read_jhf('greeks.jhf')


def roman(ch):
    return [list(p) for p in ROMAN[ord(ch) - 32][2]]


def greek(ch):
    return [list(p) for p in GREEK[ord(ch) - 32][2]]


def merge(polys):
    """A polyline that starts where the previous one started is joined to it, reversed first."""
    out = []
    for p in polys:
        if out and out[-1][0] == p[0]:
            prev = out.pop()
            out.append(list(reversed(p)) + prev[1:])
        else:
            out.append(p)
    return out


def ink(polys):
    xs = [x for p in polys for x, _ in p]
    ys = [y for p in polys for _, y in p]
    return min(xs), max(xs), min(ys), max(ys)


def shift(polys, dx, dy=0):
    return [[(x + dx, y + dy) for x, y in p] for p in polys]


def scale(polys, k, cx=0, cy=9):
    return [[(int(round(cx + (x - cx) * k)), int(round(cy + (y - cy) * k))) for x, y in p] for p in polys]


def beside(a, b, gap=1):
    ax0, ax1, _, _ = ink(a)
    bx0, _, _, _ = ink(b)
    return a + shift(b, ax1 + gap - bx0)


def accent(polys, mark, capital):
    x0, x1, y0, y1 = ink(polys)
    c = (x0 + x1) // 2
    t = -14 if capital else -9  # file y of the accent's base (above the letter)
    b = 9  # baseline
    marks = {
        'acute': [[(c - 1, t), (c + 2, t - 3)]],
        'grave': [[(c + 1, t), (c - 2, t - 3)]],
        'circumflex': [[(c - 3, t), (c, t - 3), (c + 3, t)]],
        'diaeresis': [[(c - 3, t - 1), (c - 3, t - 2)], [(c + 3, t - 1), (c + 3, t - 2)]],
        'tilde': [[(c - 4, t - 1), (c - 2, t - 3), (c + 2, t - 1), (c + 4, t - 3)]],
        'ring': [[(c - 1, t - 4), (c + 1, t - 4), (c + 2, t - 3), (c + 2, t - 1), (c + 1, t),
                  (c - 1, t), (c - 2, t - 1), (c - 2, t - 3), (c - 1, t - 4)]],
        'cedilla': [[(c, b), (c, b + 2), (c + 2, b + 3), (c, b + 5), (c - 2, b + 5)]],
    }
    return polys + marks[mark]


MARKS = {'\u0301': 'acute', '\u0300': 'grave', '\u0302': 'circumflex', '\u0308': 'diaeresis',
         '\u0303': 'tilde', '\u030a': 'ring', '\u0327': 'cedilla'}

# Cell of the box-drawing pieces and shades: x 0..16, file y -16..16 (y up: -7..25), centre 8, 0.
CELL = (0, 16, -16, 16)


def box_piece(name):
    words = name.replace('BOX DRAWINGS ', '').split()
    arms = {}

    def directions(w):
        return {'VERTICAL': ['UP', 'DOWN'], 'HORIZONTAL': ['LEFT', 'RIGHT']}.get(w, [w])

    if words[0] in ('LIGHT', 'DOUBLE'):
        weight = 1 if words[0] == 'LIGHT' else 2
        for w in words[1:]:
            if w != 'AND':
                for d in directions(w):
                    arms[d] = weight
    else:  # "<dir> SINGLE AND <dir> DOUBLE"
        i = 0
        while i < len(words):
            if words[i] == 'AND':
                i += 1
                continue
            d, weight = words[i], 1 if words[i + 1] == 'SINGLE' else 2
            for dd in directions(d):
                arms[dd] = weight
            i += 2
    x0, x1, y0, y1 = CELL
    cx, cy = 8, 0
    polys = []
    for d, weight in arms.items():
        offsets = [0] if weight == 1 else [-2, 2]
        for o in offsets:
            if d == 'UP':
                polys.append([(cx + o, cy), (cx + o, y0)])
            elif d == 'DOWN':
                polys.append([(cx + o, cy), (cx + o, y1)])
            elif d == 'LEFT':
                polys.append([(cx, cy + o), (x0, cy + o)])
            else:
                polys.append([(cx, cy + o), (x1, cy + o)])
    return polys


def shade(step):
    x0, x1, y0, y1 = CELL
    polys = []
    for k in range(-32, 33, step):
        pts = [(x, x - k) for x in range(x0, x1 + 1) if y0 <= x - k <= y1]
        if len(pts) >= 2:
            polys.append([pts[0], pts[-1]])
    return polys


def rect(x0, x1, y0, y1):
    return [[(x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0)]]


def superscript(polys):
    return shift(scale(polys, 0.5, 0, -12), 0, 0)


def fraction(a, b):
    one = scale(roman(a), 0.5, 0, -12)
    two = shift(scale(roman(b), 0.5, 0, 9), 10)
    return one + [[(14, -12), (2, 9)]] + two


SPECIAL = {
    '\u00e6': lambda: beside(roman('a'), roman('e'), -3),
    '\u00c6': lambda: beside(roman('A'), roman('E'), -6),
    '\u00a2': lambda: roman('c') + [[(0, -9), (0, 13)]],
    '\u00a3': lambda: roman('L') + [[(-7, -2), (3, -2)]],
    '\u00a5': lambda: roman('Y') + [[(-5, 0), (5, 0)], [(-5, 4), (5, 4)]],
    '\u20a7': lambda: beside(roman('P'), roman('t')),
    '\u0192': lambda: roman('f') + [[(-6, -5), (4, -5)]],
    '\u00aa': lambda: superscript(roman('a')) + [[(-3, -1), (3, -1)]],
    '\u00ba': lambda: superscript(roman('o')) + [[(-3, -1), (3, -1)]],
    '\u00bf': lambda: [[(-x, 3 - y) for x, y in p] for p in roman('?')],
    '\u00a1': lambda: [[(-x, 3 - y) for x, y in p] for p in roman('!')],
    '\u2310': lambda: [[(0, 2), (0, -2), (10, -2)]],
    '\u00ac': lambda: [[(0, -2), (10, -2), (10, 2)]],
    '\u00bd': lambda: fraction('1', '2'),
    '\u00bc': lambda: fraction('1', '4'),
    '\u00ab': lambda: beside(scale(roman('<'), 0.6, 0, 0), scale(roman('<'), 0.6, 0, 0), -2),
    '\u00bb': lambda: beside(scale(roman('>'), 0.6, 0, 0), scale(roman('>'), 0.6, 0, 0), -2),
    '\u2591': lambda: shade(8),
    '\u2592': lambda: shade(5),
    '\u2593': lambda: shade(3),
    '\u2588': lambda: rect(0, 16, -16, 16) + [[(0, -16), (16, 16)], [(0, 16), (16, -16)]],
    '\u2584': lambda: rect(0, 16, 0, 16) + [[(0, 0), (16, 16)], [(0, 16), (16, 0)]],
    '\u258c': lambda: rect(0, 8, -16, 16) + [[(0, -16), (8, 16)], [(0, 16), (8, -16)]],
    '\u2590': lambda: rect(8, 16, -16, 16) + [[(8, -16), (16, 16)], [(8, 16), (16, -16)]],
    '\u2580': lambda: rect(0, 16, -16, 0) + [[(0, -16), (16, 0)], [(0, 0), (16, -16)]],
    '\u221e': lambda: [[(0, -2), (2, -4), (5, -4), (10, 0), (13, 0), (15, -2), (13, -4), (10, -4),
                        (5, 0), (2, 0), (0, -2)]],
    '\u2229': lambda: [[(0, 9), (0, -2), (2, -5), (5, -6), (8, -5), (10, -2), (10, 9)]],
    '\u2261': lambda: [[(0, -6), (14, -6)], [(0, -2), (14, -2)], [(0, 2), (14, 2)]],
    '\u00b1': lambda: [[(7, -9), (7, 3)], [(0, -3), (14, -3)], [(0, 7), (14, 7)]],
    '\u2265': lambda: [[(0, -10), (14, -4), (0, 2)], [(0, 6), (14, 6)]],
    '\u2264': lambda: [[(14, -10), (0, -4), (14, 2)], [(0, 6), (14, 6)]],
    '\u2320': lambda: [[(8, 16), (8, -10), (9, -12), (11, -13), (13, -12)]],
    '\u2321': lambda: [[(8, -16), (8, 10), (7, 12), (5, 13), (3, 12)]],
    '\u00f7': lambda: [[(0, 0), (14, 0)], [(7, -5), (7, -4)], [(7, 4), (7, 5)]],
    '\u2248': lambda: [[(0, -2), (3, -4), (7, -2), (11, -4), (14, -2)],
                       [(0, 3), (3, 1), (7, 3), (11, 1), (14, 3)]],
    '\u00b0': lambda: [[(2, -12), (4, -12), (5, -11), (5, -9), (4, -8), (2, -8), (1, -9), (1, -11),
                        (2, -12)]],
    '\u2219': lambda: [[(1, -1), (2, -1), (2, 0), (1, 0), (1, -1)]],
    '\u00b7': lambda: [[(1, -2), (1, -1)]],
    '\u221a': lambda: [[(0, 0), (3, -2), (7, 9), (14, -16)]],
    '\u207f': lambda: superscript(roman('n')),
    '\u00b2': lambda: superscript(roman('2')),
    '\u25a0': lambda: rect(0, 8, -8, 0) + [[(0, -8), (8, 0)], [(0, 0), (8, -8)]],
    '\u2302': lambda: [[(0, 9), (0, -3), (7, -10), (14, -3), (14, 9), (0, 9)]],
    # greeks.jhf holds the Greek alphabet in order on the letters A to X.
    '\u00df': lambda: greek('b'),
    '\u03b1': lambda: greek('a'), '\u0393': lambda: greek('C'), '\u03c0': lambda: greek('p'),
    '\u03a3': lambda: greek('R'), '\u03c3': lambda: greek('r'), '\u00b5': lambda: greek('l'),
    '\u03c4': lambda: greek('s'), '\u03a6': lambda: greek('U'), '\u0398': lambda: greek('H'),
    '\u03a9': lambda: greek('X'), '\u03b4': lambda: greek('d'), '\u03c6': lambda: greek('u'),
    '\u03b5': lambda: greek('e'),
}

BOX_CELL_CODES = set()


def upper_glyph(code):
    ch = bytes([code]).decode('cp437')
    if ch in SPECIAL:
        return SPECIAL[ch]()
    name = unicodedata.name(ch, '')
    if name.startswith('BOX DRAWINGS'):
        BOX_CELL_CODES.add(code)
        return box_piece(name)
    d = unicodedata.normalize('NFD', ch)
    if len(d) == 2 and d[1] in MARKS and 32 < ord(d[0]) < 127:
        base = roman(d[0])
        if d[0] == 'i' and MARKS[d[1]] != 'cedilla':
            base = [p for p in base if not all(y < -8 for _, y in p)]  # drop the dot
        return accent(base, MARKS[d[1]], d[0].isupper())
    raise SystemExit('no design for %d %r %s' % (code, ch, name))


def normalise(polys, fixed_width=None):
    polys = merge(polys)
    x0, x1, _, _ = ink(polys)
    strokes = []
    for p in polys:
        for k, (x, y) in enumerate(p):
            strokes.append(('m' if k == 0 else 'l', x - x0, 9 - y))
    width = fixed_width if fixed_width is not None else x1 - x0 + 3
    for _, x, y in strokes:
        assert -1 <= x <= 25 and -7 <= y <= 28, (x, y)
    return width, strokes


def main():
    glyphs = {}
    for code in range(33, 127):
        glyphs[code] = normalise(roman(chr(code)))
    glyphs[127] = normalise(SPECIAL['\u2302']())
    for code in range(128, 255):
        polys = upper_glyph(code)
        glyphs[code] = normalise(polys, 16 if code in BOX_CELL_CODES or code in (176, 177, 178, 219, 220, 221, 222, 223) else None)
    out = sys.stdout
    out.write('''// The built-in stroke font "Simplex II" (generated by scripts/gen_simplex_font.py).
//
// Positions 33 to 126 are the Hershey Simplex Roman glyphs, and the Greek letters of the upper
// half the Hershey Simplex Greek ones, taken from the Hershey font data:
//   - The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the
//     U. S. National Bureau of Standards.
//   - The format of the Font data in this distribution was originally created by
//     James Hurt, Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821
//     (mit-eddie!ci-dandelion!hurt)
// The other positions of the upper half follow code page 437: accented letters drawn from their
// base letter, box-drawing pieces, shades and signs.

#include "grsimplexfont.h"

namespace {

''')
    for code in sorted(glyphs):
        width, strokes = glyphs[code]
        body = ', '.join("'%s', %d, %d" % s for s in strokes)
        out.write('const signed char g%d[] = {%s};\n' % (code, body))
    out.write('''
}  // namespace

const GrVectorGlyph grSimplexGlyphs[256] = {
''')
    for code in range(256):
        if code in glyphs:
            width, strokes = glyphs[code]
            out.write('    {%d, %d, %d, g%d},\n' % (width, width // 2, len(strokes), code))
        elif code == 32:
            out.write('    {12, 6, 0, nullptr},\n')
        else:
            out.write('    {0, 0, 0, nullptr},\n')
    out.write('};\n')


main()
