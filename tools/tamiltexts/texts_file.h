// SPDX-License-Identifier: MIT
// The programs' texts file (data/tamil-texts.txt, whose header lines say its format) read and
// turned into glyph-code bytes with glyphtext's converter, every text checked on the way: the
// generator writes the byte tables from it, and the tests read the file with it to check the
// tables against the Unicode.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamiltexts {

// What a text is declared as in C++.
enum class Kind {
  text,    // const char NAME[]
  utext,   // const unsigned char NAME[]
  bar,     // const unsigned char NAME[] of a menu bar: '|' between entries, '~' before the
           // hot letter, which is the first glyph of the letter after it
  menu,    // const unsigned char NAME[] of a pull-down menu: the same, but the hot letter is
           // the letter's first glyph that is not a prefix sign
  lines,   // const char* const NAME[N]
  ulines,  // const unsigned char* const NAME[N]
  from,    // declared again, defined with another group
};

// One string: a text, or one element of an array.
struct Element {
  int line = 0;         // of the texts file, 1-based
  int width = -1;       // the cells the layout fixes; -1: not fixed
  std::string unicode;  // UTF-8, escapes resolved
  std::string gloss;    // what it says in English; may be empty for English
  std::string bytes;    // the glyph codes, one a cell
};

struct Entry {
  int line = 0;
  std::string name;
  Kind kind = Kind::text;
  std::vector<Element> elements;  // one for text, utext, bar, menu; none for from
  std::string from_group;         // for from: FOLDER/NAME of the group that defines it
};

// An item of a group, in the file's order.
struct Item {
  enum class Type { comment, entry } type = Type::comment;
  std::vector<std::string> comment;  // comment: its lines, without "// "
  Entry entry;                       // entry: the text or array, with its comment
  std::vector<std::string> notes;    // entry: the comment lines just before it
};

struct Group {
  int line = 0;
  std::string folder;  // the library's folder: editor, menus, print
  std::string name;    // the header's and source's name without extension
  std::vector<Item> items;
};

struct TextsFile {
  std::vector<Group> groups;
};

// Reads the texts file's content; path is used in the messages. Every fault is reported as
// "path:line: message" in *errors: a malformed line, a name given twice, a text with a
// character that has no glyph code, a width other than the bytes, a Tamil text without its
// meaning, a from that names no text. Returns true when there was none; the entries of
// *file are complete only then.
bool read_texts_file(std::string_view content, const std::string& path, TextsFile* file,
                     std::vector<std::string>* errors);

// The name of the group as the file writes it: FOLDER/NAME.
std::string group_id(const Group& g);

// The entry that defines NAME in group FOLDER/NAME, or null.
const Entry* find_entry(const TextsFile& file, const std::string& group, const std::string& name);

// The codes 128-255 that stand in the cell before the consonant they belong to (the signs
// ெ ே ை), from glyphtext's table.
bool is_prefix_sign(unsigned char c);

}  // namespace tamiltexts
