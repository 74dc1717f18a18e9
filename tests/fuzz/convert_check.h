// SPDX-License-Identifier: MIT
// What both directions of the document <-> Unicode conversion promise, checked on any input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "glyphtext/convert.h"
#include "glyphtext/glyphtext.h"

namespace fuzz {

// Problems are reported exactly when the conversion says it failed, each at a real position.
inline void CheckProblems(bool ok, const std::vector<glyphtext::ConvertProblem>& problems) {
  Check(ok == problems.empty());
  for (const auto& p : problems) Check(p.line >= 1 && p.column >= 1 && !p.message.empty());
}

// The documents the conversion is meant to carry over without loss: every CR followed by
// a LF and every LF after a CR (the document's lines as the document reader makes them are
// then the text's lines; a text has no way to tell a LF of a line end from one inside a
// line), and no vowel sign without its letter (its Unicode would combine with whatever
// comes before it in the text, and read back as another syllable).
inline bool MeantLossless(std::string_view doc) {
  for (std::size_t k = 0; k < doc.size(); ++k) {
    if (doc[k] == '\r' && (k + 1 == doc.size() || doc[k + 1] != '\n')) return false;
    if (doc[k] == '\n' && (k == 0 || doc[k - 1] != '\r')) return false;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(doc.data());
  for (const glyphtext::Syllable& s : glyphtext::split_tamil(bytes, static_cast<int>(doc.size())))
    if (s.orphan_sign) return false;
  return true;
}

// doc went to text without a problem: the text is UTF-8, goes back to a document without a
// problem, and that document reads as the same text (the document itself may come back
// spelled otherwise: a syllable with two spellings in glyph codes keeps its shortest).
inline void CheckDocumentText(std::string_view doc, const std::string& text, bool crlf) {
  Check(glyphtext::mend_utf8(text) == text);
  if (!MeantLossless(doc)) return;
  glyphtext::ConvertOptions options;
  options.crlf = crlf;
  std::string back;
  std::vector<glyphtext::ConvertProblem> problems;
  const bool ok = glyphtext::unicode_to_document(text, options, &back, &problems);
  CheckProblems(ok, problems);
  Check(ok);
  std::string again;
  Check(glyphtext::document_to_unicode(back, options, &again, &problems));
  Check(again == text);
}

}  // namespace fuzz
