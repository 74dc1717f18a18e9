// SPDX-License-Identifier: MIT
#include "texts_file.h"

#include <cstring>
#include <set>

#include "glyphtext/convert.h"
#include "glyphtext/glyphtext.h"

namespace tamiltexts {

namespace {

bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// An empty string or a leading digit is refused, so "2ab" fails and "a2b" passes. Letters beyond
// ASCII fail too.
bool is_name(std::string_view s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  for (char c : s)
    if (!is_name_char(c)) return false;
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Only spaces and tabs count as blank. The result is a view into the caller's buffer and must not
// outlive it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// The next word of *s (up to a blank), taken off it.
std::string_view take_word(std::string_view* s) {
  *s = trim(*s);
  std::size_t n = 0;
  while (n < s->size() && !is_blank((*s)[n])) ++n;
  // Blanks after the word stay in *s, and an exhausted *s gives an empty word, which callers use
  // to detect a missing field.
  const std::string_view w = s->substr(0, n);
  s->remove_prefix(n);
  return w;
}

// The cast matters where char is signed: bytes of 0x80 and up would otherwise be negative and pass
// the test.
bool is_ascii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Works in two passes: lines are first parsed into groups and items, then references are resolved
// and texts converted. Problems are appended to the caller's list, which the reader does not own,
// and reading goes on, so one run can report several.
class Reader {
 public:
  Reader(const std::string& path, std::vector<std::string>* errors)
      : path_(path), errors_(errors) {}

  void error(int line, const std::string& message) {
    errors_->push_back(path_ + ":" + std::to_string(line) + ": " + message);
  }

  // WIDTH "TEXT" GLOSS into *e; false (reported) when malformed.
  bool read_element(int line, std::string_view rest, Element* e) {
    e->line = line;
    const std::string_view width = take_word(&rest);
    // -1 stands for a width left open; convert() then skips the cell count check.
    if (width == "-") {
      // At most three digits are let through, so stoi gets a valid number from 0 to 999 and cannot
      // throw.
      e->width = -1;
    } else if (!width.empty() && width.size() <= 3 &&
               width.find_first_not_of("0123456789") == std::string_view::npos) {
      e->width = std::stoi(std::string(width));
    } else {
      error(line, "expected a width in cells or -, not \"" + std::string(width) + "\"");
      return false;
    }
    rest = trim(rest);
    if (rest.empty() || rest[0] != '"') {
      error(line, "expected the text in double quotes after the width");
      return false;
    }
    // i starts past the opening quote and ends on the closing one. For "a\"b" hi the text becomes
    // a"b and the gloss hi.
    std::size_t i = 1;
    e->unicode.clear();
    for (;; ++i) {
      if (i >= rest.size()) {
        error(line, "the text has no closing quote");
        return false;
      }
      const char c = rest[i];
      if (c == '"') break;
      if (c != '\\') {
        e->unicode += c;
        continue;
      }
      const char next = i + 1 < rest.size() ? rest[i + 1] : '\0';
      if (next == '"' || next == '\\') {
        e->unicode += next;
      } else if (next == 't') {
        e->unicode += '\t';
      } else {
        error(line, std::string("unknown escape \\") + next + " (the text takes \\\" \\\\ \\t)");
        return false;
      }
      // Steps over the escaped character, so that an escaped quote is not taken for the closing
      // one; the loop's own ++i steps over the backslash.
      ++i;
    }
    e->gloss = std::string(trim(rest.substr(i + 1)));
    return true;
  }

  // The bytes of e, checked; the name is for the messages.
  void convert(const std::string& name, Kind kind, Element* e) {
    std::vector<glyphtext::ConvertProblem> problems;
    glyphtext::ConvertOptions options;
    std::string bytes;
    // On failure e->bytes is left unset and the width and gloss checks are skipped; only the
    // conversion problems are reported, each with its column.
    if (!glyphtext::unicode_to_document(e->unicode, options, &bytes, &problems)) {
      for (const auto& p : problems)
        error(e->line,
              name + ", character " + std::to_string(p.column) + " of the text: " + p.message);
      return;
    }
    if (kind == Kind::menu) {
      // A pull-down menu's hot letter is the key that chooses the entry: the letter's own
      // glyph, past the prefix signs, which the keyboard types after it.
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '~') continue;
        // j stops at the first byte after the tilde that is no prefix sign. With tilde, sign,
        // letter at 0, 1, 2, j is 2; erasing the tilde shifts the rest down by one, so it goes
        // back in at j - 1 = 1, giving sign, tilde, letter. Without a sign the bytes stay as they
        // were.
        std::size_t j = i + 1;
        while (j < bytes.size() && is_prefix_sign(static_cast<unsigned char>(bytes[j]))) ++j;
        bytes.erase(i, 1);
        bytes.insert(j - 1, 1, '~');
        i = j - 1;
      }
    }
    e->bytes = bytes;
    // Each byte counts as one cell. The bytes are stored even when the count is wrong.
    if (e->width >= 0 && static_cast<int>(bytes.size()) != e->width) {
      error(e->line, name + " takes " + std::to_string(bytes.size()) + " cells, not the " +
                         std::to_string(e->width) + " the layout fixes");
    }
    if (e->gloss.empty() && !is_ascii(e->unicode))
      error(e->line, name + ": a Tamil text needs its meaning in English after it");
  }

  bool read(std::string_view content, TextsFile* file) {
    std::vector<std::string> pending;  // comment lines not yet placed
    int pending_line = 0;
    Entry* array = nullptr;  // the array whose elements may follow
    std::set<std::string> names;
    int line_no = 0;
    // The caller's list may already hold errors, so success is judged by growth, not by emptiness.
    const std::size_t errors_before = errors_->size();

    // Turns the pending comment into an item of its own in the latest group. The pending lines are
    // cleared even when there is no group to take them, so the error comes once.
    auto place_comment = [&]() {
      if (pending.empty()) return;
      if (file->groups.empty()) {
        error(pending_line, "a comment before the first group has no header to go to");
      } else {
        Item item;
        item.type = Item::Type::comment;
        item.comment = pending;
        file->groups.back().items.push_back(std::move(item));
      }
      pending.clear();
    };

    while (!content.empty()) {
      ++line_no;
      std::size_t end = content.find('\n');
      std::string_view line = content.substr(0, end);
      // The last line may lack a newline; end is then npos and the whole remainder is consumed,
      // which ends the loop.
      content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

      // This test comes before those for # and //, so an indented line is always read as an array
      // element, never as a comment. A line of blanks alone falls through and counts as empty.
      if (!line.empty() && is_blank(line[0]) && !trim(line).empty()) {
        if (array == nullptr) {
          error(line_no, "an indented line belongs to an array (lines or ulines) above it");
          continue;
        }
        Element e;
        if (read_element(line_no, line, &e)) array->elements.push_back(std::move(e));
        continue;
      }
      if (array != nullptr && array->elements.empty())
        error(array->line, array->name + ": an array needs at least one element");
      // Any line that is not an element closes the array, even an empty one or a # line. This also
      // drops the pointer before a later push_back can move the items it points into.
      array = nullptr;

      const std::string_view t = trim(line);
      if (t.empty()) {
        place_comment();
        continue;
      }
      // These lines are dropped, and pending comments survive them, so a # line does not part a
      // comment from its entry.
      if (t[0] == '#') continue;
      if (t.substr(0, 2) == "//") {
        std::string_view c = t.substr(2);
        if (!c.empty() && c[0] == ' ') c.remove_prefix(1);
        if (pending.empty()) pending_line = line_no;
        pending.emplace_back(c);
        continue;
      }
      if (t[0] == '[') {
        // Runs before the new group is added, so a comment directly above a header goes to the end
        // of the previous group.
        place_comment();
        const std::size_t slash = t.find('/');
        // In [ab/cd] the slash is at 3 and the size is 7, so the folder is 2 characters from 1 and
        // the name 7 - 3 - 2 = 2 from 4. A second slash fails is_name.
        if (t.back() != ']' || slash == std::string_view::npos ||
            !is_name(t.substr(1, slash - 1)) ||
            !is_name(t.substr(slash + 1, t.size() - slash - 2))) {
          error(line_no, "expected a group as [FOLDER/NAME]");
          continue;
        }
        Group g;
        g.line = line_no;
        g.folder = std::string(t.substr(1, slash - 1));
        g.name = std::string(t.substr(slash + 1, t.size() - slash - 2));
        for (const Group& other : file->groups)
          if (group_id(other) == group_id(g))
            error(line_no, "group " + group_id(g) + " is there twice");
        file->groups.push_back(std::move(g));
        continue;
      }
      if (file->groups.empty()) {
        error(line_no, "a text before the first group");
        continue;
      }
      std::string_view rest = t;
      const std::string name(take_word(&rest));
      const std::string_view kind = take_word(&rest);
      Item item;
      item.type = Item::Type::entry;
      // Comment lines with no empty line between them and the entry become its notes. The item
      // joins the group only at the end, so a malformed entry is dropped together with its notes.
      item.notes = pending;
      pending.clear();
      Entry& entry = item.entry;
      entry.line = line_no;
      entry.name = name;
      if (!is_name(name)) {
        error(line_no, "\"" + name + "\" is not a C++ name");
        continue;
      }
      if (!names.insert(name).second) error(line_no, name + " is named twice");
      if (kind == "text" || kind == "utext" || kind == "bar" || kind == "menu") {
        entry.kind = kind == "text"    ? Kind::text
                     : kind == "utext" ? Kind::utext
                     : kind == "bar"   ? Kind::bar
                                       : Kind::menu;
        Element e;
        if (!read_element(line_no, rest, &e)) continue;
        // Even a width of 0 is refused here; only - gives a negative value.
        if ((entry.kind == Kind::bar || entry.kind == Kind::menu) && e.width >= 0) {
          error(line_no, name + ": a caption has entries, not a width of its own: write -");
          continue;
        }
        entry.elements.push_back(std::move(e));
      } else if (kind == "lines" || kind == "ulines") {
        entry.kind = kind == "lines" ? Kind::lines : Kind::ulines;
        if (!trim(rest).empty()) {
          error(line_no, name + ": the elements of an array go on the indented lines below it");
          continue;
        }
      } else if (kind == "from") {
        entry.kind = Kind::from;
        entry.from_group = std::string(take_word(&rest));
        if (entry.from_group.empty() || !trim(rest).empty()) {
          error(line_no, "expected " + name + " from FOLDER/NAME");
          continue;
        }
        names.erase(name);  // the name is the other group's
      } else {
        error(line_no, "unknown kind \"" + std::string(kind) +
                           "\" (text, utext, bar, menu, lines, ulines or from)");
        continue;
      }
      file->groups.back().items.push_back(std::move(item));
      if (entry.kind == Kind::lines || entry.kind == Kind::ulines)
        array = &file->groups.back().items.back().entry;
    }
    // An array at the very end of the file has no following line to trigger the check in the loop.
    if (array != nullptr && array->elements.empty())
      error(array->line, array->name + ": an array needs at least one element");
    place_comment();
    if (file->groups.empty()) error(line_no, "no group");

    // Done after all lines are read, so a from entry may name a group further down.
    for (Group& g : file->groups) {
      for (Item& item : g.items) {
        if (item.type != Item::Type::entry) continue;
        Entry& entry = item.entry;
        if (entry.kind == Kind::from) {
          const Entry* other = find_entry(*file, entry.from_group, entry.name);
          // A from entry must lead straight to a definition; chains, and so cycles, are refused.
          if (other == nullptr || other->kind == Kind::from)
            error(entry.line, entry.from_group + " defines no " + entry.name);
          continue;
        }
        for (std::size_t i = 0; i < entry.elements.size(); ++i) {
          // Array elements are reported with their index even when there is only one, as NAME[0];
          // other entries go by the bare name.
          const std::string shown =
              entry.elements.size() == 1 && entry.kind != Kind::lines && entry.kind != Kind::ulines
                  ? entry.name
                  : entry.name + "[" + std::to_string(i) + "]";
          convert(shown, entry.kind, &entry.elements[i]);
        }
      }
    }
    return errors_->size() == errors_before;
  }

 private:
  std::string path_;
  std::vector<std::string>* errors_;
};

}  // namespace

std::string group_id(const Group& g) { return g.folder + "/" + g.name; }

// Goes on through later groups with the same id and returns the first match, or null. The pointer
// goes into file and holds only while its items are not changed.
const Entry* find_entry(const TextsFile& file, const std::string& group, const std::string& name) {
  for (const Group& g : file.groups) {
    if (group_id(g) != group) continue;
    for (const Item& item : g.items)
      if (item.type == Item::Type::entry && item.entry.name == name) return &item.entry;
  }
  return nullptr;
}

// These three Tamil vowel signs are drawn to the left of their consonant. The whole string is
// compared, so a glyph that stands for more than the sign alone does not match.
bool is_prefix_sign(unsigned char c) {
  const glyphtext::TamilGlyph& g = glyphtext::tamil_glyph(c);
  return g.kind == glyphtext::GlyphKind::vowel_sign &&
         (std::strcmp(g.utf8, "\u0BC6") == 0 || std::strcmp(g.utf8, "\u0BC7") == 0 ||
          std::strcmp(g.utf8, "\u0BC8") == 0);
}

// Earlier content of *file is discarded, while errors are added to those already there. When the
// result is false, *file may hold a partly read file.
bool read_texts_file(std::string_view content, const std::string& path, TextsFile* file,
                     std::vector<std::string>* errors) {
  *file = TextsFile{};
  return Reader(path, errors).read(content, file);
}

}  // namespace tamiltexts
