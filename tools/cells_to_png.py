#!/usr/bin/python3
"""Turns a tmux pane captured with escapes (capture-pane -p -e) into a PNG:
one cell per character, the SGR colours of the 16-colour palette that the
terminal renderer uses, DejaVu Sans Mono for the glyphs.
usage: cells_to_png.py CAPTURE.txt OUT.png [COLUMNS ROWS]"""
import re
import sys

from PIL import Image, ImageDraw, ImageFont

# The PC palette as the renderer maps it onto the 16 ANSI colours.
PALETTE = [
    (0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0), (0, 0, 170), (170, 0, 170),
    (0, 170, 170), (170, 170, 170), (85, 85, 85), (255, 85, 85), (85, 255, 85),
    (255, 255, 85), (85, 85, 255), (255, 85, 255), (85, 255, 255), (255, 255, 255),
]
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
# The block elements as fractions of the cell (left, top, right, bottom).
BLOCKS = {
    "\u2588": (0, 0, 1, 1), "\u2580": (0, 0, 1, 0.5), "\u2584": (0, 0.5, 1, 1),
    "\u258c": (0, 0, 0.5, 1), "\u2590": (0.5, 0, 1, 1),
}
SHADES = {"\u2591": 0.25, "\u2592": 0.5, "\u2593": 0.75}
SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def parse(text, columns, rows):
    """The cells as (character, foreground, background) rows."""
    default = (7, 0)
    grid = [[(" ",) + default for _ in range(columns)] for _ in range(rows)]
    fg, bg, bold, reverse = 7, 0, False, False
    for y, line in enumerate(text.split("\n")[:rows]):
        x, i = 0, 0
        while i < len(line):
            m = SGR.match(line, i)
            if m:
                codes = [int(c) if c else 0 for c in re.split("[;:]", m.group(1))] or [0]
                j = 0
                while j < len(codes):
                    c = codes[j]
                    if c == 0:
                        fg, bg, bold, reverse = 7, 0, False, False
                    elif c == 1:
                        bold = True
                    elif c == 22:
                        bold = False
                    elif c == 7:
                        reverse = True
                    elif c == 27:
                        reverse = False
                    elif 30 <= c <= 37:
                        fg = c - 30
                    elif c == 39:
                        fg = 7
                    elif 40 <= c <= 47:
                        bg = c - 40
                    elif c == 49:
                        bg = 0
                    elif 90 <= c <= 97:
                        fg = c - 90 + 8
                    elif 100 <= c <= 107:
                        bg = c - 100 + 8
                    elif c in (38, 48) and j + 2 < len(codes) and codes[j + 1] == 5:
                        if c == 38:
                            fg = codes[j + 2] % 16
                        else:
                            bg = codes[j + 2] % 16
                        j += 2
                    j += 1
                i = m.end()
                continue
            if line[i] == "\x1b":  # another escape: skip it whole
                i += 1
                continue
            if x < columns:
                f = fg + 8 if bold and fg < 8 else fg
                cell = (line[i], bg, f) if reverse else (line[i], f, bg)
                grid[y][x] = cell
            x += 1
            i += 1
    return grid


def render(grid, out):
    font = ImageFont.truetype(FONT, 16)
    cw = max(font.getlength("M"), 9)
    ch = 20
    rows, columns = len(grid), len(grid[0])
    image = Image.new("RGB", (int(cw * columns), ch * rows), PALETTE[0])
    draw = ImageDraw.Draw(image)
    for y, row in enumerate(grid):
        for x, (char, fg, bg) in enumerate(row):
            x0, y0 = int(x * cw), y * ch
            draw.rectangle([x0, y0, int((x + 1) * cw) - 1, y0 + ch - 1], fill=PALETTE[bg])
            x1, y1 = int((x + 1) * cw) - 1, y0 + ch - 1
            block = BLOCKS.get(char)
            if block is not None:
                # Block elements fill their share of the cell exactly, so
                # that bars and shadows join without seams.
                fx0, fy0, fx1, fy1 = block
                draw.rectangle([x0 + int(fx0 * (x1 - x0 + 1)), y0 + int(fy0 * ch),
                                x0 + int(fx1 * (x1 - x0 + 1)) - 1, y0 + int(fy1 * ch) - 1],
                               fill=PALETTE[fg])
            elif char in SHADES:
                mix = SHADES[char]
                colour = tuple(int(b + (f - b) * mix) for f, b in zip(PALETTE[fg], PALETTE[bg]))
                draw.rectangle([x0, y0, x1, y1], fill=colour)
            elif char != " ":
                draw.text((x0, y0 + 1), char, font=font, fill=PALETTE[fg])
    image.save(out)


def main():
    columns = int(sys.argv[3]) if len(sys.argv) > 3 else 80
    rows = int(sys.argv[4]) if len(sys.argv) > 4 else 25
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        grid = parse(f.read(), columns, rows)
    render(grid, sys.argv[2])


if __name__ == "__main__":
    main()
