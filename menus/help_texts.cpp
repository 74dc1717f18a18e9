// SPDX-License-Identifier: MIT
#include "help_texts.h"

// The glyph codes were found by longest match over data/tamil-syllables.tsv and
// data/tamil-glyphs.tsv, so each is a syllable the keyboard types; the tests read every text
// back as Unicode. Glyph codes are \x escapes; "" splits a literal where an escape would
// otherwise swallow the character after it.
// clang-format off

const unsigned char kHelpMenuCaption[] =
    "~\xA7\xDA\x87\xE8\xB3\xF0\xEC\x87\xEA F1|"               // விசைப்பலகை F1
    "~\xE6\xAC\x8E\xA8 \xEA\xAE\xE7\x87\xF9\xEA\xAF";          // அச்சுக் கட்டளைகள்

namespace {
const unsigned char kKeyboardStatus[] = "To Display Keyboard Layout";
const unsigned char kCommandsStatus[] = "To display all commands available";
}  // namespace
const unsigned char* const kHelpStatusLines[2] = {kKeyboardStatus, kCommandsStatus};

// விசைப்பலகை அமைப்பு (மெய்யின் பின் f = புள்ளி)
const unsigned char kBoardTitle[] =
    "\xA7\xDA\x87\xE8\xB3\xF0\xEC\x87\xEA \xE6\x87\xED\xB3\x90 "
    "(\x85\xED\xB5\xE9\xDA\xAA \xF0\xDA\xAA f = \x90\xAF\xF9\xDA)";

const unsigned char kKeyColumnHeading[]    = "\xA7\xDA\x87\xE8";                 // விசை
const unsigned char kAloneColumnHeading[]  = "\xF4\xEB\xDA\x86\xE9";             // தனியே
const unsigned char kSampleColumnHeading[] =                                     // மெய் + உயிர் = உயிர்மெய்
    "\x85\xED\xB5 + \xE4\xE9\xDA\xAB = \xE4\xE9\xDA\xAB\x85\xED\xB5";
const unsigned char kShiftColumnHeading[]  =                                     // (Shift: உயிர் தனியே)
    "(Shift: \xE4\xE9\xDA\xAB \xF4\xEB\xDA\x86\xE9)";

// அச்சுக் கட்டளைகள் (உரையில் ^ குறியுடன் எழுதுக)
const unsigned char kCommandsTitle[] =
    "\xE6\xAC\x8E\xA8 \xEA\xAE\xE7\x87\xF9\xEA\xAF "
    "(\xE4\x87\xB7\xE9\xDA\xA6 ^ \x8B\xB8\xDA\x93\xE7\xAA \xE5\xD3\x95\x8C\xEA)";

const unsigned char kCommandWord[]     = "\xEA\xAE\xE7\x87\xF9";                 // கட்டளை
const unsigned char kExplanationWord[] = "\xA7\xDA\xF9\xA8\xEA\xB2";             // விளக்கம்

// வரியின் மீதியை இரு ஓரங்களுக்கும் நீட்டும்
const unsigned char kJustifyText[] =
    "\xA7\xB7\xDA\xE9\xDA\xAA \xED\xDB\xF4\xDA\x87\xE9 \xF3\x89 "
    "\xE3\xB7\xA9\xEA\xC1\x92\xA8\x8B\xB2 \xEE\xDB\xAE\x8A\xB2";
// இயல்பான இடைவெளி (^ பின் வேறு எழுத்தும் இதுவே)
const unsigned char kNormalText[] =
    "\xF3\xE9\xA6\xF0\xD9\xEB \xF3\x87\xE7\x85\xA7\xF9\xDA "
    "(^ \xF0\xDA\xAA \x86\xA7\x94 \xE5\xD3\x95\xB1\x8C\xB2 \xF3\x8C\x86\xA7)";
// வரியின் மீதியை நடுவில் அமைக்கும்
const unsigned char kCentreText[] =
    "\xA7\xB7\xDA\xE9\xDA\xAA \xED\xDB\xF4\xDA\x87\xE9 \xEE\x8A\xA7\xDA\xA6 "
    "\xE6\x87\xED\xA8\x8B\xB2";
// அடிக்கோடு இடத் தொடங்கும் அல்லது நிறுத்தும்
const unsigned char kUnderlineText[] =
    "\xE6\x82\xA8\x86\xEA\xD9\x8A \xF3\xE7\xB1 \x85\xF4\xD9\xE7\xA9\x8B\xB2 "
    "\xE6\xA6\xEC\x8C \xEE\xDA\x94\xB1\x8C\xB2";
// அலங்காரக் கரை 0-9
const unsigned char kBorderDesignText[] = "\xE6\xEC\xA9\xEA\xD9\xB7\xA8 \xEA\x87\xB7 0-9";
// அச்சு அகலம் முழுவதும்
const unsigned char kBorderWidthText[] = "\xE6\xAC\x8E \xE6\xEA\xEC\xB2 \x8F\xD3\x95\xA7\x8C\xB2";
// எழுத்துரு
const unsigned char kFontWord[] = "\xE5\xD3\x95\xB1\x8C\x89";
// அச்சின் தொடக்க எழுத்துரு
const unsigned char kFirstFontRemark[] =
    "\xE6\xAC\xE8\xDA\xAA \x85\xF4\xD9\xE7\xA8\xEA \xE5\xD3\x95\xB1\x8C\x89";
// சாய்வு எழுத்து
const unsigned char kItalicFontRemark[] = "\xE8\xD9\xB5\x97 \xE5\xD3\x95\xB1\x8C";
// முதல் இலக்கமே எழுத்துரு; அடுத்த இலக்கம் உரையாக அச்சாகும்
const unsigned char kTwoDigitsText[] =
    "\x8F\xF4\xA6 \xF3\xEC\xA8\xEA\x86\xED \xE5\xD3\x95\xB1\x8C\x89; "
    "\xE6\x8A\xB1\xF4 \xF3\xEC\xA8\xEA\xB2 \xE4\x87\xB7\xE9\xD9\xEA \xE6\xAC\xE8\xD9\x8B\xB2";

// clang-format on

const char* const kContactLines[11] = {
    "Oruvel  -  Tamil / English word processor",
    " ",
    "Oruvel is free software: you may use it, share",
    "it and change it. It is made and looked after",
    "by its contributors.",
    " ",
    "Found a problem, or is something missing?",
    "Please report it on the Oruvel project's issue tracker.",
    " ",
    "Press ESC to go to DOS prompt",
    "",
};
