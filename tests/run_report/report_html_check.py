#!/usr/bin/env python3
"""Checks report.html as headless Chromium rendered it.

usage: report_html_check.py DOM PNG DAMAGED [REPORT_JSON]

DOM is the document after its scripts ran (--dump-dom), PNG its screenshot,
DAMAGED the page numbers that must be drawn as damaged ("17,18" or "").
With REPORT_JSON, each table's row must show the rows the report counts and
the summary the same totals. Prints what is wrong and exits 1; prints the
render time and exits 0 when all holds. PNG decoding needs zlib alone.
"""
import html.parser
import json
import struct
import sys
import zlib


def rows_of(path, last_row):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG: " + path)
    at, width, height, channels, compressed = 8, 0, 0, 0, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6) or body[12] != 0:
                raise SystemExit("unsupported PNG layout")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(compressed)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    # Rows past the last one asked for are never needed.
    for y in range(min(height, last_row + 1)):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 0:
            rows.append(line)
            previous = line
            continue
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return rows, width, height, channels


class Dom(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.canvas, self.body, self.summary, self._in_summary = {}, {}, {}, "", False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "tr" and "data-table" in attrs:
            self.rows[attrs["data-table"]] = int(attrs["data-rows"])
        elif tag == "canvas":
            self.canvas = attrs
        elif tag == "body":
            self.body = attrs
        elif tag == "p" and attrs.get("id") == "summary":
            self._in_summary = True

    def handle_endtag(self, tag):
        if tag == "p":
            self._in_summary = False

    def handle_data(self, data):
        if self._in_summary:
            self.summary += data


def main():
    problems = []
    dom = Dom()
    dom.feed(open(sys.argv[1], encoding="utf-8", errors="replace").read())
    damaged = [int(p) for p in sys.argv[3].split(",") if p]
    if len(sys.argv) > 4:
        report = json.load(open(sys.argv[4], encoding="utf-8"))
        counted = {t["name"]: t["rows"] for t in report["tables"]}
        if dom.rows != counted:
            problems.append(f"table rows shown {dom.rows} are not the report's {counted}")
        written = sum(1 for t in report["tables"] if t["written"])
        expected = f"{written} of {len(report['tables'])} tables came back with {sum(counted.values())} rows"
        if not dom.summary.startswith(expected):
            problems.append(f"summary {dom.summary!r} does not start {expected!r}")
    canvas = dom.canvas
    if "data-cell" not in canvas:
        problems.append(f"the page map was not drawn: {canvas}")
    else:
        shown = [int(p) for p in canvas.get("data-damaged", "").split(",") if p]
        if not set(damaged) <= set(shown):
            problems.append(f"damaged pages {damaged} not all marked damaged: {shown[:20]}")
        cell, columns = int(canvas["data-cell"]), int(canvas["data-columns"])
        left, top = int(canvas["data-left"]), int(canvas["data-top"])
        places = [(left + (p % columns) * cell + cell // 2, top + (p // columns) * cell + cell // 2) for p in damaged]
        # Cells smaller than a mark are marked beyond their own pixels, so
        # that one damaged page among many still shows.
        if cell < 5:
            places += [(x + dx, y + dy) for x, y in places for dx, dy in ((-2, 0), (2, 0))]
            damaged = damaged * 3
        if places:
            rows, width, height, channels = rows_of(sys.argv[2], max(y for _, y in places))
            for page, (x, y) in zip(damaged, places):
                if not (0 <= x < width and 0 <= y < height):
                    problems.append(f"page {page}'s cell {x},{y} is outside the screenshot")
                    continue
                pixel = bytes(rows[y][x * channels:x * channels + 3]).hex()
                if pixel != "ff0000":
                    problems.append(f"page {page}'s cell at {x},{y} is {pixel}, not the damaged colour ff0000")
    render = int(dom.body.get("data-render-ms", "-1"))
    if not 0 <= render < 2000:
        problems.append(f"rendered in {render} ms, not under 2000")
    for problem in problems:
        print(problem)
    if problems:
        sys.exit(1)
    print(f"rendered in {render} ms")


main()
