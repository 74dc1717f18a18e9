// SPDX-License-Identifier: MIT
// The texts of the help screens: the Help menu, the keyboard chart, the list of print
// commands and the contact screen. Tamil texts are zero-terminated strings of the glyph codes
// of the screen font (what each code draws: data/tamil-glyphs.tsv); the comment on each gives
// the Tamil it reads as and its meaning.
#pragma once

// --- Help menu ---------------------------------------------------------------------------
// Two entries, each with its first glyph code as the hot letter: "விசைப்பலகை" (keyboard)
// followed by "F1", the editor key that shows the same chart, and "அச்சுக் கட்டளைகள்"
// (print commands).
extern const unsigned char kHelpMenuCaption[];
// The status lines of the two entries, English.
extern const unsigned char* const kHelpStatusLines[2];

// --- Keyboard chart ----------------------------------------------------------------------
// The title: "விசைப்பலகை அமைப்பு (மெய்யின் பின் f = புள்ளி)", keyboard layout (after a
// consonant, f = pulli): the f key types அ alone but the pulli form after a consonant.
extern const unsigned char kBoardTitle[];
// The heading over the key table's columns: "விசை" (key), "தனியே" (alone), "மெய் + உயிர் =
// உயிர்மெய்" (consonant + vowel = syllable), "(Shift: உயிர் தனியே)" (with Shift: the vowel
// alone).
extern const unsigned char kKeyColumnHeading[];
extern const unsigned char kAloneColumnHeading[];
extern const unsigned char kSampleColumnHeading[];
extern const unsigned char kShiftColumnHeading[];

// --- Print commands ----------------------------------------------------------------------
// The title: "அச்சுக் கட்டளைகள் (உரையில் ^ குறியுடன் எழுதுக)", print commands (write them in
// the text with the sign ^).
extern const unsigned char kCommandsTitle[];
// The heading, laid out like a command line: "கட்டளை" (command), "விளக்கம்" (explanation).
extern const unsigned char kCommandWord[];
extern const unsigned char kExplanationWord[];
// ^j: "வரியின் மீதியை இரு ஓரங்களுக்கும் நீட்டும்", stretches the rest of the line to both
// margins.
extern const unsigned char kJustifyText[];
// ^n: "இயல்பான இடைவெளி (^ பின் வேறு எழுத்தும் இதுவே)", normal spacing (^ followed by any
// other character does the same).
extern const unsigned char kNormalText[];
// ^c: "வரியின் மீதியை நடுவில் அமைக்கும்", places the rest of the line in the middle.
extern const unsigned char kCentreText[];
// ^u: "அடிக்கோடு இடத் தொடங்கும் அல்லது நிறுத்தும்", starts or stops underlining.
extern const unsigned char kUnderlineText[];
// ^b0..^b9, the two phrases joined by " & ": "அலங்காரக் கரை 0-9" (border design 0-9) and
// "அச்சு அகலம் முழுவதும்" (across the whole print width).
extern const unsigned char kBorderDesignText[];
extern const unsigned char kBorderWidthText[];
// ^0..^9: "எழுத்துரு" (font), followed by the number and its file; font 1 adds "அச்சின்
// தொடக்க எழுத்துரு" (the font a printout starts with), the italic fonts 2, 4 and 6 add
// "சாய்வு எழுத்து" (italic letters).
extern const unsigned char kFontWord[];
extern const unsigned char kFirstFontRemark[];
extern const unsigned char kItalicFontRemark[];
// ^10..^99: "முதல் இலக்கமே எழுத்துரு; அடுத்த இலக்கம் உரையாக அச்சாகும்", only the first
// digit is the font; the next digit prints as text.
extern const unsigned char kTwoDigitsText[];

// --- Contact screen ----------------------------------------------------------------------
// A message for the message box: ten lines, then the empty line that ends it. Plain English:
// it is shown after the standard character set is back. No line is empty, since an empty
// line would end the message early.
extern const char* const kContactLines[11];
