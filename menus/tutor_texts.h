// SPDX-License-Identifier: MIT
// The Tamil texts of the Games menu and the typing tutor: glyph codes of the Tamil screen font
// as the keyboard composes them (what each code draws: data/tamil-glyphs.tsv), the English
// entries in plain ASCII. Each text's Unicode reading and meaning is given beside its bytes
// in tutor_texts.cpp; the unit tests read every text back into Unicode and compare.
#pragma once

// The Games menu ('|' between entries, '~' before each hot letter): the typing tutor, then
// the three games that only show the contact message.
extern const unsigned char kGamesMenuCaption[];

// The tutor's labels on the top row of its window. The first is exactly 16 cells: the points
// of the falling glyph follow it in the next four cells. The second is 16 cells ending in
// " : 0": the total is written over its last cell, the 0.
extern const unsigned char kTutorPointsLabel[];
extern const unsigned char kTutorTotalLabel[];

// The summary of an ended game: a line saying the game is over, the label before the total
// points and the label before the count of columns the glyphs fell through (n/64). Each
// fits the summary window's 39 cells with its number.
extern const char kGameOverLine[];
extern const char kGameTotalLabel[];
extern const char kGameColumnsLabel[];
