// SPDX-License-Identifier: MIT
// Terminal escape sequences as PC keys.
#include "tty/tty_decode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using platform::decode_terminal_input;
using platform::end_unfinished_paste;
using platform::kMaxPasteBytes;
using platform::TerminalDecode;
using platform::TerminalKey;

TerminalKey k(unsigned char c) { return TerminalKey{c, 0, false}; }
TerminalKey x(unsigned char scan) { return TerminalKey{0, scan, true}; }
TerminalKey paste(std::string text) {
  return TerminalKey{0, 0, false, TerminalKey::Kind::paste, std::move(text)};
}
const TerminalKey shift_ins{0, 0, false, TerminalKey::Kind::clipboard_paste};

std::string show(std::string_view bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    if (c == 27)
      s += "\\e";
    else if (c < 32 || c >= 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      s += buf;
    } else
      s += static_cast<char>(c);
  }
  return s;
}

std::string show(const std::vector<TerminalKey>& keys) {
  std::string s;
  for (const TerminalKey& key : keys) {
    if (key.kind == TerminalKey::Kind::clipboard_paste) {
      s += "Shift-Ins ";
    } else if (key.kind == TerminalKey::Kind::paste) {
      // a long text by its length and its ends
      s += key.text.size() <= 64
               ? "paste\"" + show(key.text) + "\" "
               : "paste[" + std::to_string(key.text.size()) + "]\"" + show(key.text.substr(0, 8)) +
                     "..." + show(key.text.substr(key.text.size() - 8)) + "\" ";
    } else {
      s += key.extended ? "0+" + std::to_string(key.scan) + " " : std::to_string(key.first) + " ";
    }
  }
  return s;
}

struct Case {
  std::string bytes;
  std::vector<TerminalKey> keys;
};

// Whole sequences, read with no time-out: every byte is consumed.
TEST(TtyDecode, CompleteSequences) {
  // clang-format off
  const Case cases[] = {
    // ordinary keys, and the bytes terminals send for Backspace, Enter, Tab, Ctrl-letters
    {"aZ9 ~",        {k('a'), k('Z'), k('9'), k(' '), k('~')}},
    {"\x7f",         {k(8)}},
    {"\x08",         {k(8)}},
    {"\r\t",         {k(13), k(9)}},
    {"\x01\x1a\x11\x13\x1c", {k(1), k(26), k(17), k(19), k(28)}},
    {std::string(1, '\0'), {x(3)}},
    // F1-F4: xterm SS3, the VT220 numbers, the Linux console
    {"\x1bOP\x1bOQ\x1bOR\x1bOS", {x(59), x(60), x(61), x(62)}},
    {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {x(59), x(60), x(61), x(62)}},
    {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {x(59), x(60), x(61), x(62), x(63)}},
    // F5-F12
    {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {x(63), x(64), x(65), x(66), x(67), x(68), x(133), x(134)}},
    // the cursor block, normal and application mode, and the VT220 Home/End variants
    {"\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F", {x(72), x(80), x(77), x(75), x(71), x(79)}},
    {"\x1bOA\x1bOB\x1bOC\x1bOD\x1bOH\x1bOF", {x(72), x(80), x(77), x(75), x(71), x(79)}},
    {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {x(71), x(79), x(71), x(79)}},
    {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {x(82), x(83), x(73), x(81)}},
    // Alt-F4/F5/F6 as xterm sends them, and with an Esc prefix (rxvt, metaSendsEscape)
    {"\x1b[1;3S\x1b[15;3~\x1b[17;3~", {x(107), x(108), x(109)}},
    {"\x1b\x1bOS\x1b\x1b[15~\x1b\x1b[17~", {x(107), x(108), x(109)}},
    // other modifiers: Shift-F1, Ctrl-F10, Shift-F12, Ctrl-Left, Ctrl-Right, Ctrl-Home,
    // Ctrl-PgUp, Alt-Up, rxvt's Ctrl-PgDn and Shift-F1 by final byte, a modifier in SS3
    {"\x1b[1;2P\x1b[21;5~\x1b[24;2~", {x(84), x(103), x(136)}},
    {"\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[5;5~\x1b[1;3A", {x(115), x(116), x(119), x(132), x(152)}},
    {"\x1b[6^\x1b[11$\x1bO5P", {x(118), x(84), x(94)}},
    {"\x1b[Z",       {x(15)}},
    // Ins with its modifiers: Shift-Ins pastes (xterm, rxvt); Ctrl-Ins (the copy) and
    // Alt-Ins as the enhanced keyboard gives them, Meta with rxvt's Shift-Ins as Alt-Ins
    {"\x1b[2;2~\x1b[2$", {shift_ins, shift_ins}},
    {"\x1b[2;5~\x1b[2^\x1b[2~", {x(146), x(146), x(82)}},
    {"\x1b[2;3~\x1b\x1b[2$\x1b\x1b[2~", {x(162), x(162), x(162)}},
    // Alt-letters (Esc prefix), either case, and Alt with digits and punctuation
    {"\x1bq\x1bp\x1b" "a\x1bl\x1bz\x1bm", {x(16), x(25), x(30), x(38), x(44), x(50)}},
    {"\x1bQ\x1bX",   {x(16), x(45)}},
    {"\x1b" "1\x1b" "0\x1b-\x1b=", {x(120), x(129), x(130), x(131)}},
    // Esc before something that is no sequence: the Esc key, then that key
    {"\x1b\x01",     {k(27), k(1)}},
    {"\x1b\x1b" "a", {x(30)}},
    // unknown and private sequences are dropped whole, keys around them kept; so is a
    // paste's end marker with no paste
    {"a\x1b[201~b",  {k('a'), k('b')}},
    {"\x1b[I\x1b[O", {}},
    {"\x1b[?1;2c\x1b[<0;3;4M", {}},
    {"\x1b[99~\x1bOx", {}},
    // typed UTF-8 (Tamil, Latin-1, an emoji) is a paste of its text; stray bytes 128-255
    // that are no eighth-bit Alt-letter are dropped
    {"a\xe0\xae\x95\xe0\xaf\x8a" "b", {k('a'), paste("\xe0\xae\x95\xe0\xaf\x8a"), k('b')}},
    {"\xc3\xa9\xf0\x9f\x98\x80", {paste("\xc3\xa9\xf0\x9f\x98\x80")}},
    {"\x80\xbf\xff\xc0\xfe" "c", {k('c')}},
    {"\xe0\xae" "d", {k('d')}},   // a character cut short by an ASCII byte
  };
  // clang-format on
  for (const Case& c : cases) {
    const auto d = decode_terminal_input(c.bytes, false);
    EXPECT_EQ(show(d.keys), show(c.keys)) << "bytes: " << show(c.bytes);
    EXPECT_EQ(d.consumed, c.bytes.size()) << "bytes: " << show(c.bytes);
  }
}

// Characters typed through the desktop's own keyboard (Tamil, any script): each run of them,
// however many characters, is one paste of its text; keys between part the runs.
TEST(TtyDecode, TypedTextIsPasted) {
  const std::string amma = "\xe0\xae\x85\xe0\xae\xae\xe0\xaf\x8d\xe0\xae\xae\xe0\xae\xbe";
  const std::string ka = "\xe0\xae\x95";
  // clang-format off
  const Case cases[] = {
    {amma,                         {paste(amma)}},
    {amma + " " + ka,              {paste(amma), k(' '), paste(ka)}},
    {ka + "\x1b[A" + ka + "\r",    {paste(ka), x(72), paste(ka), k(13)}},
    {"\x1b[200~a\x1b[201~" + ka,   {paste("a"), paste(ka)}},
    // a character cut short by another's lead byte: the whole one alone is text
    {"\xe0\xae" + ka,              {paste(ka)}},
  };
  // clang-format on
  for (const Case& c : cases) {
    for (bool latin_alt : {false, true}) {
      const auto d = decode_terminal_input(c.bytes, false, false, 0, latin_alt);
      EXPECT_EQ(show(d.keys), show(c.keys)) << "bytes: " << show(c.bytes) << " " << latin_alt;
      EXPECT_EQ(d.consumed, c.bytes.size()) << "bytes: " << show(c.bytes);
    }
  }
}

// Alt with a letter in the three forms terminals send it: an Esc prefix, the eighth bit set
// on the letter as a lone byte, and that byte as its Latin-1 character in UTF-8 ("\xc3\xa4",
// "a" with diaeresis, for Alt-d), which is Alt only where the terminal may send Meta so.
TEST(TtyDecode, AltLetterForms) {
  struct AltCase {
    std::string bytes;
    std::vector<TerminalKey> keys;        // latin_alt
    std::vector<TerminalKey> typed_text;  // not latin_alt
  };
  // clang-format off
  const AltCase cases[] = {
    {"\x1b" "d\x1b" "D\x1bn",  {x(32), x(32), x(49)},         {x(32), x(32), x(49)}},
    // eighth bit, lone bytes: small letters, capitals (Alt with Shift), two in a row
    {"\xe4" "a\xc4\xee\xe6",   {x(32), k('a'), x(32), x(49), x(33)},
                                {x(32), k('a'), x(32), x(49), x(33)}},
    {"\xe1\xfa\xc1\xda" "b",   {x(30), x(44), x(30), x(44), k('b')},
                                {x(30), x(44), x(30), x(44), k('b')}},
    // the same in UTF-8: U+00E4, U+00EE, U+00C4, U+00E6, U+00E1, U+00FA, U+00C1, U+00DA
    {"\xc3\xa4\xc3\xae",       {x(32), x(49)},                 {paste("\xc3\xa4\xc3\xae")}},
    {"\xc3\x84" "a\xc3\xa6",    {x(32), k('a'), x(33)},         {paste("\xc3\x84"), k('a'), paste("\xc3\xa6")}},
    {"\xc3\xa1\xc3\xba\xc3\x81\xc3\x9a", {x(30), x(44), x(30), x(44)},
                                {paste("\xc3\xa1\xc3\xba\xc3\x81\xc3\x9a")}},
    // Latin-1 that is no Alt-letter (U+00E0, U+00C0, U+00FB, U+00A0) and Tamil stay text
    {"\xc3\xa0\xc3\x80\xc3\xbb\xc2\xa0", {paste("\xc3\xa0\xc3\x80\xc3\xbb\xc2\xa0")},
                                {paste("\xc3\xa0\xc3\x80\xc3\xbb\xc2\xa0")}},
    {"\xc3\xa4\xe0\xae\x95",   {x(32), paste("\xe0\xae\x95")}, {paste("\xc3\xa4\xe0\xae\x95")}},
    // bytes 128-255 that are no letter's eighth-bit form are dropped
    {"\xe0" "a\xb1\xdb",        {k('a')},                       {k('a')}},
  };
  // clang-format on
  for (const AltCase& c : cases) {
    const auto alt = decode_terminal_input(c.bytes, true, false, 0, true);
    EXPECT_EQ(show(alt.keys), show(c.keys)) << "bytes: " << show(c.bytes);
    EXPECT_EQ(alt.consumed, c.bytes.size()) << "bytes: " << show(c.bytes);
    const auto text = decode_terminal_input(c.bytes, true, false, 0, false);
    EXPECT_EQ(show(text.keys), show(c.typed_text)) << "typed text, bytes: " << show(c.bytes);
  }
  // The terminal's answer that Meta comes as an Esc prefix makes what follows it text; one
  // that it does not, Alt.
  EXPECT_EQ(
      show(decode_terminal_input("\xc3\xa4\x1b[?1036;1$y\xc3\xa4", false, false, 0, true).keys),
      show({x(32), paste("\xc3\xa4")}));
  EXPECT_EQ(
      show(decode_terminal_input("\xc3\xa4\x1b[?1036;2$y\xc3\xa4", false, false, 0, false).keys),
      show({paste("\xc3\xa4"), x(32)}));
  // A lone eighth-bit byte at the end may open a character still coming: it waits.
  EXPECT_EQ(decode_terminal_input("\xe4", false, false, 0, true).consumed, 0u);
}

// Cursor position reports (ESC [ row ; col R), awaited, late or unasked, are never keys;
// F3 with modifiers (ESC [ 1 ; m R) is a key when no report is awaited.
TEST(TtyDecode, PositionReports) {
  struct ReportCase {
    std::string bytes;
    int awaited;
    std::vector<TerminalKey> keys;
    int taken;
  };
  // clang-format off
  const ReportCase cases[] = {
    // awaited ones as the width measurement gets them (row 1), late in the typing
    {"\x1b[1;3R",              1, {},                  1},
    {"a\x1b[1;9Rb\x1b[1;2R",    5, {k('a'), k('b')},    2},
    // more than awaited: the rest of the F3 form are keys again
    {"\x1b[1;3R\x1b[1;2R",      1, {x(86)},             1},
    // no report awaited: Shift-, Ctrl-, Alt-F3 are keys; plain F3 forms always
    {"\x1b[1;2R\x1b[1;5R\x1b[1;3R", 0, {x(86), x(96), x(106)}, 0},
    {"\x1bOR\x1b[R\x1b[1R",      1, {x(61), x(61), x(61)}, 0},
    // forms no key has: dropped unasked, taken when awaited
    {"\x1b[12;40R\x1b[1;1R\x1b[1;17Rz", 0, {k('z')},    0},
    {"\x1b[30;1R\x1b[1;80R",    4, {},                  2},
  };
  // clang-format on
  for (const ReportCase& c : cases) {
    const auto d = decode_terminal_input(c.bytes, false, false, c.awaited);
    EXPECT_EQ(show(d.keys), show(c.keys)) << "bytes: " << show(c.bytes) << " awaited " << c.awaited;
    EXPECT_EQ(d.reports_taken, c.taken) << "bytes: " << show(c.bytes);
    EXPECT_EQ(d.consumed, c.bytes.size()) << "bytes: " << show(c.bytes);
  }
}

// The answer whether Meta comes as an Esc prefix (mode 1036) is no key.
TEST(TtyDecode, MetaModeAnswer) {
  const struct {
    std::string bytes;
    int mode;
    std::vector<TerminalKey> keys;
  } cases[] = {
      {"\x1b[?1036;1$y", 1, {}},
      {"\x1b[?1036;0$yq", 0, {k('q')}},
      {"q\x1b[?1036;2$y", 2, {k('q')}},
      {"\x1b[?1049;1$yq", -1, {k('q')}},  // another mode's answer tells nothing
      {"\x1b[2$", -1, {shift_ins}},       // rxvt's Shift-Ins still ends with $
  };
  for (const auto& c : cases) {
    const auto d = decode_terminal_input(c.bytes, false);
    EXPECT_EQ(d.meta_mode, c.mode) << "bytes: " << show(c.bytes);
    EXPECT_EQ(show(d.keys), show(c.keys)) << "bytes: " << show(c.bytes);
  }
}

// Cut-off input: kept for the next read, or read byte by byte once the time is up.
TEST(TtyDecode, CutOffInput) {
  struct Cut {
    std::string bytes;
    std::size_t consumed;                // without a time-out
    std::vector<TerminalKey> keys;       // without a time-out
    std::vector<TerminalKey> timed_out;  // all of it, after the time-out
  };
  // clang-format off
  const Cut cases[] = {
    {"\x1b",          0, {},       {k(27)}},
    {"a\x1b",         1, {k('a')}, {k('a'), k(27)}},
    {"\x1b[",         0, {},       {k(27), k('[')}},
    {"\x1b[1;3",      0, {},       {k(27), k('['), k('1'), k(';'), k('3')}},
    {"\x1bO",         0, {},       {k(27), k('O')}},
    {"\x1b[[",        0, {},       {k(27), k('['), k('[')}},
    {"\x1b\x1b",      0, {},       {k(27), k(27)}},
    {"\x1b\x1b[1",    0, {},       {k(27), k(27), k('['), k('1')}},
    {"b\xe0\xae",     1, {k('b')}, {k('b')}},
    {"\xf0\x9f\x98",  0, {},       {}},
  };
  // clang-format on
  for (const Cut& c : cases) {
    const auto d = decode_terminal_input(c.bytes, false);
    EXPECT_EQ(d.consumed, c.consumed) << "bytes: " << show(c.bytes);
    EXPECT_EQ(show(d.keys), show(c.keys)) << "bytes: " << show(c.bytes);
    const auto t = decode_terminal_input(c.bytes, true);
    EXPECT_EQ(t.consumed, c.bytes.size()) << "timed out, bytes: " << show(c.bytes);
    EXPECT_EQ(show(t.keys), show(c.timed_out)) << "timed out, bytes: " << show(c.bytes);
  }
}

// A sequence split across reads decodes as when it came whole.
TEST(TtyDecode, SplitAcrossReads) {
  const std::string whole = "x\x1b[15;3~y\x1bOSz\xe0\xae\x95!\x1bq";
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    std::string pending = whole.substr(0, cut);
    auto first = decode_terminal_input(pending, false);
    pending.erase(0, first.consumed);
    pending += whole.substr(cut);
    auto second = decode_terminal_input(pending, false);
    std::vector<TerminalKey> keys = first.keys;
    keys.insert(keys.end(), second.keys.begin(), second.keys.end());
    EXPECT_EQ(show(keys),
              show({k('x'), x(108), k('y'), x(62), k('z'), paste("\xe0\xae\x95"), k('!'), x(16)}))
        << "cut at " << cut;
    EXPECT_EQ(second.consumed, pending.size()) << "cut at " << cut;
  }
}

// A runaway control sequence is given up rather than held for ever.
TEST(TtyDecode, RunawaySequenceIsDropped) {
  const std::string noise = "\x1b[" + std::string(100, '1');
  const auto d = decode_terminal_input(noise, false);
  EXPECT_EQ(d.consumed, noise.size());
}

// Every byte string decodes without reading past its end (the sanitizer build checks), and
// with the time-out it is used up.
TEST(TtyDecode, AllTwoAndThreeByteStringsAreUsedUp) {
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; b += 3) {
      const std::string s = {'\x1b', static_cast<char>(a), static_cast<char>(b)};
      const auto d = decode_terminal_input(s, true);
      ASSERT_EQ(d.consumed, s.size()) << "bytes: " << show(s);
      const auto partial = decode_terminal_input(s, false);
      ASSERT_LE(partial.consumed, s.size()) << "bytes: " << show(s);
    }
}

// Bracketed pastes whole in one read: the text between the markers, untouched.
TEST(TtyDecode, Pastes) {
  // clang-format off
  const Case cases[] = {
    {"\x1b[200~hello\x1b[201~", {paste("hello")}},
    // Tamil as UTF-8, CR, LF and CR LF line ends, tabs and control bytes
    {"\x1b[200~\xe0\xae\x85\xe0\xae\xae\xe0\xaf\x8d\xe0\xae\xae\xe0\xae\xbe\r\nx\ry\n\t\x03\x7f\x1b[201~",
     {paste("\xe0\xae\x85\xe0\xae\xae\xe0\xaf\x8d\xe0\xae\xae\xe0\xae\xbe\r\nx\ry\n\t\x03\x7f")}},
    {std::string("\x1b[200~a\0b\x1b[201~", 15), {paste(std::string("a\0b", 3))}},
    // escape sequences are text: keys, Shift-Ins, a start marker, a lone Esc before the end
    {"\x1b[200~\x1b[A\x1b[2;2~\x1bOP\x1bq\x1b[200~\x1b\x1b[201~",
     {paste("\x1b[A\x1b[2;2~\x1bOP\x1bq\x1b[200~\x1b")}},
    // what looks like the end marker and is not
    {"\x1b[200~\x1b[201;5~\x1b[2010~\x1b[201\x1b[201x\x1b[1201~\x1b[201~",
     {paste("\x1b[201;5~\x1b[2010~\x1b[201\x1b[201x\x1b[1201~")}},
    // keys before and after, and two pastes in a row
    {"a\x1b[A\x1b[200~p\x1b[201~\x1b[Bb", {k('a'), x(72), paste("p"), x(80), k('b')}},
    {"\x1b[200~1\x1b[201~\x1b[200~2\x1b[201~", {paste("1"), paste("2")}},
    // an empty paste gives nothing
    {"\x1b[200~\x1b[201~",       {}},
    {"a\x1b[200~\x1b[201~b",     {k('a'), k('b')}},
  };
  // clang-format on
  for (const Case& c : cases) {
    for (bool timed_out : {false, true}) {
      const auto d = decode_terminal_input(c.bytes, timed_out);
      EXPECT_EQ(show(d.keys), show(c.keys))
          << "timed out " << timed_out << ", bytes: " << show(c.bytes);
      EXPECT_EQ(d.consumed, c.bytes.size()) << "bytes: " << show(c.bytes);
      EXPECT_FALSE(d.in_paste || d.paste_unfinished) << "bytes: " << show(c.bytes);
    }
  }
}

// A paste whose end marker has not come waits for it whole, time-out or not; the keys
// before it go out.
TEST(TtyDecode, UnfinishedPasteWaits) {
  struct Cut {
    std::string bytes;
    std::size_t consumed;
    std::vector<TerminalKey> keys;
  };
  // clang-format off
  const Cut cases[] = {
    {"\x1b[200~",                 0, {}},
    {"\x1b[200~abc",              0, {}},
    {"x\x1b[200~abc\x1b[201",     1, {k('x')}},
    {"\x1b[200~\xe0\xae\x1b[20",  0, {}},
    {"\x1b[Ay\x1b[200~\x1b[201;", 4, {x(72), k('y')}},
  };
  // clang-format on
  for (const Cut& c : cases) {
    for (bool timed_out : {false, true}) {
      const auto d = decode_terminal_input(c.bytes, timed_out);
      EXPECT_EQ(d.consumed, c.consumed)
          << "timed out " << timed_out << ", bytes: " << show(c.bytes);
      EXPECT_EQ(show(d.keys), show(c.keys))
          << "timed out " << timed_out << ", bytes: " << show(c.bytes);
      EXPECT_TRUE(d.paste_unfinished) << "bytes: " << show(c.bytes);
      EXPECT_FALSE(d.in_paste) << "bytes: " << show(c.bytes);
    }
  }
}

// Feeds bytes to the decoder in the pieces given, as the back end does: what a call leaves
// comes first in the next, with its in_paste.
std::vector<TerminalKey> decode_in_pieces(const std::vector<std::string>& pieces,
                                          TerminalDecode* last) {
  std::vector<TerminalKey> keys;
  std::string pending;
  bool in_paste = false;
  for (const std::string& piece : pieces) {
    pending += piece;
    TerminalDecode d = decode_terminal_input(pending, false, in_paste);
    pending.erase(0, d.consumed);
    in_paste = d.in_paste;
    keys.insert(keys.end(), d.keys.begin(), d.keys.end());
    *last = std::move(d);
  }
  last->consumed = pending.size();  // what is left over at the end
  return keys;
}

// A paste split across reads, at every byte and byte by byte, comes as when it came whole.
TEST(TtyDecode, PasteSplitAcrossReads) {
  const std::string whole =
      "a\x1b[200~\xe0\xae\x85\r\n\x1b[A\x1b[201x\x1b[201\x1b[201~\x1b[2;2~b\x1b[200~\x1b[201~c";
  const std::vector<TerminalKey> want = {k('a'), paste("\xe0\xae\x85\r\n\x1b[A\x1b[201x\x1b[201"),
                                         shift_ins, k('b'), k('c')};
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    TerminalDecode last;
    const auto keys = decode_in_pieces({whole.substr(0, cut), whole.substr(cut)}, &last);
    EXPECT_EQ(show(keys), show(want)) << "cut at " << cut;
    EXPECT_EQ(last.consumed, 0u) << "cut at " << cut;
  }
  std::vector<std::string> bytes;
  for (char c : whole) bytes.emplace_back(1, c);
  TerminalDecode last;
  EXPECT_EQ(show(decode_in_pieces(bytes, &last)), show(want)) << "byte by byte";
  EXPECT_EQ(last.consumed, 0u) << "byte by byte";
}

// A paste longer than the bound comes in pieces of at most the bound, never cutting a UTF-8
// character or a CR LF, nor the end marker as it arrives.
TEST(TtyDecode, PasteSizeBound) {
  const std::string start = "\x1b[200~", end = "\x1b[201~";
  const std::size_t max = kMaxPasteBytes;
  const std::string tamil_a = "\xe0\xae\x85";  // அ
  struct Bound {
    const char* what;
    std::vector<std::string> pieces;  // the reads
    std::vector<TerminalKey> keys;
    bool in_paste;  // after the last read
  };
  const std::string full(max, 'a');
  const Bound cases[] = {
      {"exactly the bound", {start + full + end}, {paste(full)}, false},
      {"one byte more", {start + full + "b" + end}, {paste(full), paste("b")}, false},
      {"twice the bound and one",
       {start + full + full + "b" + end},
       {paste(full), paste(full), paste("b")},
       false},
      {"a Tamil letter across the bound",
       {start + std::string(max - 1, 'a') + tamil_a + end},
       {paste(std::string(max - 1, 'a')), paste(tamil_a)},
       false},
      {"a Tamil letter ending at the bound",
       {start + std::string(max - 3, 'a') + tamil_a + "b" + end},
       {paste(std::string(max - 3, 'a') + tamil_a), paste("b")},
       false},
      {"CR LF across the bound",
       {start + std::string(max - 1, 'a') + "\r\n" + end},
       {paste(std::string(max - 1, 'a')), paste("\r\n")},
       false},
      {"no end yet: the bound's worth out, the rest waits",
       {start + full + "bc"},
       {paste(full)},
       true},
      {"the rest after the bound in a later read",
       {start + full + "bc", "d" + end + "e"},
       {paste(full), paste("bcd"), k('e')},
       false},
      {"a cut at the bound's end: the rest is empty",
       {start + full + "b", end},
       {paste(full), paste("b")},
       false},
      {"the end marker arriving split at the bound",
       {start + full + "\x1b[20", "1~"},
       {paste(full)},
       false},
      {"the end marker arriving split where the bound falls inside it",
       {start + std::string(max - 2, 'a') + "\x1b[20", "1~"},
       {paste(std::string(max - 2, 'a'))},
       false},
      {"the end marker arriving split after the bound",
       {start + full + "b\x1b[20", "1~"},
       {paste(full), paste("b")},
       false},
  };
  for (const Bound& c : cases) {
    TerminalDecode last;
    const auto keys = decode_in_pieces(c.pieces, &last);
    EXPECT_EQ(show(keys), show(c.keys)) << c.what;
    EXPECT_TRUE(keys == c.keys) << c.what;
    EXPECT_EQ(last.in_paste, c.in_paste) << c.what;
    EXPECT_EQ(last.paste_unfinished, c.in_paste) << c.what;
  }
}

// A paste given up on: the text so far, the paste over.
TEST(TtyDecode, UnfinishedPasteEnded) {
  struct Given {
    std::string bytes;
    bool in_paste;
    std::vector<TerminalKey> keys;
  };
  const std::string big(kMaxPasteBytes + 1, 'a');
  const Given cases[] = {
      {"\x1b[200~ab\x1b[20", false, {paste("ab\x1b[20")}},
      {"ab", true, {paste("ab")}},
      {"\x1b[200~", false, {}},
      {"", true, {}},
      {"\x1b[200~" + big, false, {paste(big.substr(1)), paste("a")}},
  };
  for (const Given& c : cases) {
    const auto d = end_unfinished_paste(c.bytes, c.in_paste);
    EXPECT_EQ(show(d.keys), show(c.keys)) << "bytes: " << show(c.bytes.substr(0, 16));
    EXPECT_TRUE(d.keys == c.keys) << "bytes: " << show(c.bytes.substr(0, 16));
    EXPECT_EQ(d.consumed, c.bytes.size()) << "bytes: " << show(c.bytes.substr(0, 16));
    EXPECT_FALSE(d.in_paste || d.paste_unfinished) << "bytes: " << show(c.bytes.substr(0, 16));
  }
}

}  // namespace
