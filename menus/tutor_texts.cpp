// SPDX-License-Identifier: MIT
#include "tutor_texts.h"

// Glyph codes are written as \x escapes, syllable by syllable as the keyboard composes them
// (data/tamil-glyphs.tsv and data/tamil-syllables.tsv; a prefix sign stands in the cell before
// its consonant); "" splits a literal where an escape would otherwise swallow the letter after
// it. Beside each text: its Unicode reading and, in brackets, what it says.
// clang-format off
const unsigned char kGamesMenuCaption[] =
    "~\xF4\xAE\xE7\xAC\x8E\xB3 \xF0\xE9\xDA\xB4\xE8\xDA|"  // தட்டச்சுப் பயிற்சி (typing practice)
    "~Wheel of Fortune|"
    "~MineSweeper|"
    "~Master Mind";

const unsigned char kTutorPointsLabel[] =
    "\xE5\xD3\x95\xB1\xF4\xDA\xAA \xED\xF4\xDA\xB3\x90 : ";  // எழுத்தின் மதிப்பு : (the letter's worth :)
const unsigned char kTutorTotalLabel[] =
    "\xF3\x8C\xA7\x87\xB7 \x90\xAF\xF9\xDA\xEA\xAF : 0";  // இதுவரை புள்ளிகள் : 0 (points so far : 0)

const char kGameOverLine[] =
    "\xE1\xAE\xE7\xB2 \x8F\x82\xAD\xF4\x8C";  // ஆட்டம் முடிந்தது (the game is over)
const char kGameTotalLabel[] =
    "\x85\xED\xD9\xB1\xF4\xB3 \x90\xAF\xF9\xDA\xEA\xAF : ";  // மொத்தப் புள்ளிகள் : (total points :)
const char kGameColumnsLabel[] =
    "\xA7\xDA\xD3\x95\xAD\xF4 \xEE\xDA\xB7\xA6\xEA\xAF : ";  // விழுந்த நிரல்கள் : (columns fallen through :)
// clang-format on
