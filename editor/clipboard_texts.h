// SPDX-License-Identifier: MIT
// The Tamil texts of the desktop clipboard's message boxes: glyph codes of the screen font
// (what each code draws: data/tamil-glyphs.tsv). Each comment gives the Unicode text the
// bytes spell and their width in cells (one a byte); tools/tamil2glyphs.py turns such a text
// into its bytes.
#pragma once

// A paste that left characters out: "ஒட்டப்படாத எழுத்துகள்: " (characters not pasted:),
// 18 cells, before their count; "முதலாவது: " (the first:), 8 cells, before the first one's
// code point (U+00E9).
extern const char kNotPastedLine[];
extern const char kFirstNotPastedLine[];
// A copy the desktop refused: "நகலெடுக்க முடியவில்லை" (it could not be copied), 16 cells.
extern const char kCopyRefusedLine[];
