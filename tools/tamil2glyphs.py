#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turns Tamil text (UTF-8) into the programs' glyph codes, for tools/notes/make_notes.py.

    tools/tamil2glyphs.py 'தேடுகின்றேன்' 'கோப்பு பெயர்'

For each argument prints the bytes as a C string literal, the number of screen cells (one a
byte) and the bytes in hex. The text is matched longest first against the multi-byte
syllables (data/tamil-syllables.tsv) and the codes read alone (data/tamil-glyphs.tsv), the
same tables the screen text reader splits with, so a text converted here reads back as
itself. ASCII passes unchanged; anything else that has no glyph code is an error. The
programs' own texts are converted by the build instead (data/tamil-texts.txt,
tools/tamiltexts).
"""
import os
import sys

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def codepoints(field):
    """'U+0B95 U+0BC1' -> 'கு'"""
    return "".join(chr(int(p[2:], 16)) for p in field.split())


def load_table():
    table = {}
    with open(os.path.join(DATA, "tamil-glyphs.tsv"), encoding="utf-8") as f:
        next(f)
        for row in f:
            cols = row.rstrip("\n").split("\t")
            if len(cols) > 3 and cols[3].strip():
                table.setdefault(codepoints(cols[3]), bytes([int(cols[0])]))
    with open(os.path.join(DATA, "tamil-syllables.tsv"), encoding="utf-8") as f:
        for row in f:
            if row.startswith("#") or row.startswith("bytes\t"):
                continue
            cols = row.rstrip("\n").split("\t")
            key = codepoints(cols[2])
            value = bytes(int(b, 16) for b in cols[0].split())
            # A syllable spelled two ways keeps its shortest spelling.
            if key not in table or len(value) < len(table[key]):
                table[key] = value
    return table


def convert(text, table):
    longest = max(len(k) for k in table)
    out = bytearray()
    i = 0
    while i < len(text):
        if ord(text[i]) < 128:
            out.append(ord(text[i]))
            i += 1
            continue
        for n in range(min(longest, len(text) - i), 0, -1):
            if text[i:i + n] in table:
                out += table[text[i:i + n]]
                i += n
                break
        else:
            raise SystemExit(f"no glyph code for {text[i]!r} (U+{ord(text[i]):04X}) in {text!r}")
    return bytes(out)


def literal(data):
    s, hex_before = "", False
    for b in data:
        if b >= 128 or b < 32 or b in (34, 92):
            s += f"\\x{b:02X}"
            hex_before = True
        else:
            ch = chr(b)
            # A hex escape would swallow a following hex digit: split the literal there.
            if hex_before and ch in "0123456789abcdefABCDEF":
                s += '" "'
            s += ch
            hex_before = False
    return f'"{s}"'


def main():
    table = load_table()
    for text in sys.argv[1:]:
        data = convert(text, table)
        print(f"{text}\n  {literal(data)}  // {len(data)} cells: {data.hex(' ').upper()}")


if __name__ == "__main__":
    main()
