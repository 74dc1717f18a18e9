#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the tune files of wordproc's Songs menu (data/shipped/*.not) from the songs below.

    tools/notes/make_notes.py data/shipped

The melodies are the project's own, written for these files in the pentatonic scale of
C D E G A (the Carnatic Mohanam), one syllable a note. The words are the project's own too.

A song is a list of stanzas; a stanza a list of words; a word a list of syllables, each
"TAMIL=NOTE:BEATS" (NOTE a name from NOTES or R for a rest, BEATS in the song's beats; a
syllable "-" holds a note with no words). A notes file line carries at most one fragment of
at most four glyph bytes and no blank, so the words cannot be spaced on one row: each word
takes a row of its own (a line holding only the newline after it), and a stanza ends in an
empty row and a rest.

Each line is "FREQ DURATION FRAGMENT" with LF line ends; the durations are written for the
tempo divisor the program divides them by (2 for the first tune), so that every tune plays at
the beat given here.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from tamil2glyphs import convert, load_table  # noqa: E402

# Equal temperament from A4 = 440 Hz, rounded; within 200-2000 Hz.
NOTES = {
    "A3": 220, "C4": 262, "D4": 294, "E4": 330, "G4": 392, "A4": 440,
    "C5": 523, "D5": 587, "E5": 659, "G5": 784, "A5": 880,
}

# (file, divisor, ms a beat as heard, stanzas). Stanzas are written one word a line.
SONGS = [
    # With love: with love and grace we live, all gathered as one; we speak good words and do
    # good.
    ("anbodum.not", 2, 330, [
        ["அன்=E4:1 போ=G4:1 டும்=A4:2", "பண்=A4:1 போ=G4:1 டும்=E4:2", "வாழ்=D4:1 வோம்=E4:3"],
        ["அ=G4:1 னை=A4:1 வ=C5:1 ரும்=A4:1", "ஒன்=G4:1 றா=A4:1 கக்=G4:2",
         "கூ=E4:1 டு=D4:1 வோம்=C4:2"],
        ["நல்=E4:1 ல=G4:1", "சொல்=A4:2", "பே=C5:1 சு=A4:1 வோம்=G4:2"],
        ["நன்=A4:1 மை=G4:1", "செய்=E4:2", "வோம்=D4:1 -=E4:1 -=C4:2"],
        ["அன்=E4:1 போ=G4:1 டும்=A4:2", "பண்=A4:1 போ=G4:1 டும்=E4:2", "வாழ்=D4:1 வோம்=C4:3"],
    ]),
    # With the flower: the bee comes with the flower, the breeze with the fragrance; the
    # garden sways in the morning.
    ("malarodu.not", 1, 300, [
        ["ம=G4:1 ல=A4:1 ரோ=C5:1 டு=A4:1", "வண்=G4:1 டு=E4:1", "வ=D4:1 ரும்=E4:2"],
        ["ம=G4:1 ணத்=A4:1 தோ=C5:1 டு=D5:1", "தென்=C5:1 றல்=A4:1", "வ=G4:1 ரும்=A4:2"],
        ["கா=E5:1 லை=D5:1 யில்=C5:2", "சோ=A4:1 லை=G4:1", "ஆ=E4:1 டும்=G4:2"],
        ["பூ=A4:1 வும்=G4:1", "சி=E4:1 ரிக்=D4:1 கும்=E4:2", "-=D4:1 -=C4:3"],
        ["ம=G4:1 ல=A4:1 ரோ=C5:1 டு=A4:1", "வண்=G4:1 டு=E4:1", "வ=D4:1 ரும்=C4:3"],
    ]),
    # The young moon: the young moon rises in the sky, the stars smile around it; the night is
    # cool, sleep my dear.
    ("illanila.not", 1, 380, [
        ["இ=A4:1 ள=G4:1 நி=E4:1 லா=G4:2", "வா=A4:1 னில்=C5:1", "எ=A4:1 ழு=G4:1 தே=E4:2"],
        ["விண்=D4:1 மீன்=E4:1 கள்=G4:1", "சுற்=A4:1 றி=G4:1", "சி=E4:1 ரிக்=D4:1 கு=E4:1 தே=D4:2"],
        ["இ=C4:1 ர=D4:1 வு=E4:1", "கு=G4:1 ளி=A4:1 ரு=G4:1 தே=E4:2"],
        ["கண்=D4:1 ணே=E4:1", "உ=G4:1 றங்=E4:1 கு=D4:3"],
        ["இ=A4:1 ள=G4:1 நி=E4:1 லா=G4:2", "வா=A4:1 னில்=C5:1", "எ=D4:1 ழு=E4:1 தே=C4:3"],
    ]),
    # Little sparrow: little sparrow, where do you fly? You gather grain and come home; little
    # one, play with me.
    ("sinna.not", 1, 260, [
        ["சின்=C5:1 னக்=A4:1", "கு=G4:1 ரு=A4:1 வி=C5:2", "எங்=D5:1 கே=C5:1", "போ=A4:1 கி=G4:1 றாய்=A4:2"],
        ["நெல்=G4:1 லைக்=E4:1", "கொத்=G4:1 தி=A4:1", "வீ=C5:1 டு=A4:1", "வ=G4:1 ரு=E4:1 வாய்=G4:2"],
        ["சின்=C5:1 ன=D5:1", "பா=E5:1 ப்பா=D5:1", "என்=C5:1 னோ=A4:1 டு=G4:2"],
        ["ஆ=A4:1 டி=G4:1", "வா=E4:1 -=D4:1 -=E4:2"],
        ["சின்=C5:1 னக்=A4:1", "கு=G4:1 ரு=A4:1 வி=C5:2", "எங்=D5:1 கே=C5:1", "போ=A4:1 கி=G4:1 றாய்=G4:2"],
    ]),
    # With the plough: with the plough and the oxen we go to the field at dawn; the rain has
    # come, the paddy will grow.
    ("reruzodu.not", 1, 280, [
        ["ஏ=G4:1 ரோ=A4:1 டு=G4:2", "மா=E4:1 டு=G4:1 டன்=A4:2", "வ=C5:1 ய=A4:1 லுக்=G4:1 குப்=E4:1", "போ=D4:1 வோம்=E4:3"],
        ["வி=A4:1 டி=C5:1 யல்=D5:2", "கா=C5:1 லை=A4:1", "ஏர்=G4:1 பூட்=A4:1 டு=G4:1 வோம்=E4:3"],
        ["ம=E4:1 ழை=G4:1", "வந்=A4:1 த=C5:1 தே=A4:2", "நெல்=G4:1 லும்=E4:1", "வ=D4:1 ள=E4:1 ரு=G4:1 மே=E4:3"],
        ["ஏ=G4:1 ரோ=A4:1 டு=G4:2", "மா=E4:1 டு=G4:1 டன்=A4:2", "வ=C5:1 ய=A4:1 லுக்=G4:1 குப்=E4:1", "போ=D4:1 வோம்=C4:3"],
    ]),
]

# Each song is sung twice through.
SUNG = 2

# A stanza's last note is followed by this many beats of rest.
STANZA_REST_BEATS = 1


def lines_of(song, table):
    """The notes file's lines of one song, and its length as heard in ms."""
    _, divisor, beat_ms, stanzas = song
    out, heard = [], 0

    def note(freq, beats, fragment=b""):
        nonlocal heard
        ms = beat_ms * beats
        heard += ms
        line = f"{freq} {ms * divisor}".encode()
        if fragment:
            line += b" " + fragment
        out.append(line)

    for stanza in stanzas * SUNG:
        for word in stanza:
            for syllable in word.split():
                text, _, sound = syllable.partition("=")
                name, _, beats = sound.partition(":")
                fragment = b"" if text == "-" else convert(text, table)
                if len(fragment) > 4 or b" " in fragment or any(b < 128 for b in fragment):
                    raise SystemExit(f"fragment {text!r} is {fragment.hex(' ')}: not 1-4 glyph bytes")
                note(0 if name == "R" else NOTES[name], int(beats), fragment)
            out.append(b"")  # the word's row ends
        out.append(b"")      # an empty row after the stanza
        note(0, STANZA_REST_BEATS)
    return out, heard


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: make_notes.py DIRECTORY")
    table = load_table()
    for song in SONGS:
        lines, heard = lines_of(song, table)
        if not 20000 <= heard <= 120000:
            raise SystemExit(f"{song[0]} lasts {heard} ms")
        with open(os.path.join(sys.argv[1], song[0]), "wb") as f:
            f.write(b"".join(line + b"\n" for line in lines))
        print(f"{song[0]}: {heard / 1000:.1f} s")


if __name__ == "__main__":
    main()
