#!/usr/bin/env python3
"""Contrast of the designed texts in screenshots of the program's windows.

  dark_scheme.py painted WINDOW PNG     exit 0 once every text box of WINDOW shows text
  dark_scheme.py report DIR SCHEME...   measures DIR/SCHEME-WINDOW.png for each scheme,
                                        prints the figures and checks them against the
                                        first scheme (the light one)

Boxes are the controls' places in the client area at 96 dpi; the main window's
screenshot carries its menu bar above them. Pixels are read through ImageMagick.
"""
import collections
import subprocess
import sys

NAVY, BLUE, MAROON, RED = (0, 0, 128), (0, 0, 255), (128, 0, 0), (255, 0, 0)
BLACK, WHITE = (0, 0, 0), (255, 255, 255)
MAIN_CLIENT_HEIGHT = 164
TITLE_MINIMUM = 4.5
CONTRAST_TOLERANCE = 0.05  # relative: no scheme may lower a text's contrast on the light one by more
INK_TOLERANCE = 64  # per channel: small glyphs have few pixels of solid ink
TEXT_DISTANCE = 40  # a pixel this far from the background belongs to the text
SOLID_SHARE = 0.8  # of the farthest text pixel's distance: the glyphs' solid ink, not their smoothed edges

# window: [(text, ink, left, top, width, height, is_title)]
WINDOWS = {
    "main": [
        ("title 'Brevora Lite'", NAVY, 3, 3, 151, 23, True),
        ("'A Corvane Solution (TM)'", RED, 172, 3, 217, 24, False),
    ],
    "about": [
        ("title 'About Brevora Lite'", NAVY, 9, 8, 240, 28, True),
        ("'Send us e-mail at:'", BLACK, 40, 131, 84, 13, False),
        ("mail link", BLUE, 130, 131, 154, 13, False),
        ("website link", BLUE, 222, 147, 165, 13, False),
    ],
    "contribution": [
        ("title 'Please...'", NAVY, 7, 1, 308, 28, True),
        ("sub-head 'Why make a donation?'", BLUE, 8, 28, 135, 17, False),
        ("sub-head 'How do I donate?'", BLUE, 8, 102, 106, 17, False),
        ("maroon 'If you like this product...'", MAROON, 47, 172, 292, 16, False),
        ("maroon 'Make your Contribution...'", MAROON, 10, 192, 368, 16, False),
        ("'Click above to donate! Thanks!'", BLUE, 59, 258, 184, 17, False),
    ],
    # Windows whose size the toolkit chooses: a width or height of 0 or less
    # reaches that far short of the right or bottom edge.
    "menu": [("File menu 'Exit' (selected)", WHITE, 0, 0, 0, 0, False)],
    "tooltip": [("gauge tooltip", BLACK, 0, 0, 0, 0, False)],
    "errorbox": [("error box message", BLACK, 56, 0, 0, -48, False)],  # right of the icon, above OK
}


def read_picture(path):
    """Width, height and rows of (r, g, b) tuples."""
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields, position = [], 0
    while len(fields) < 4:  # magic, width, height, maximum; '#' comments are not written
        while data[position : position + 1].isspace():
            position += 1
        end = position
        while not data[end : end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    position += 1
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position : position + width * height * 3]
    rows = []
    for y in range(height):
        row = pixels[y * width * 3 : (y + 1) * width * 3]
        rows.append([tuple(row[x * 3 : x * 3 + 3]) for x in range(width)])
    return width, height, rows


def luminance(colour):
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (linear(c) for c in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


def distance(a, b):
    return max(abs(x - y) for x, y in zip(a, b))


def client_offset(window, height):
    return height - MAIN_CLIENT_HEIGHT if window == "main" else 0


def measure_box(rows, offset, left, top, width, height):
    """(background, ink, text pixel count): the box's most common colour, and
    the most common colour among the text's solid pixels, those that stand out
    from the background nearly as far as any."""
    if width <= 0:
        width += len(rows[0]) - left
    if height <= 0:
        height += len(rows) - top
    counts = collections.Counter()
    for y in range(top + offset, min(top + offset + height, len(rows))):
        row = rows[y]
        counts.update(row[left : min(left + width, len(row))])
    if not counts:
        return None, None, 0
    background = counts.most_common(1)[0][0]
    text = collections.Counter({c: n for c, n in counts.items() if distance(c, background) >= TEXT_DISTANCE})
    if not text:
        return background, None, 0
    farthest = max(distance(c, background) for c in text)
    solid = collections.Counter({c: n for c, n in text.items() if distance(c, background) >= SOLID_SHARE * farthest})
    return background, solid.most_common(1)[0][0], sum(text.values())


def painted(window, path):
    _, height, rows = read_picture(path)
    offset = client_offset(window, height)
    return all(measure_box(rows, offset, *box[2:6])[2] > 0 for box in WINDOWS[window])


def report(folder, schemes):
    figures = {}  # (window, text) -> {scheme: (ratio, ink, background)}
    for scheme in schemes:
        for window, boxes in WINDOWS.items():
            _, height, rows = read_picture(f"{folder}/{scheme}-{window}.png")
            offset = client_offset(window, height)
            for text, _, *box, _ in boxes:
                background, ink, _ = measure_box(rows, offset, *box)
                ratio = contrast(ink, background) if ink is not None else 1.0
                figures.setdefault((window, text), {})[scheme] = (ratio, ink, background)

    failures = []
    light = schemes[0]
    print(f"{'window':<13}{'text':<36}" + "".join(f"{s:>14}" for s in schemes))
    for window, boxes in WINDOWS.items():
        for text, designed, *_, is_title in boxes:
            row = figures[(window, text)]
            print(f"{window:<13}{text:<36}" + "".join(f"{row[s][0]:>12.2f}:1" for s in schemes))
            reference, _, light_background = row[light]
            for scheme in schemes:
                ratio, ink, background = row[scheme]
                where = f"{scheme}: {window} {text}"
                if ink is None or distance(ink, designed) > INK_TOLERANCE:
                    failures.append(f"{where} is drawn in {ink}, designed {designed}")
                if distance(background, light_background) > INK_TOLERANCE:
                    failures.append(f"{where} stands on {background}, {light_background} on {light}")
                if is_title and ratio < TITLE_MINIMUM:
                    failures.append(f"{where} has contrast {ratio:.2f}:1, below {TITLE_MINIMUM}:1")
                if ratio < (1 - CONTRAST_TOLERANCE) * reference:
                    failures.append(f"{where} has contrast {ratio:.2f}:1, {reference:.2f}:1 on {light}")
    print("backgrounds: " + ", ".join(
        f"{s} #{''.join(f'{c:02x}' for c in figures[('main', WINDOWS['main'][0][0])][s][2])}" for s in schemes))
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return not failures


def main(argv):
    if len(argv) == 4 and argv[1] == "painted":
        return 0 if painted(argv[2], argv[3]) else 1
    if len(argv) >= 4 and argv[1] == "report":
        return 0 if report(argv[2], argv[3:]) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
