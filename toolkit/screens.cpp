// SPDX-License-Identifier: MIT
#include "screens.h"

#include <cstring>

#include "dirscr.h"
#include "music.h"
#include "platform/conio.h"
#include "platform/textpage.h"
#include "popup.h"

namespace {

// clang-format off
// Glyph codes as the keyboard composes them (data/tamil-glyphs.tsv and tamil-syllables.tsv),
// one word a row with its syllables beside or above it; a prefix sign stands in the cell
// before its consonant, as the parenthesised cell order shows.

const unsigned char kBlank[] = {' ', 0};
const unsigned char kEnd[] = {0};

// Title: "Oruvel", "Tamil-English word processor", "You can type Tamil on an ordinary
// keyboard", "Write Tamil and English mixed in one line", "Tamil letters show
// clearly on the screen", "Prints beautifully in fonts of its own", "Fit for writing
// letters, essays and poems", "This is free software", "Anyone may use, share and change
// it", "Press any key to begin".
const unsigned char kTitleName[] = {
    0xF6, 0x89, 0x86, 0xA7, 0xA6,  // ஒருவேல்  ஒ ரு வே (ே வ) ல்
    0};
const unsigned char kTitleWhat[] = {
    0xF4, 0xED, 0xDA, 0xD5, 0xFE,        // தமிழ்     த மி ழ்
    ' ', '-', ' ',
    0xE1, 0xA9, 0xEA, 0xDA, 0xEC, 0xAC,  // ஆங்கிலச்  ஆ ங் கி ல ச்
    ' ',
    0x85, 0xE8, 0xD9, 0xA6,              // சொல்      சொ (ெ ச ா) ல்
    ' ',
    0x85, 0xE8, 0xE9, 0xEC, 0xDA,        // செயலி     செ (ெ ச) ய லி
    0};
const unsigned char kTitleTyping[] = {
    // சாதாரண  சா தா ர ண
    0xE8, 0xD9, 0xF4, 0xD9, 0xB7, 0xD0, 0xE2,
    ' ',
    // விசைப்பலகையில்  வி சை (ை ச) ப் ப ல கை (ை க) யி ல்
    0xA7, 0xDA, 0x87, 0xE8, 0xB3, 0xF0, 0xEC, 0x87, 0xEA, 0xE9, 0xDA, 0xA6,
    ' ',
    // தமிழைத்  த மி ழை (ை ழ) த்
    0xF4, 0xED, 0xDA, 0x87, 0xC2, 0xEF, 0xB1,
    ' ',
    // தட்டச்சு  த ட் ட ச் சு
    0xF4, 0xAE, 0xE7, 0xAC, 0x8E,
    ' ',
    // செய்யலாம்  செ (ெ ச) ய் ய லா ம்
    0x85, 0xE8, 0xB5, 0xE9, 0xEC, 0xD9, 0xB2,
    0};
const unsigned char kTitleMixed[] = {
    0xF6, 0x86, 0xB7,                          // ஒரே         ஒ ரே (ே ர)
    ' ',
    0xA7, 0xB7, 0xDA, 0xE9, 0xDA, 0xA6,        // வரியில்     வ ரி யி ல்
    ' ',
    0xF4, 0xED, 0xDA, 0xD3, 0x95, 0xB2,        // தமிழும்     த மி ழு ம்
    ' ',
    0xE1, 0xA9, 0xEA, 0xDA, 0xEC, 0x8F, 0xB2,  // ஆங்கிலமும்  ஆ ங் கி ல மு ம்
    ' ',
    0xEA, 0xEC, 0xAD, 0x8C,                    // கலந்து      க ல ந் து
    ' ',
    0xE5, 0xD3, 0x95, 0xF4, 0xEC, 0xD9, 0xB2,  // எழுதலாம்    எ ழு த லா ம்
    0};
const unsigned char kTitleScreen[] = {
    0xF4, 0xDA, 0x87, 0xB7, 0xE9, 0xDA, 0xA6,        // திரையில்    தி ரை (ை ர) யி ல்
    ' ',
    0xF4, 0xED, 0xDA, 0xD5, 0xFE,                    // தமிழ்       த மி ழ்
    ' ',
    0xE5, 0xD3, 0x95, 0xB1, 0x8C, 0xEA, 0xAF,        // எழுத்துகள்  எ ழு த் து க ள்
    ' ',
    0x85, 0xF4, 0xF9, 0xDA, 0xA7, 0xD9, 0xEA, 0xB1,  // தெளிவாகத்   தெ (ெ த) ளி வா க த்
    ' ',
    0x85, 0xF4, 0xB7, 0xDA, 0x93, 0xB2,              // தெரியும்    தெ (ெ த) ரி யு ம்
    0};
const unsigned char kTitlePrint[] = {
    // தனக்கே  த ன க் கே (ே க)
    0xF4, 0xEB, 0xA8, 0x86, 0xEA,
    ' ',
    0xE4, 0xB7, 0xDA, 0xE9,                                            // உரிய              உ ரி ய
    ' ',
    // எழுத்துருக்களில்  எ ழு த் து ரு க் க ளி ல்
    0xE5, 0xD3, 0x95, 0xB1, 0x8C, 0x89, 0xA8, 0xEA, 0xF9, 0xDA, 0xA6,
    ' ',
    0xE6, 0xC2, 0xEF, 0xEA, 0xD9, 0xEA,                                // அழகாக             அ ழ கா க
    ' ',
    // அச்சிடும்  அ ச் சி டு ம்
    0xE6, 0xAC, 0xE8, 0xDA, 0x8A, 0xB2,
    0};
const unsigned char kTitleUses[] = {
    0xEA, 0x82, 0xF4, 0xA9, 0xEA, 0xAF, ',',        // கடிதங்கள்,   க டி த ங் க ள்
    ' ',
    0xEA, 0xAE, 0x8A, 0x87, 0xB7, 0xEA, 0xAF, ',',  // கட்டுரைகள்,  க ட் டு ரை (ை ர) க ள்
    ' ',
    0xEA, 0xA7, 0xDA, 0x87, 0xF4, 0xEA, 0xAF,       // கவிதைகள்     க வி தை (ை த) க ள்
    ' ',
    0xE5, 0xD3, 0x95, 0xF4,                         // எழுத         எ ழு த
    ' ',
    0xF7, 0xB4, 0xB8, 0x8C,                         // ஏற்றது       ஏ ற் ற து
    0};
const unsigned char kTitleFree[] = {
    0xF3, 0x8C,                                      // இது         இ து
    ' ',
    0xF6, 0x89,                                      // ஒரு         ஒ ரு
    ' ',
    0xEA, 0xAE, 0xE7, 0xB4, 0xB8,                    // கட்டற்ற     க ட் ட ற் ற
    ' ',
    0x85, 0xED, 0xAA, 0x85, 0xF0, 0xD9, 0x89, 0xAF,  // மென்பொருள்  மெ (ெ ம) ன் பொ (ெ ப ா) ரு ள்
    0};
const unsigned char kTitleRights[] = {
    0xE5, 0xA7, 0x89, 0xB2,                                           // எவரும்           எ வ ரு ம்
    ' ',
    // பயன்படுத்தலாம்,  ப ய ன் ப டு த் த லா ம்
    0xF0, 0xE9, 0xAA, 0xF0, 0x8A, 0xB1, 0xF4, 0xEC, 0xD9, 0xB2, ',',
    ' ',
    // பகிரலாம்,  ப கி ர லா ம்
    0xF0, 0xEA, 0xDA, 0xB7, 0xEC, 0xD9, 0xB2, ',',
    ' ',
    // மாற்றலாம்  மா ற் ற லா ம்
    0xED, 0xD9, 0xB4, 0xB8, 0xEC, 0xD9, 0xB2,
    0};
const unsigned char kTitleStart[] = {
    0x85, 0xF4, 0xD9, 0xE7, 0xA9, 0xEA,        // தொடங்க      தொ (ெ த ா) ட ங் க
    ' ',
    0xF7, 0x86, 0xF4, 0x88, 0xB2,              // ஏதேனும்     ஏ தே (ே த) னு ம்
    ' ',
    0xF6, 0x89,                                // ஒரு         ஒ ரு
    ' ',
    0xA7, 0xDA, 0x87, 0xE8, 0x87, 0xE9,        // விசையை      வி சை (ை ச) யை (ை ய)
    ' ',
    0xE6, 0xD3, 0x95, 0xB1, 0xF4, 0x97, 0xB2,  // அழுத்தவும்  அ ழு த் த வு ம்
    0};

// Closing: "Thank you for using the Oruvel word processor", "Let us write in Tamil, let us
// make Tamil grow", "We will meet again", "Goodbye".
const unsigned char kEndUsing[] = {
    0xF6, 0x89, 0x86, 0xA7, 0xA6,                    // ஒருவேல்    ஒ ரு வே (ே வ) ல்
    ' ',
    0x85, 0xE8, 0xD9, 0xA6,                          // சொல்       சொ (ெ ச ா) ல்
    ' ',
    0x85, 0xE8, 0xE9, 0xEC, 0xDA, 0x87, 0xE9, 0xB3,  // செயலியைப்  செ (ெ ச) ய லி யை (ை ய) ப்
    0};
const unsigned char kEndThanks[] = {
    // பயன்படுத்தியமைக்கு  ப ய ன் ப டு த் தி ய மை (ை ம) க் கு
    0xF0, 0xE9, 0xAA, 0xF0, 0x8A, 0xB1, 0xF4, 0xDA, 0xE9, 0x87, 0xED, 0xA8, 0x8B,
    ' ',
    // நன்றி  ந ன் றி
    0xEE, 0xAA, 0xB8, 0xDA,
    0};
const unsigned char kEndWrite[] = {
    0xF4, 0xED, 0xDA, 0xC2, 0xEF, 0xDA, 0xA6,             // தமிழில்     த மி ழி ல்
    ' ',
    0xE5, 0xD3, 0x95, 0x8C, 0x86, 0xA7, 0xD9, 0xB2, ',',  // எழுதுவோம்,  எ ழு து வோ (ே வ ா) ம்
    ' ',
    0xF4, 0xED, 0xDA, 0x87, 0xC2, 0xEF,                   // தமிழை       த மி ழை (ை ழ)
    ' ',
    0xA7, 0xF9, 0xAB, 0xB3, 0x86, 0xF0, 0xD9, 0xB2,       // வளர்ப்போம்  வ ள ர் ப் போ (ே ப ா) ம்
    0};
const unsigned char kEndMeet[] = {
    0xED, 0xDB, 0xD6, 0xE2, 0x8A, 0xB2,                    // மீண்டும்     மீ ண் டு ம்
    ' ',
    0xE8, 0xAD, 0xF4, 0xDA, 0xB3, 0x86, 0xF0, 0xD9, 0xB2,  // சந்திப்போம்  ச ந் தி ப் போ (ே ப ா) ம்
    0};
const unsigned char kEndBye[] = {
    0xA7, 0xD0, 0xE2, 0xA8, 0xEA, 0xB2,  // வணக்கம்  வ ண க் க ம்
    0};
// clang-format on

// Writes lines up to the first empty one, each centred by its byte length, from row top.
void write_centred(const unsigned char* const* lines, int top) {
  for (int i = 0; lines[i][0] != 0; ++i) {
    const int length = static_cast<int>(std::strlen(reinterpret_cast<const char*>(lines[i])));
    dwritecolorstr((kTextColumns - length) / 2, top + i, lines[i]);
  }
}

void clear_screen_blue() {
  window(1, 1, 80, 25);
  textbackground(BLUE);
  clrscr();
}

// One pass of the tune at most; a key waiting after a note ends it there.
void play_until_key() {
  for (int i = 0; i < 41; ++i) {
    music();
    if (kbhit()) break;
  }
}

// Reads one key and drops it, both bytes of an extended key, so that the screen after this
// one does not receive half a key.
void discard_key() {
  if (getch() == 0) getch();
}

}  // namespace

const unsigned char* const IntroText[16] = {
    kTitleName,   kBlank,      kTitleWhat,  kBlank,     kTitleTyping, kTitleMixed,
    kTitleScreen, kTitlePrint, kBlank,      kTitleUses, kBlank,       kTitleFree,
    kTitleRights, kBlank,      kTitleStart, kEnd,
};

const unsigned char* const EndText[8] = {
    kEndUsing, kEndThanks, kBlank, kEndWrite, kEndMeet, kBlank, kEndBye, kEnd,
};

void writeintro() { write_centred(IntroText, 5); }

void writeending() { write_centred(EndText, 8); }

void Introduction() {
  clear_screen_blue();
  writeintro();
  play_until_key();
  discard_key();
  clear_screen_blue();
}

void Ending() {
  clear_screen_blue();
  // Black inside with yellow text, the frame light magenta on magenta; closing it at the end
  // brings back the blue screen.
  PopUp box(10, 2, 70, 16, BLACK, YELLOW, MAGENTA, LIGHTMAGENTA);
  writeending();
  play_until_key();
  discard_key();
}
