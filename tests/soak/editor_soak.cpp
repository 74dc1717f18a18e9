// SPDX-License-Identifier: MIT
// Soak test of wordproc's editor: long runs of random keys, weighted like real editing, over
// documents of many shapes, with the editor's invariants checked after every key. A run stops
// at the first broken invariant and reports its seed, the key's index, the keys before it in
// key-script syntax and the message, then shrinks the case to a short key sequence on a small
// document, so that a failure can be read and turned into a regular test at once.
//
// The keys and documents come from the mix in key_mix.h.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/machine.h"
#include "editloop.h"
#include "editor_fixture.h"
#include "key_mix.h"
#include "platform/conio.h"
#include "probes.h"
#include "screen_grid.h"
#include "tamil.h"
#include "write.h"

namespace {

using testing_support::editor_invariants;
using testing_support::start_editor;
using testing_support::type;
using Lines = std::vector<std::string>;
using namespace soak;

// --- Writing a case down ----------------------------------------------------------------

// A document as a C++ initialiser, bytes 127-255 as hex escapes, ready for a regular test.
std::string document_literal(const Lines& doc) {
  std::string out = "{";
  for (std::size_t n = 0; n < doc.size(); ++n) {
    out += n ? ", \"" : "\"";
    bool after_hex = false;
    for (char c : doc[n]) {
      const auto b = static_cast<unsigned char>(c);
      const bool hex_digit =
          (b >= '0' && b <= '9') || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F');
      if (b == '"' || b == '\\') {
        out += '\\';
        out += c;
        after_hex = false;
      } else if (b < 32 || b >= 127) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        out += hex;
        after_hex = true;
      } else {
        if (after_hex && hex_digit) out += "\" \"";  // a digit would extend the escape
        out += c;
        after_hex = false;
      }
    }
    out += '"';
  }
  return out + "}";
}

// --- Playing keys ------------------------------------------------------------------------

struct Outcome {
  bool broken = false;
  std::size_t index = 0;  // the key after which the invariant broke, 0-based
  std::string message;
};

// Feeds one key through the keyboard queue into the editing loop, as a key read would.
std::string press(MenuBar& M, const Key& k) {
  auto& q = platform::machine().keyboard.queue;
  if (k.extended) q.push_back(0);
  q.push_back(k.code);
  if (EditKey(M, getch()) != 1) return "the editing loop ended";
  if (!q.empty()) {
    q.clear();
    return "the key read further keys";
  }
  return editor_invariants();
}

// --- Known findings ----------------------------------------------------------------------

// A fault the soak finds that breaks almost every run within a few hundred keys hides
// everything after it. Until it is fixed, its shrunk case goes into EditorFindings below and
// its pattern here: the name of its test when key k would run into it in the editor's
// present state, else null. The runs then draw such a key again, and the shrinker does not
// wander into it. Every pattern goes again with its fix; none is open now.
const char* known_finding(const Key& k) {
  static_cast<void>(k);
  return nullptr;
}

// A fresh editor on doc, then keys, the invariants checked after every key. A key that runs
// into a known finding ends the replay as a pass: the shrinker must not wander into one.
Outcome play(const Lines& doc, const std::vector<Key>& keys) {
  MenuBar M = start_editor(doc);
  const std::string at_start = editor_invariants();
  if (!at_start.empty()) return {true, 0, "before any key: " + at_start};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (known_finding(keys[i])) return {};
    std::string broken = press(M, keys[i]);
    if (!broken.empty()) return {true, i, std::move(broken)};
  }
  return {};
}

// A fresh editor on doc, then count keys drawn from the profile (drawn again while one would
// run into a known finding) and played as they are drawn; the keys played go to keys.
Outcome generate_and_play(const Lines& doc, std::mt19937& rng, const Profile& profile, int count,
                          std::vector<Key>& keys) {
  MenuBar M = start_editor(doc);
  const std::string at_start = editor_invariants();
  if (!at_start.empty()) return {true, 0, "before any key: " + at_start};
  for (int i = 0; i < count; ++i) {
    Key k = draw_key(rng, profile);
    while (known_finding(k)) k = draw_key(rng, profile);  // the cursor keys always pass
    keys.push_back(k);
    std::string broken = press(M, k);
    if (!broken.empty()) return {true, keys.size() - 1, std::move(broken)};
  }
  return {};
}

// What a message says before its first quoted text, without numbers, so that a shrunk case
// is still the same kind of failure ("window row N shows '...").
std::string kind_of(const std::string& message) {
  std::string out;
  for (char c : message) {
    if (c == '\'') break;
    if (c < '0' || c > '9') out += c;
  }
  return out;
}

// Shrinks a failing case to fewer keys and a smaller document with the same kind of failure:
// delta debugging over the keys and over the document's lines, then each line's bytes,
// until nothing more can go. The work is bounded by the number of keys replayed, so a
// shrink takes the same steps on every machine.
class Shrinker {
 public:
  Shrinker(Lines doc, std::vector<Key> keys, const std::string& message)
      : doc_(std::move(doc)), keys_(std::move(keys)), kind_(kind_of(message)), message_(message) {}

  void run() {
    for (bool progress = true; progress && budget_ > 0;) {
      progress = false;
      trim();
      progress |= shrink_list(keys_, [this](const std::vector<Key>& k) { return fails(doc_, k); });
      progress |= shrink_list(doc_, [this](const Lines& d) { return fails(d, keys_); });
      for (std::size_t n = 0; n < doc_.size() && budget_ > 0; ++n) {
        std::string line = doc_[n];
        const bool shorter = shrink_list(line, [this, n](const std::string& s) {
          Lines d = doc_;
          d[n] = s;
          return fails(d, keys_);
        });
        if (shorter) doc_[n] = line;
        progress |= shorter;
      }
    }
    trim();
  }

  const Lines& doc() const { return doc_; }
  const std::vector<Key>& keys() const { return keys_; }
  const std::string& message() const { return message_; }

 private:
  // A replay costs its keys times the invariant check's walk over the document.
  void charge(const Lines& doc, const std::vector<Key>& keys) {
    budget_ -= (static_cast<long>(keys.size()) + 1) * (1 + static_cast<long>(doc.size()) / 64);
  }

  bool fails(const Lines& doc, const std::vector<Key>& keys) {
    if (budget_ <= 0) return false;
    charge(doc, keys);
    const Outcome o = play(doc, keys);
    return o.broken && kind_of(o.message) == kind_;
  }

  // Drops the keys after the one that breaks the invariant, and keeps its message.
  void trim() {
    charge(doc_, keys_);
    const Outcome o = play(doc_, keys_);
    if (!o.broken) return;
    keys_.resize(o.index + 1);
    message_ = o.message;
  }

  // Delta debugging: removes ever smaller chunks of items while the case still fails.
  template <typename List, typename Test>
  bool shrink_list(List& items, Test still_fails) {
    bool shrunk = false;
    std::size_t chunks = 2;
    while (!items.empty() && budget_ > 0) {
      const std::size_t size = (items.size() + chunks - 1) / chunks;
      bool removed = false;
      for (std::size_t start = items.size(); start > 0 && budget_ > 0;) {
        const std::size_t from = start > size ? start - size : 0;
        List candidate = items;
        candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(from),
                        candidate.begin() + static_cast<std::ptrdiff_t>(start));
        if (still_fails(candidate)) {
          items = std::move(candidate);
          removed = shrunk = true;
        }
        start = from;
      }
      if (removed) continue;
      if (size == 1) break;
      chunks = chunks * 2 < items.size() ? chunks * 2 : items.size();
    }
    return shrunk;
  }

  Lines doc_;
  std::vector<Key> keys_;
  std::string kind_;
  std::string message_;
  long budget_ = 100000;  // replayed keys at most, weighted by the document's size
};

// --- The runs ----------------------------------------------------------------------------

struct SoakRun {
  const char* name;  // also the test's name
  std::uint32_t seed;
  int lines;  // document size; 0 is an empty document
  const Profile* profile;
  int keys;
};

// clang-format off
// Document sizes around the window's 19 rows (one short, exact, one more), an empty and a
// one-line document, a hundred lines for paging, a few thousand for long walks, and the
// most lines the counters hold (few keys: every check walks the whole document).
const SoakRun kRuns[] = {
    {"EmptyDocumentTyping",     1001,     0, &kTyping,   4000},
    {"EmptyDocumentWrapping",   1002,     0, &kWrapping, 4000},
    {"OneLineEditing",          1003,     1, &kEditing,  3000},
    {"Lines18Editing",          1004,    18, &kEditing,  4000},
    {"Lines19Editing",          1005,    19, &kEditing,  4000},
    {"Lines20Typing",           1006,    20, &kTyping,   4000},
    {"Lines20Wrapping",         1007,    20, &kWrapping, 3000},
    {"Lines20Deleting",         1012,    20, &kDeleting, 3000},
    {"Lines100Editing",         1008,   100, &kEditing,  4000},
    {"Lines100Wrapping",        1009,   100, &kWrapping, 3000},
    {"Lines100Deleting",        1013,   100, &kDeleting, 3000},
    {"Lines3000Editing",        1010,  3000, &kEditing,  3000},
    {"Lines32767Typing",        1011, 32767, &kTyping,    200},
};
// clang-format on

// How gtest shows a run in its messages.
void PrintTo(const SoakRun& run, std::ostream* os) {
  *os << run.name << " (seed " << run.seed << ", " << run.lines << " lines, profile "
      << run.profile->name << ", " << run.keys << " keys)";
}

class EditorSoak : public testing_support::MachineTest,
                   public ::testing::WithParamInterface<SoakRun> {};

// One run: its document and keys from its seed, played with the invariants checked after
// every key; a broken invariant fails the test with the run, the keys before it and the case
// shrunk.
void soak(const SoakRun& run) {
  std::mt19937 rng(run.seed);
  const Lines doc = random_document(rng, run.lines);
  std::vector<Key> keys;
  const Outcome o = generate_and_play(doc, rng, *run.profile, run.keys, keys);
  if (!o.broken) return;
  const std::size_t from = o.index >= 20 ? o.index - 19 : 0;
  std::string report = std::string("run ") + run.name + " (seed " + std::to_string(run.seed) +
                       ", " + std::to_string(run.lines) + " lines, profile " + run.profile->name +
                       "): after key " + std::to_string(o.index + 1) + " of " +
                       std::to_string(run.keys) + ": " + o.message +
                       "\n  last keys: " + key_script(keys, from, o.index + 1);
  Shrinker shrink(doc, keys, o.message);
  shrink.run();
  report += "\n  shrunk to the document " + document_literal(shrink.doc()) + "\n  and the keys " +
            key_script(shrink.keys(), 0, shrink.keys().size()) +
            "\n  which give: " + shrink.message();
  ADD_FAILURE() << report;
}

TEST_P(EditorSoak, RandomKeysKeepTheInvariants) { soak(GetParam()); }

// A longer soak for a developer's machine (--gtest_also_run_disabled_tests): every run of
// the table again with twenty more seeds each.
class EditorLongSoak : public testing_support::MachineTest {};

TEST_F(EditorLongSoak, DISABLED_ManySeeds) {
  for (const SoakRun& base : kRuns) {
    for (std::uint32_t k = 1; k <= 20; ++k) {
      SoakRun run = base;
      run.seed = base.seed + 100000 * k;
      soak(run);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, EditorSoak, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<SoakRun>& p) {
                           return std::string(p.param.name);
                         });

// --- Findings ----------------------------------------------------------------------------

// The cases the soak found, shrunk by hand to the fewest keys on the smallest document, kept
// as regression tests; each comment says what broke.
class EditorFindings : public testing_support::MachineTest {};

// A line of 77 bytes (the buffer's capacity) split inside: the split's zero byte went in with
// InsertChar, which refuses once the text holds 77 bytes, so the buffer stayed whole; the
// line above kept all 77 bytes while its row was cleared from the split point, and the tail
// was there twice. Such lines come from files, and from the keyboard too: a control key is
// stored without the wrap test, as the 77th byte.
TEST_F(EditorFindings, SplittingA77ByteLine) {
  const std::string head = "abc", tail(74, 'd');
  MenuBar M = start_editor({head + tail});
  type(M, "Right Right Right Enter");
  EXPECT_EQ(testing_support::document_lines(), (Lines{head, tail}));
  EXPECT_EQ(T.RetLineNo(), 2);
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 2);

  const std::string a76(76, 'a');
  MenuBar M2 = start_editor({});
  type(M2, "F7 \"" + a76 + "\" Ctrl-A Home Right Enter");
  EXPECT_EQ(testing_support::document_lines(), (Lines{"a", a76.substr(1) + "\x01"}));
}

// The same fault through the line wrap: a key typed at the end of a 77-byte line breaks it
// at its last space, and a key typed inside it breaks it at the cursor; both kept the whole
// line above.
TEST_F(EditorFindings, WrappingA77ByteLine) {
  const std::string a70(70, 'a'), d74(74, 'd');
  struct Case {
    const char* name;
    std::string line;  // 77 bytes
    std::string keys;
    Lines after;
  };
  const Case cases[] = {
      {"at the end, breaking at the last space", a70 + " bcdefg", "F7 End \"X\"", {a70, "bcdefgX"}},
      {"inside, breaking at the cursor",
       std::string("abc") + d74,
       "F7 Right Right Right \"X\"",
       {"abc", std::string("X") + d74}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.line.size(), 77u);
    MenuBar M = start_editor({c.line});
    type(M, c.keys);
    EXPECT_EQ(testing_support::document_lines(), c.after);
    EXPECT_EQ(T.RetLineNo(), 2);
  }
}

// Ctrl-Y on the only line emptied the document but left the console cursor in its column,
// while the line buffer's cursor was at index 0: the next key created the first line at
// index 0 and was shown where the cursor stood.
TEST_F(EditorFindings, DeletingTheOnlyLine) {
  MenuBar M = start_editor({"abc"});
  type(M, "End Ctrl-Y");
  EXPECT_EQ(testing_support::document_lines(), Lines{});
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
  type(M, "F7 \"x\"");
  EXPECT_EQ(testing_support::document_lines(), Lines{"x"});
  EXPECT_EQ(wherex(), 2);
}

// The line counters are 16-bit signed, and nothing stopped a key from opening line 32,768:
// Enter (or a line wrap) in a document of 32,767 lines turned the total to -32,768, after
// which the current line's number no longer followed Down (IsLineInc refuses below a
// negative total) and paging computed from nonsense. Now the key is refused with a message
// box that Esc closes, and the key after the Esc must reach the editor. (Still open: the
// box comes twice, once from RoomForLines and once more from its caller in the editing
// loop, and the second one swallows that key.)
TEST_F(EditorFindings, OpeningALinePastTheCountersLimit) {
  struct Case {
    const char* name;
    std::string first;  // the first line; the others are "x"
    std::string before, key;
  };
  const Case cases[] = {
      {"Enter", "abc", "Right", "Enter"},
      {"a key typed into a full line", std::string(70, 'a') + " bcdef", "F7 End", "\"X\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines doc(32767, "x");
    doc[0] = c.first;
    MenuBar M = start_editor(doc);
    type(M, c.before);
    const int language = tamilon;
    type(M, c.key + " Esc F7");
    EXPECT_EQ(T.RetTotalLines(), 32767);
    EXPECT_EQ(testing_support::document_lines().size(), 32767u);
    EXPECT_NE(tamilon, language) << "the F7 after the box's Esc did not reach the editor";
    type(M, "Down");
    EXPECT_EQ(T.RetLineNo(), testing_support::current_line_number());
  }
}

// Not an invariant (the document, buffer and screen stayed in step) but lost text, met while
// shrinking the cases above: the composition remembered a consonant whose write the line
// buffer refused for want of room, and the vowel typed next rewrote the bytes before the
// cursor as if they were that consonant. Here "b" (two glyphs) does not fit after 75 bytes,
// and "e" then replaced the line's last two bytes with the syllable "be".
TEST_F(EditorFindings, AVowelAfterARefusedConsonant) {
  const std::string x75(75, 'x');
  MenuBar M = start_editor({x75});
  type(M, "End \"b\"");
  ASSERT_EQ(testing_support::document_lines(), Lines{x75});  // refused: no room
  type(M, "\"e\"");
  EXPECT_EQ(testing_support::document_lines()[0].substr(0, 75), x75);
}

}  // namespace
