// SPDX-License-Identifier: MIT
// The editor's own texts: the captions of its fixed rows, the labels and the default file
// name, in the Tamil glyph codes of the screen font (what each code draws:
// data/tamil-glyphs.tsv), and the picture of the first screen in the standard character set.
#pragma once

// Row 0 from column 2: the labels of the status fields, the fields' cells left blank; the
// insert indicator at column 74. Labels: "தமிழ்" (Tamil, the language) at 2, "வரி" (line)
// before 13, "மொத்தம்" (total) before 28, "நிரல்" (column) before 38, "பக்கம்" (page) before
// 47, "கோப்பு" (file) before 63.
extern const unsigned char kStatusCaption[];
// The language label of column 1 of row 0, seven cells each: "தமிழ்" and two blanks, and
// "English".
extern const unsigned char kTamilLabel[];
extern const unsigned char kEnglishLabel[];
// The main menu bar: "கோப்பு" (File), "தொகு" (Edit), "பாடல்" (Songs), "விளையாட்டு"
// (Games), "உதவி" (Help), each with its first glyph as the hot letter.
extern const unsigned char kMainMenuCaption[];
// The function-key row: F1 "உதவி" (help), F7 "மொழி" (language), F8 "அச்சு" (print),
// F10 "பட்டி" (menu), ESC "வெளியேறு" (leave); the key names are the hot letters.
extern const unsigned char kFunctionKeyCaption[];
// The credit line drawn on row 24 when the program has ended.
extern const unsigned char kCreditCaption[];
// The name of an unnamed document, seven glyph codes: "பெயரிலி" (nameless).
extern const char kDefaultFileName[];
// F2's question: "வேறு கோப்பைத் திறக்கவா? இது சேமிக்கப்படாது. ஆம் எனில் A" (open another
// file? this one is not saved. If yes, A).
extern const char kOpenAnotherQuestion[];
// The first screen's picture: 12 lines in code page 437, at most kIntroPictureWidth
// columns (its rules run the whole width). Its 13th line, the version, is made from the
// project's version (Intro).
extern const char* const kIntroPicture[12];
constexpr int kIntroPictureWidth = 65;
