#!/usr/bin/env python3
"""Draws Zandor's icon, a fish over water, as a 32 x 32 icon with 256 colours.

Run once by hand; the result, app/Zandor.ico, is kept in the repository.
"""
import math
import struct
import sys

SIZE = 32


def pixel(x, y):
    """Colour (r, g, b) or None for transparent at the pixel's centre."""
    cx, cy = x + 0.5, y + 0.5
    # Round badge of water.
    if math.hypot(cx - 16, cy - 16) > 15.5:
        return None
    # Fish body: an ellipse; tail: a triangle on the left.
    bx, by = (cx - 18) / 9.5, (cy - 16) / 5.5
    body = bx * bx + by * by <= 1
    tail = 3.5 <= cx <= 10 and abs(cy - 16) <= (10 - cx) * 0.85
    if math.hypot(cx - 23.5, cy - 14.5) <= 1.3:
        return (20, 20, 30)  # eye
    if body or tail:
        shade = 1 - 0.25 * round(max(0.0, by) * 4) / 4
        return (int(235 * shade), int(150 * shade), int(40 * shade))
    # Water in eight bands, lighter towards the surface.
    band = int(cy / SIZE * 8)
    ripple = 12 if (int(cx + 2 * band) % 9 == 0) else 0
    return (40 + 8 * (7 - band) + ripple, 110 + 10 * (7 - band) + ripple, 200 + ripple)


def main(path):
    pixels = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    palette = sorted({p for row in pixels for p in row if p is not None})
    palette = [(0, 0, 0)] + palette
    assert len(palette) <= 256
    palette += [(0, 0, 0)] * (256 - len(palette))
    index = {c: i for i, c in enumerate(palette)}

    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 8, 0, 0, 0, 0, 256, 0)
    colours = b''.join(struct.pack('BBBB', b, g, r, 0) for r, g, b in palette)
    xor = b''.join(bytes(index[p] if p else 0 for p in pixels[y]) for y in reversed(range(SIZE)))
    and_rows = []
    for y in reversed(range(SIZE)):
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if pixels[y][x] is None else 0)
        and_rows.append(struct.pack('>I', bits))
    image = header + colours + xor + b''.join(and_rows)
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', SIZE, SIZE, 0, 0, 1, 8, len(image), 22)
    with open(path, 'wb') as f:
        f.write(directory + image)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'app/Zandor.ico')
