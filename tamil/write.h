// SPDX-License-Identifier: MIT
// Tamil keystroke composition: every key typed in Tamil mode becomes a short string of glyph
// codes (0 to 4 bytes) and a shift of 0, -1 or -2, the number of bytes before the cursor that
// the string replaces. The line buffer (EnterLine::FillBuffer) steps back over those bytes and
// writes the string in their place, so that a vowel typed after a consonant can rewrite the
// glyphs the consonant produced a moment before.
//
// The engine looks back exactly one key: only a lower-case vowel key directly after a
// consonant key combines; everything else stands alone. There is one composition state for
// the whole program, kept in the globals below for the whole run.
//
// Glyph codes are bytes 128-255 (what each draws: data/tamil-glyphs.tsv). The keyboard
// produces only 128-185, 189-194, 208-223 and 225-254, the codes the Tamil screen font
// replaces; 186-188, 195-207, 224 and 255 stay frame pieces for the toolkit.
#pragma once

#include <cstdint>

// Key classes of the codes 0-127 (see write.cpp for the roles).
extern const unsigned char tam_char_type[128];

// The result of the current key: up to 4 glyph codes and a terminating zero. It is also what
// write_tamil_chars returns, valid until the next call.
extern unsigned char tamilchars[5];
// A copy of the previous key's result: the glyphs a vowel sign is built around.
extern unsigned char prevtamilchars[5];
// Bytes placed in tamilchars while the current result is built; 0 between keys.
extern std::int16_t char_count;
// The code (0-255) of the key being composed, and of the key before it: a key, not a
// character, since a vowel key's meaning depends on the key before.
extern std::int16_t curkey;
extern std::int16_t prevchar;
// Their classes; an upper-case vowel key keeps class 3 although it is composed as class 4.
extern std::int16_t curchartype;
extern std::int16_t prevchartype;
// The shift of the current result: 0, -1 or -2.
extern std::int16_t bufstatus;
// The editor's language switch: nonzero while ordinary keys of the document are composed.
// Starts at 1 (Tamil); F7 toggles it. The engine itself never reads it: the editor stops
// calling it in English mode, and the text-entry dialog composes whatever it says.
extern std::int16_t tamilon;

// Keeps the composition's whole state while something else asks the engine what keys type
// (the keyboard chart, the typing tutor), and puts it back when it goes: those can open
// between a consonant and its vowel in the editor, and the vowel must still combine after.
class KeepComposition {
 public:
  KeepComposition();
  KeepComposition(const KeepComposition&) = delete;
  KeepComposition& operator=(const KeepComposition&) = delete;
  ~KeepComposition();

 private:
  unsigned char chars_[5];
  unsigned char prev_chars_[5];
  std::int16_t count_, cur_, prev_, cur_type_, prev_type_, status_;
};

// Composes one key. ch is the byte of an ordinary key (extended keys are never passed).
// Stores the shift in pos_sta and returns tamilchars. Every call replaces the state (previous
// key, class and result), whatever the key. Compose in a statement of its own before handing
// the shift on: in FillBuffer(write_tamil_chars(ch, pos), ch, 1, pos, 1) the compiler may read
// pos before the composition has set it (argument order is unspecified).
unsigned char* write_tamil_chars(int ch, int& pos_sta);

// Rewrites tamilchars for lower-case vowel key c typed right after a consonant key (prevchar,
// its result in prevtamilchars) and returns the new bufstatus. pos is always 0.
int process_char(int c, int pos);

// Rewrite tamilchars with the fused form of the consonant prevchar for the vowel keys f
// (pulli), d (u) and x (uu). A consonant without such a form leaves tamilchars as it is.
// They return 1 when they rewrote tamilchars, else 0; callers do not need the result.
int process_iq();
int process_hu();
int process_huuuu();

// 1 when p[0] is the lead of a two-glyph unit (C0-D6 or DC-DF), else 0.
int Istwochar(const unsigned char* p);
// The shift that replaces the glyphs of the consonant result p: -2 for a two-glyph unit,
// else -1.
int FindBufStatus(const unsigned char* p);

// The Caps Lock warning, for upper-case letters that type nothing: a small window with two
// Tamil lines for one second, then the screen under it comes back. No key is consumed.
void CapsOnMessage();

// Clears the composition state (everything above except tamilon), as it is when the program
// starts: the next vowel stands alone. For tests and for start-up; toggling the language with
// F7 does not call it, so a syllable begun before a toggle may still combine after it.
void ResetComposition();

// The two lines of the Caps Lock warning, zero-terminated glyph strings.
extern const unsigned char kCapsWarningTitle[];
extern const unsigned char kCapsWarningText[];
