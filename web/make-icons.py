#!/usr/bin/env python3
"""Draws the game's home-screen icons (a small walled maze with the player's light in it) as
PNG files: make-icons.py OUTPUT_FOLDER. The maze is carved from a fixed seed, so every build
draws the same icons."""
import random
import struct
import sys
import zlib

BACKGROUND = (27, 31, 46)
FLOOR = (44, 52, 78)
WALL = (216, 200, 160)
PLAYER = (255, 214, 90)
GHOST = (150, 220, 255)
CELLS = 6


def carve(cells, rng):
    """Depth-first maze: returns the set of open passages between neighbouring cells."""
    open_ = set()
    seen = {(0, 0)}
    stack = [(0, 0)]
    while stack:
        x, y = stack[-1]
        nexts = [(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                 if 0 <= x + dx < cells and 0 <= y + dy < cells and (x + dx, y + dy) not in seen]
        if not nexts:
            stack.pop()
            continue
        n = rng.choice(nexts)
        open_.add(frozenset(((x, y), n)))
        seen.add(n)
        stack.append(n)
    return open_


def draw(size):
    rng = random.Random(17)
    passages = carve(CELLS, rng)
    px = [[BACKGROUND] * size for _ in range(size)]
    margin = size // 8  # keeps the maze inside a maskable icon's safe zone
    cell = (size - 2 * margin) / CELLS
    wall = max(2, int(cell / 6))

    def rect(x0, y0, x1, y1, colour):
        for y in range(max(0, int(y0)), min(size, int(y1))):
            row = px[y]
            for x in range(max(0, int(x0)), min(size, int(x1))):
                row[x] = colour

    def disc(cx, cy, r, colour):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if 0 <= x < size and 0 <= y < size and (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    px[y][x] = colour

    rect(margin, margin, size - margin, size - margin, FLOOR)
    for cy in range(CELLS):
        for cx in range(CELLS):
            x0 = margin + cx * cell
            y0 = margin + cy * cell
            if cx + 1 >= CELLS or frozenset(((cx, cy), (cx + 1, cy))) not in passages:
                rect(x0 + cell - wall / 2, y0 - wall / 2, x0 + cell + wall / 2, y0 + cell + wall / 2, WALL)
            if cy + 1 >= CELLS or frozenset(((cx, cy), (cx, cy + 1))) not in passages:
                rect(x0 - wall / 2, y0 + cell - wall / 2, x0 + cell + wall / 2, y0 + cell + wall / 2, WALL)
    rect(margin - wall / 2, margin - wall / 2, size - margin + wall / 2, margin + wall / 2, WALL)
    rect(margin - wall / 2, margin - wall / 2, margin + wall / 2, size - margin + wall / 2, WALL)
    disc(margin + cell / 2, margin + cell / 2, cell / 4, PLAYER)
    disc(margin + cell * (CELLS - 0.5), margin + cell * (CELLS - 0.5), cell / 4, GHOST)
    return px


def png(pixels):
    size = len(pixels)
    raw = b''.join(b'\x00' + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: make-icons.py OUTPUT_FOLDER')
    for size in (192, 512):
        with open(f'{sys.argv[1]}/icon-{size}.png', 'wb') as out:
            out.write(png(draw(size)))


if __name__ == '__main__':
    main()
