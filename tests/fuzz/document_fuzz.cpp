// SPDX-License-Identifier: MIT
// Any bytes as a document file through the document reader (RetrieveToMemory). Whatever they
// are, the reader must keep its promises: at least one line and at most one more than the
// editor numbers, each line at most the editor's 77 bytes, no byte of a line made up (the
// lines hold no more than the file), and the file comes back byte for byte from its lines
// joined by CR LF exactly when the reader reports no line it could not keep as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fileutil.h"
#include "fuzz_support.h"

namespace {

constexpr int kMostLines = 32768;
constexpr std::size_t kLongestLine = 77;
std::string doc_path;  // the scratch file the bytes are written to

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& dir = fuzz::MakeScratchDir("oruvel-document-fuzz");
  doc_path = dir + "/doc";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteWhole(doc_path.c_str(), data, size);
  Document d;
  const int n = d.RetrieveToMemory(doc_path.c_str());
  fuzz::Check(n >= 1 && n <= kMostLines);
  fuzz::Check(d.IsFirstLine() == 1 && d.IsEmptyDocument() == 0);

  std::string joined;
  std::size_t text_bytes = 0;
  int lines = 0;
  for (int more = 1; more == 1 && lines <= n; more = d.MoveCursorDown()) {
    const char* line = d.RetCurLine();
    const std::size_t len = std::strlen(line);
    fuzz::Check(len <= kLongestLine);
    text_bytes += len;
    if (lines > 0) joined += "\r\n";
    joined.append(line, len);
    ++lines;
  }
  fuzz::Check(lines == n);
  fuzz::Check(text_bytes <= size);

  const int changes = d.RetReadChanges();
  fuzz::Check(changes >= 0 && changes <= n);
  if (n < kMostLines) {
    const bool same = joined.size() == size && std::memcmp(joined.data(), data, size) == 0;
    fuzz::Check(same == (changes == 0));
  }
  d.DelEntireDoc();
  return 0;
}
