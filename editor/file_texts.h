// SPDX-License-Identifier: MIT
// The Tamil texts of the search, replace, block copy and file commands: prompts, the search
// label and the lines of their message boxes, in the glyph codes of the screen font (what
// each code draws: data/tamil-glyphs.tsv). Each comment gives the Unicode text the bytes
// spell and their width in cells (one a byte); tools/tamil2glyphs.py turns such a text into
// its bytes.
#pragma once

// The label on the text frame's top edge while a search runs, before the search text:
// "தேடுகின்றேன் " (searching), nine glyph codes and a blank, 10 cells.
extern const char kSearchLabel[];
// The search entry of F6, Alt-F5 and Alt-F6: "தேட வேண்டிய சொல்லை இங்கு தட்டச்சு செய்யவும்"
// (type here the word to search for), 34 cells.
extern const char kSearchPrompt[];
// The replacement entry of Alt-F6: two tab bytes, then "புதிய சொல்லைத் தட்டச்சு செய்யவும்"
// (type the new word), 27 cells.
extern const char kReplacePrompt[];
// The entry under the document list: "கோப்பின் பெயர்" (the file's name), 12 cells.
extern const char kListFilesPrompt[];
// The entry of F9: "புதிய பெயர் (ESC: இதே பெயர்)" (new name; ESC: this same name), 25 cells.
extern const char kSaveAsPrompt[];
// The entry of Alt-N: "சேர்க்க வேண்டிய கோப்பின் பெயர்" (name of the file to insert), 25 cells.
extern const char kInsertFilePrompt[];
// The box shown for a moment when a document was chosen: "கோப்பு திறக்கப்பட்டது" (the file
// was opened), 16 cells.
extern const char kFileOpenedLine[];
// The box of Alt-N when no name was typed: "கோப்பின் பெயர் தரப்படவில்லை" (no file name was
// given), 23 cells.
extern const char kNoFileNameLine[];
// A save that failed: "கோப்பைச் சேமிக்க முடியவில்லை" (the file could not be saved), then the
// name, then "ஆவணம் நினைவகத்தில் உள்ளது" (the document is in memory), 23 and 21 cells.
extern const char kSaveFailedLine[];
extern const char kStillInMemoryLine[];
// A document that would pass the line counters' limit: "ஆவணத்தில் 32767 வரிகளுக்கு மேல்
// இடமில்லை" (the document has no room beyond 32767 lines), 35 cells.
extern const char kTooManyLinesLine[];
// A document named on the command line whose name is longer than the editor's file names
// (19 bytes): "இந்தப் பெயர் மிக நீளமானது" (this name is too long), then the name, then
// "பெயரில் 19 எழுத்துகள் வரை" (up to 19 letters in a name), 21 cells each.
extern const char kNameTooLongLine[];
extern const char kNameLimitLine[];
// The last line of the boxes that wait for Esc: "தொடர Esc அழுத்தவும்" (press Esc to go on),
// 17 cells.
extern const char kPressEscLine[];

// --- Replacement -----------------------------------------------------------------------------
// The box that ends a replacement which left matches as they were because their replacement
// did not fit in the line: "இடம் போதாததால் மாற்றப்படாத வரிகள்: " (lines not replaced for want
// of room: ), 31 cells, followed by the count. Only a line's first match is replaced, so the
// lines counted are the matches left.
extern const char kNotReplacedLine[];
// F9 with the name of another file that is there already: "இந்தப் பெயரில் ஒரு கோப்பு
// உள்ளது." (a file of this name exists), then "அதன் மேல் எழுதவா? ஆம் என்றால் A" (write over
// it? if yes, A), 26 cells each.
extern const char kFileExistsLine[];
extern const char kReplaceFileQuestion[];
