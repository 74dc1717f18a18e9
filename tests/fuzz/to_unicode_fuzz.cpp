// SPDX-License-Identifier: MIT
// Any bytes as a document for tamilconv's way to Unicode (document_to_unicode), with and
// without CR LF kept and with and without a replacement mark: the text is UTF-8 whatever the
// bytes, problems are reported exactly when the conversion fails, a replacement mark takes
// every problem's place, and a document with regular line ends that converts without a
// problem comes back from its text as the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view doc(reinterpret_cast<const char*>(data), size);
  for (const bool crlf : {false, true}) {
    glyphtext::ConvertOptions options;
    options.crlf = crlf;
    std::string text;
    std::vector<glyphtext::ConvertProblem> problems;
    const bool ok = glyphtext::document_to_unicode(doc, options, &text, &problems);
    fuzz::CheckProblems(ok, problems);
    if (ok) fuzz::CheckDocumentText(doc, text, crlf);

    options.replacement = "\xE2\x80\xBB";  // the reference mark
    std::string marked;
    std::vector<glyphtext::ConvertProblem> none;
    fuzz::Check(glyphtext::document_to_unicode(doc, options, &marked, &none) && none.empty());
    fuzz::Check(glyphtext::mend_utf8(marked) == marked);
    if (ok) fuzz::Check(marked == text);
  }
  return 0;
}
