// SPDX-License-Identifier: MIT
#include "core/keyscript.h"

#include <cctype>
#include <charconv>

#include "core/pc_keys.h"

namespace platform {

namespace {

// The keys the scripts name, their codes from the PC key table: the named bytes (Enter, Esc,
// Tab, Backspace) and the extended keys alone (the function keys and the cursor block).
bool named_key(std::string_view name, PcCode* code) {
  PcKeyId key;
  if (!pc_key_named(name, &key)) return false;
  if (key >= PcKeyId::a) return false;  // the keys that type characters: those are "text"
  *code = pc_key(key).plain;
  return true;
}

// The whole of s must be the number: "12x" fails because from_chars stops before the x, though
// *out then already holds 12. An empty s or a value too large for int fails too.
bool parse_int(std::string_view s, int base, int* out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, *out, base);
  return ec == std::errc() && p == end;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A dump name names a file inside the dump directory and nothing else.
bool good_dump_name(std::string_view n) {
  // Refusing a leading dot rules out "." and "..", and as '/' is not among the characters allowed
  // below, a name cannot lead into another directory.
  if (n.empty() || n[0] == '.') return false;
  for (char c : n)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
      return false;
  auto ends = [&](std::string_view e) {
    // The size test comes first so that the subtraction cannot wrap below zero for a short name.
    return n.size() > e.size() && n.substr(n.size() - e.size()) == e;
  };
  return ends(".txt") || ends(".bin") || ends(".png");
}

// Works in one pass: run fetches a token, and item turns it into script items, fetching further
// tokens itself for arguments. Tokens are views into the text, which must therefore outlive the
// parser.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  ScriptResult run() {
    while (next_token()) {
      // next_token returns true even for an unterminated string, so the error has to be looked at
      // apart from its result.
      if (!result_.error.empty()) break;
      if (!item()) break;
    }
    // A script is taken whole or not at all: items parsed before the error are dropped too.
    if (!result_.error.empty()) result_.items.clear();
    return std::move(result_);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::size_t line_start_ = 0;
  std::string_view tok_;  // the current token
  int tok_line_ = 0, tok_col_ = 0;
  ScriptResult result_;

  // Counts bytes from the start of the line, so a tab is one column and the first byte is column
  // 1.
  int column_at(std::size_t p) const { return static_cast<int>(p - line_start_) + 1; }

  // Reports at tok_line_ and tok_col_; a caller that wants to point elsewhere sets those first. It
  // returns false so that callers can write "return fail(...)".
  bool fail(const std::string& why) {
    result_.error = std::to_string(tok_line_) + ":" + std::to_string(tok_col_) + ": " + why;
    return false;
  }

  // Skips white space and comments; sets tok_ to the next token, or returns false at the end.
  // A string token runs from its quote to the closing quote.
  bool next_token() {
    for (;;) {
      if (pos_ >= text_.size()) return false;
      char c = text_[pos_];
      if (c == '\n') {
        ++pos_;
        ++line_;
        line_start_ = pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
    tok_line_ = line_;
    tok_col_ = column_at(pos_);
    const std::size_t start = pos_;
    if (text_[pos_] == '"') {
      ++pos_;
      while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\n') {
        // A backslash takes the next character with it, so \" does not close the string. A line
        // end is left alone, so that a string never runs on to the next line.
        if (text_[pos_] == '\\' && pos_ + 1 < text_.size() && text_[pos_ + 1] != '\n') ++pos_;
        ++pos_;
      }
      if (pos_ >= text_.size() || text_[pos_] != '"') {
        tok_ = text_.substr(start, pos_ - start);
        fail("unterminated string");
        return true;
      }
      ++pos_;
    } else {
      // A quote inside such a token has no special meaning: wait"5" is one token, and an unknown
      // one.
      while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])) &&
             text_[pos_] != '#')
        ++pos_;
    }
    tok_ = text_.substr(start, pos_ - start);
    return true;
  }

  // Uses the position of the current token, so all the keys of one string carry the place of its
  // opening quote.
  void add_key(unsigned char byte, bool extended) {
    ScriptItem it;
    it.kind = ScriptItem::Kind::key;
    it.byte = byte;
    it.extended = extended;
    it.line = tok_line_;
    it.column = tok_col_;
    result_.items.push_back(it);
  }

  // The bytes of the current string token, its escapes resolved.
  bool string_bytes(std::string* out) {
    // Cuts off both quotes. They are both there, because parsing stops at a string without its
    // closing quote.
    std::string_view body = tok_.substr(1, tok_.size() - 2);
    for (std::size_t i = 0; i < body.size(); ++i) {
      char c = body[i];
      if (c != '\\') {
        *out += c;
        continue;
      }
      // This cannot run past the end: next_token skipped the character after each backslash, so a
      // backslash is never the last one in body.
      char e = body[++i];
      switch (e) {
        case '\\':
          *out += '\\';
          break;
        case '"':
          *out += '"';
          break;
        case 'r':
          *out += '\r';
          break;
        case 'n':
          *out += '\n';
          break;
        case 't':
          *out += '\t';
          break;
        case 'e':
          *out += '\x1b';
          break;
        case 'x': {
          // A digit beyond the end of the string counts as -1, like a character that is no hex
          // digit. For \x1b, hi is 1 and lo is 11, which gives 27.
          int hi = i + 1 < body.size() ? hex_digit(body[i + 1]) : -1;
          int lo = i + 2 < body.size() ? hex_digit(body[i + 2]) : -1;
          if (hi < 0 || lo < 0) return fail("\\x needs two hex digits");
          *out += static_cast<char>(hi * 16 + lo);
          // Moves i from the x to the second digit; the loop's own step then goes past it.
          i += 2;
          break;
        }
        default:
          return fail(std::string("unknown escape \\") + e);
      }
    }
    return true;
  }

  // Gives one key item per byte, so "AB" becomes two, and a character of several UTF-8 bytes
  // becomes several.
  bool string_item() {
    std::string bytes;
    if (!string_bytes(&bytes)) return false;
    for (char c : bytes) add_key(static_cast<unsigned char>(c), false);
    return true;
  }

  // Reads the next token as an integer argument of the item `what`.
  // A missing or malformed argument is reported at the item's own position.
  bool int_arg(const ScriptItem& item, const char* what, int lo, int hi, int* out) {
    if (!next_token() || !result_.error.empty() || tok_[0] == '"' || !parse_int(tok_, 10, out)) {
      // next_token has moved the position on to the argument, so it is set back to the item here.
      tok_line_ = item.line;
      tok_col_ = item.column;
      return fail(std::string(what) + " needs a number");
    }
    // A number out of range is reported at the number itself, since the position still stands
    // there.
    if (*out < lo || *out > hi)
      return fail(std::string(what) + " wants a number from " + std::to_string(lo) + " to " +
                  std::to_string(hi));
    return true;
  }

  // The order matters: a quoted "wait" is four keys, while the bare word is an item, reached after
  // the key names have been tried.
  bool item() {
    if (tok_[0] == '"') return string_item();
    // Extended keys such as F1 are passed over here and picked up by scan_code_of just below.
    if (PcCode code; named_key(tok_, &code) && !code.extended())
      return add_key(code.ascii, false), true;
    if (int scan = scan_code_of(tok_); scan >= 0)
      return add_key(static_cast<unsigned char>(scan), true), true;
    if (PcKeyId key; tok_.size() == 6 && tok_.substr(0, 5) == "Ctrl-" &&
                     std::isalpha(static_cast<unsigned char>(tok_[5])) &&
                     pc_key_typing(tok_[5], &key)) {
      add_key(pc_key(key).ctrl.ascii, false);
      return true;
    }
    if (tok_.substr(0, 5) == "Scan-") {
      int n = 0;
      // parse_int accepts a minus sign, hence the test below 0. Scan-72 becomes an extended key
      // with byte 72.
      if (!parse_int(tok_.substr(5), 10, &n) || n < 0 || n > 255)
        return fail("Scan-N wants a scan code from 0 to 255");
      add_key(static_cast<unsigned char>(n), true);
      return true;
    }
    // The length is part of the form: 0x1b gives byte 27, but 0x1 ends up as an unknown item.
    if (tok_.size() == 4 && tok_.substr(0, 2) == "0x") {
      int n = 0;
      if (!parse_int(tok_.substr(2), 16, &n)) return fail("0xNN wants two hex digits");
      add_key(static_cast<unsigned char>(n), false);
      return true;
    }
    // The position is saved now, because reading an argument overwrites tok_ and its line and
    // column.
    ScriptItem it;
    it.line = tok_line_;
    it.column = tok_col_;
    if (tok_ == "wait") {
      it.kind = ScriptItem::Kind::wait;
      // The upper limit is 24 hours in milliseconds.
      if (!int_arg(it, "wait", 0, 86'400'000, &it.ms)) return false;
    } else if (tok_ == "dump") {
      it.kind = ScriptItem::Kind::dump;
      if (!next_token() || !result_.error.empty() || !good_dump_name(tok_))
        return fail(
            "dump needs a file name of letters, digits, '.', '_' and '-' ending in "
            ".txt, .bin or .png");
      it.name = std::string(tok_);
    } else if (tok_ == "close") {
      it.kind = ScriptItem::Kind::close;
    } else if (tok_ == "Shift-Ins") {
      it.kind = ScriptItem::Kind::clipboard_paste;
    } else if (tok_ == "paste") {
      it.kind = ScriptItem::Kind::paste;
      if (!next_token() || !result_.error.empty() || tok_[0] != '"') {
        tok_line_ = it.line;
        tok_col_ = it.column;
        return fail("paste needs a \"text\"");
      }
      if (!string_bytes(&it.name)) return false;
    } else if (tok_ == "mouse") {
      it.kind = ScriptItem::Kind::mouse;
      // The || chain reads the tokens in the order X, Y, BUTTONS and stops at the first bad one.
      if (!int_arg(it, "mouse X", 0, 639, &it.x) || !int_arg(it, "mouse Y", 0, 479, &it.y) ||
          !int_arg(it, "mouse BUTTONS", 0, 3, &it.buttons))
        return false;
    } else {
      return fail("unknown item '" + std::string(tok_) + "'");
    }
    result_.items.push_back(std::move(it));
    return true;
  }
};

}  // namespace

int scan_code_of(std::string_view name) {
  // Ordinary named keys such as Enter are not extended and so end at -1.
  if (PcCode code; named_key(name, &code) && code.extended()) return code.scan;
  if (name == "Ctrl-Ins") return ctrl_scan(PcKeyId::ins);
  // Alt with F1-F10 and with the letters (capitals).
  PcKeyId key;
  // The prefix test must stay first: substr(4) throws on a name shorter than four characters.
  if (name.substr(0, 4) == "Alt-" && pc_key_named(name.substr(4), &key) &&
      ((key >= PcKeyId::f1 && key <= PcKeyId::f10) || (key >= PcKeyId::a && key <= PcKeyId::z)))
    return alt_scan(key);
  return -1;
}

ScriptResult parse_key_script(std::string_view text) { return Parser(text).run(); }

}  // namespace platform
