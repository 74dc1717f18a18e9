// SPDX-License-Identifier: MIT
// The Tamil texts of opening a document that cannot be read or that the reader changed, of
// the recovery file, and of a save that fails at leaving: glyph codes of the screen font
// (what each code draws: data/tamil-glyphs.tsv). Each comment gives the Unicode text the
// bytes spell and their width in cells (one a byte); tools/tamil2glyphs.py turns such a
// text into its bytes.
#pragma once

// "கோப்பைப் படிக்க முடியவில்லை" (the file could not be read), 21 cells; the name follows.
extern const char kCannotReadLine[];
// After the count of lines: "வரிகள் படிக்கும்போது மாற்றப்பட்டன" (lines were changed while
// reading), 25 cells; then "சேமித்தால் கோப்பு இவ்வாறே எழுதப்படும்" (saved, the file is
// written so), 30 cells.
extern const char kReadChangedLine[];
extern const char kSavedSoLine[];
// The offer at opening: "இந்த ஆவணத்தின் மீட்புக் கோப்பு உள்ளது" (this document has a recovery
// file), 29 cells; "சேமிக்கப்படாத உரையை எடுக்க A" (A takes the unsaved text), 24 cells.
extern const char kRecoveryExistsLine[];
extern const char kTakeRecoveryLine[];
// The offer declined: "மீட்புக் கோப்பு இந்தப் பெயரில் வைக்கப்பட்டது:" (the recovery file was
// kept under this name:), 34 cells; the name follows.
extern const char kRecoveryKeptLine[];
// Another user's link or file stands under the recovery file's name: "இது உங்கள் மீட்புக்
// கோப்பு அல்ல:" (this is not your recovery file:), 24 cells, before its name; "இதைத்
// தொடாமல் நகல்கள் இங்கே வைக்கப்படும்:" (it is left untouched, and the copies are kept
// here:), 33 cells, before the place in the user's data directory.
extern const char kRecoveryNotOwnLine[];
extern const char kCopiesKeptLine[];
// A save that failed at leaving: "உரை இங்கே வைக்கப்பட்டது:" (the text was kept here:),
// 19 cells, before the place; "வெளியேற A, திருத்தத் திரும்ப வேறு விசை" (A to leave,
// another key to go back to editing), 32 cells; "F9: வேறு பெயரில் சேமிக்க" (F9: save under
// another name), 21 cells.
extern const char kTextKeptLine[];
extern const char kLeaveOrEditLine[];
extern const char kSaveElsewhereLine[];
// The second question before leaving unsaved: "சேமிக்காமல் வெளியேறவா? ஆம் என்றால் A" (leave
// without saving? A if yes), 31 cells.
extern const char kLeaveUnsavedQuestion[];
// A document that another live session holds: "இந்த ஆவணத்தை வேறோர் அமர்வு திருத்துகிறது:"
// (another session is editing this document:), 34 cells; the session follows as "செயல்"
// (process, 4 cells) with its number and "கணினி" (computer, 6 cells) with its host name;
// then "படிக்க மட்டும் R, எப்படியும் திற O, திரும்ப Esc" (read only R, open anyway O, back
// Esc), 36 cells.
extern const char kHeldElsewhereLine[];
extern const char kProcessWord[];
extern const char kComputerWord[];
extern const char kHeldChoiceLine[];
// A save under the name of a document opened read-only: "இந்த ஆவணம் படிக்க மட்டும்
// திறக்கப்பட்டது" (this document was opened read-only), 30 cells.
extern const char kReadOnlyLine[];
// A save over a file that changed on the disk since it was read or saved: "திறந்த பின்
// இந்தக் கோப்பு மாற்றப்பட்டுள்ளது." (this file has been changed since it was opened),
// 33 cells; the question kReplaceFileQuestion follows.
extern const char kChangedOnDiskLine[];
