// SPDX-License-Identifier: MIT
#include "song_texts.h"

// Glyph codes as \x escapes, syllable by syllable (tools/tamil2glyphs.py gives them); beside
// each title its Unicode reading and, in brackets, what it says.
// clang-format off
const unsigned char kSongsMenuCaption[] =
    "~\xE6\xAA\x86\xF0\xD9\x8A\xB2|"               // அன்போடும் (with love)
    "~\xED\xEC\x86\xB7\xD9\x8A|"                   // மலரோடு (with the flower)
    "~\xF3\xF9\xEE\xDA\xEC\xD9|"                   // இளநிலா (the young moon)
    "~\xE8\xDA\xAA\xEB\xA8 \x8B\x89\xA7\xDA|"      // சின்னக் குருவி (little sparrow)
    "~\xF7\x86\xB7\xD9\x8A";                       // ஏரோடு (with the plough)
// clang-format on
