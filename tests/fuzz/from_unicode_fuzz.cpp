// SPDX-License-Identifier: MIT
// Any bytes as a text for tamilconv's way to a document (unicode_to_document): malformed
// UTF-8 always fails, mended it converts with a replacement mark without a problem, problems
// are reported exactly when the conversion fails, and a document made without a problem
// reads back as a text that makes the same document again (CR LF kept, so that a lone CR
// of the text stays one).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string mended = glyphtext::mend_utf8(text);
  fuzz::Check(glyphtext::mend_utf8(mended) == mended);

  glyphtext::ConvertOptions options;
  std::string doc;
  std::vector<glyphtext::ConvertProblem> problems;
  const bool ok = glyphtext::unicode_to_document(text, options, &doc, &problems);
  fuzz::CheckProblems(ok, problems);
  if (mended != text) fuzz::Check(!ok && problems.size() == 1);

  glyphtext::ConvertOptions marked_options;
  marked_options.replacement = "?";
  std::string marked;
  std::vector<glyphtext::ConvertProblem> none;
  fuzz::Check(glyphtext::unicode_to_document(mended, marked_options, &marked, &none) &&
              none.empty());
  if (ok) fuzz::Check(marked == doc);

  if (ok) {
    options.crlf = true;
    std::string back;
    const bool back_ok = glyphtext::document_to_unicode(doc, options, &back, &problems);
    fuzz::CheckProblems(back_ok, problems);
    fuzz::Check(back_ok);
    std::string again;
    fuzz::Check(glyphtext::unicode_to_document(back, options, &again, &problems));
    fuzz::Check(again == doc);
  }
  return 0;
}
