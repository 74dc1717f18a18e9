// SPDX-License-Identifier: MIT
// The Tamil texts of the Songs menu: glyph codes of the Tamil screen font as the keyboard
// composes them (what each code draws: data/tamil-glyphs.tsv). Each text's Unicode reading
// and meaning is given beside its bytes in song_texts.cpp; the unit tests read the texts back
// into Unicode and compare.
#pragma once

// The menu caption ('|' between entries, '~' before each entry's hot letter, its first
// letter): the titles of the five tunes in menu order, the order of the notes files.
// With love (anbodum.not), with the flower (malarodu.not), the young moon (illanila.not),
// little sparrow (sinna.not), with the plough (reruzodu.not).
extern const unsigned char kSongsMenuCaption[];
