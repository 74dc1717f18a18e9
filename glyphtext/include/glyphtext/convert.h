// SPDX-License-Identifier: MIT
// Documents (glyph codes, CR LF lines) to UTF-8 text and back, with the tables of
// glyphtext.h. Nothing is dropped silently: what has no counterpart is either reported with
// its position or, when the caller gives a replacement, written as that visible mark.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glyphtext {

// Where and why a conversion could not carry something over. line and column are 1-based;
// a document's column counts bytes (screen cells) and its lines end at CR, a text's column
// counts characters and its lines end at LF.
struct ConvertProblem {
  int line;
  int column;
  std::string message;
  char32_t character = 0;  // to a document: the character without a glyph code; else 0
};

struct ConvertOptions {
  bool crlf = false;        // to Unicode: keep the document's CR LF instead of LF
  std::string replacement;  // written for what has no counterpart; empty: report it
};

// Document bytes to UTF-8. Glyph codes become their syllables in Unicode's logical order,
// ASCII (and with it the embedded print commands) passes unchanged, CR LF becomes LF unless
// options.crlf. A code with no Unicode (a lone part of a two-cell letter, a code the Tamil
// font keeps) is a problem. Returns true when there was none; *out holds the text either way.
bool document_to_unicode(std::string_view document, const ConvertOptions& options, std::string* out,
                         std::vector<ConvertProblem>* problems);

// UTF-8 to document bytes, longest match first against the syllables (so a two-cell letter
// gets both its cells), LF and CR LF to CR LF. Decomposed Tamil vowels (ெ + ா ...) are read
// as their composed forms first, so any normalisation of the same text gives the same bytes.
// A character without a glyph code is a problem; malformed UTF-8 (an invalid byte, an
// overlong form, a surrogate, a sequence cut short, a code point above U+10FFFF) stops the
// conversion with one problem. Returns true when there was no problem.
bool unicode_to_document(std::string_view text, const ConvertOptions& options, std::string* out,
                         std::vector<ConvertProblem>* problems);

// text with each byte of malformed UTF-8 (what unicode_to_document stops at) written as
// U+FFFD, so that text from outside, a paste, can be taken as far as it is readable and
// what was not is still seen.
std::string mend_utf8(std::string_view text);

}  // namespace glyphtext
