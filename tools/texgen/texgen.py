#!/usr/bin/env python3
"""Generates the treadmill belts' arrow textures into content/textures/.

  TreadmillForward.png   white chevrons pointing to +v on the green belt
  TreadmillBackward.png  white chevrons pointing to -v on the red belt

The belt's top face runs v along +z, the rider's direction of travel, so a
forward belt's arrows point ahead of the rider and a backward belt's back at
the rider; Treadmill scrolls each the way its arrows point. One chevron per
tile, 64 x 64 pixels, seamless in v; the belt material tiles it once across
(1.5 units) and once along each 2-unit piece. The chevron stays clear of
the tile's sides, where the belt meets its frame.
Run from anywhere: python3 tools/texgen/texgen.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "skingen"))
from skingen import CONTENT, mix, rgb, write_png  # noqa: E402  (one PNG writer for every generated texture)

N = 64            # tile side in pixels
TIP_V = 0.75      # where the chevron's tip sits in the tile (pointing to +v)
DROP = 0.42       # how far the arm ends trail behind the tip, in tile lengths: long arms still read as arrows when the road foreshortens them
HALF_SPAN = 0.36  # half the chevron's width, in tile widths (0.14 of the belt stays plain at each side)
THICK = 0.085     # half the stroke, in tile lengths
BELTS = [
    # name, belt colour (the material itself is white), the arrows' direction in v
    ("TreadmillForward", "#1FB866", +1),
    ("TreadmillBackward", "#E8433A", -1),
]
ARROW = "#FFFFFF"


def coverage(u, v):
    """0..1: how much of the pixel at (u, v) is chevron, for one pointing to +v."""
    du = abs(u - 0.5)
    if du > HALF_SPAN + 0.02:
        return 0.0
    centre = TIP_V - DROP * du / HALF_SPAN
    d = (v - centre + 0.5) % 1.0 - 0.5  # distance along v to the stroke's centre line, wrapped
    edge = THICK - abs(d)
    side = HALF_SPAN - du  # the arm's squared-off end
    aa = 1.0 / N
    return max(0.0, min(1.0, edge / aa + 0.5, side / aa + 0.5))


def belt(colour, direction):
    base, arrow = rgb(colour), rgb(ARROW)
    px = bytearray()
    for y in range(N):          # rows bottom-up, v = 0 first
        v = (y + 0.5) / N
        if direction < 0:
            v = 1.0 - v
        for x in range(N):
            u = (x + 0.5) / N
            px += bytes(mix(base, arrow, coverage(u, v))) + b"\xff"
    return bytes(px)


def main():
    for name, colour, direction in BELTS:
        write_png(os.path.join(CONTENT, "textures", name + ".png"), N, N, belt(colour, direction))


if __name__ == "__main__":
    main()
