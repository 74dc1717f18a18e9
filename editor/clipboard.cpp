// SPDX-License-Identifier: MIT
#include "clipboard.h"

#include <cstdio>
#include <string>
#include <vector>

#include "clipboard_texts.h"
#include "file_texts.h"
#include "glyphtext/convert.h"
#include "lineops.h"
#include "menu_man.h"
#include "platform/pc_keys.h"
#include "platform/program.h"
#include "search.h"
#include "statusrow.h"
#include "tamil.h"
#include "typing.h"
#include "write.h"

namespace {

void ShowNotPasted(int count, char32_t first) {
  char count_line[80];
  std::snprintf(count_line, sizeof count_line, "%s%d", kNotPastedLine, count);
  char first_line[80];
  std::snprintf(first_line, sizeof first_line, "%sU+%04X", kFirstNotPastedLine,
                static_cast<unsigned>(first));
  const char* lines[] = {count_line, first_line, kPressEscLine, ""};
  PrintBox(lines);
}

}  // namespace

void CopyToClipboard() {
  std::string document;
  const std::vector<std::string> block = BlockTexts();
  if (!block.empty()) {
    for (const std::string& line : block) {
      document += line;
      document += "\r\n";
    }
  } else if (!File.IsEmptyDocument()) {
    document = L.RetBufLine();
  }
  glyphtext::ConvertOptions options;
  options.replacement = "\xEF\xBF\xBD";  // U+FFFD
  std::string text;
  std::vector<glyphtext::ConvertProblem> problems;
  glyphtext::document_to_unicode(document, options, &text, &problems);
  if (!platform::clipboard_put(text)) {
    const char* lines[] = {kCopyRefusedLine, kPressEscLine, ""};
    PrintBox(lines);
  }
}

void PasteText(const std::string& utf8) {
  if (utf8.empty()) return;
  std::string document;
  std::vector<glyphtext::ConvertProblem> problems;
  glyphtext::unicode_to_document(glyphtext::mend_utf8(utf8), {}, &document, &problems);
  int left_out = static_cast<int>(problems.size());
  char32_t first = problems.empty() ? 0 : problems.front().character;

  // The glyph codes are typed as they are: in Tamil mode each key would be composed anew.
  ResetComposition();
  const auto language = tamilon;
  tamilon = 0;
  for (std::size_t i = 0; i < document.size(); ++i) {
    const auto b = static_cast<unsigned char>(document[i]);
    int key = b;
    if (b == '\r' || b == '\n') {
      // CR LF from the conversion, or a lone CR, which is what a terminal sends for a line end.
      key = platform::kEnter;
      if (b == '\r' && i + 1 < document.size() && document[i + 1] == '\n') ++i;
    } else if ((b < 32 && b != platform::kTab) || b == 127) {
      // A control character would be an editing command (Backspace, Ctrl-Y ...), not text.
      if (left_out++ == 0) first = b;
      continue;
    }
    const bool opens_line = key == platform::kEnter || (key >= 32 && L.IsLineBufferFull());
    if (opens_line && !RoomForLines(1)) break;
    TypeKey(key);
  }
  tamilon = language;
  ResetComposition();
  DisplayLineInfo();
  if (left_out > 0) ShowNotPasted(left_out, first);
}
