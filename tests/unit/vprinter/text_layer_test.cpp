// SPDX-License-Identifier: MIT
// The printed lines' text in the PDF: told apart from the bytes, laid over the line's dots,
// and read back by a PDF reader (poppler's pdftotext) as the words in their order, Tamil as
// Unicode; the dots stay exactly as they are without it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "escp.h"
#include "render.h"
#include "scratch_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// n columns of all 24 pins at 180 dpi (ESC * 39).
Bytes Columns(int n) {
  Bytes b = {0x1B, '*', 39, static_cast<unsigned char>(n), 0};
  for (int i = 0; i < 3 * n; ++i) b.push_back(0xFF);
  return b;
}

// A move right by n/180 inch (ESC \ in letter quality) and a line's end (CR LF).
Bytes Move(int n) { return {0x1B, '\\', static_cast<unsigned char>(n), 0}; }
const Bytes kLineEnd = {0x0D, 0x0A};

// What the test prints: a line's text (or none), then its bytes.
struct Step {
  const char* text;  // nullptr: no text is told
  Bytes bytes;
};

std::vector<vprinter::Page> Print(const std::vector<Step>& steps, bool with_text) {
  std::vector<vprinter::Page> pages;
  vprinter::Paper paper;
  paper.left = 270;  // 3/4 inch, as the program's own printer
  vprinter::Interpreter printer(paper, [&](const vprinter::Page& p) { pages.push_back(p); });
  for (const Step& s : steps) {
    if (with_text && s.text != nullptr) printer.text_line(s.text);
    printer.write(s.bytes.data(), s.bytes.size());
  }
  printer.finish();
  return pages;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The lines: an English one, a Tamil one with blanks at its ends (a little further in), one told
// but never printed (a line the program refused), one after it with the page's number below,
// and one on the second page.
std::vector<Step> Lines() {
  return {
      {"Hello world", Cat({Columns(60), Move(20), Columns(40), kLineEnd})},
      {"  தமிழ் வணக்கம் ", Cat({Move(20), Columns(30), Move(10), Columns(50), kLineEnd})},
      {"refused", kLineEnd},
      // and a page number far below it, which is no text of that line
      {"after", Cat({Columns(10), kLineEnd, {0x1B, 'J', 200}, Move(400), Columns(8), {0x0C}})},
      {"second page", Cat({Columns(20), kLineEnd})},
  };
}

std::string Output(const std::string& command) {
  std::string out;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

struct WordBox {
  std::string word;
  double x_min, y_min, x_max, y_max;  // points from the page's top left
};

// pdftotext -bbox's words of the first page.
std::vector<WordBox> Boxes(const std::string& pdf) {
  const std::string html = Output("pdftotext -f 1 -l 1 -bbox '" + pdf + "' - 2>&1");
  const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
      "([^<]*)</word>");
  std::vector<WordBox> boxes;
  for (std::sregex_iterator i(html.begin(), html.end(), word), end; i != end; ++i)
    boxes.push_back(
        {(*i)[5], std::stod((*i)[1]), std::stod((*i)[2]), std::stod((*i)[3]), std::stod((*i)[4])});
  return boxes;
}

class TextLayerTest : public vprinter_testing::ScratchDirTest {
 protected:
  std::string Write(const std::vector<vprinter::Page>& pages) {
    const std::string pdf = path("out.pdf");
    vprinter::PdfWriter writer(pdf);
    for (const vprinter::Page& p : pages) EXPECT_TRUE(writer.add_page(p)) << writer.error();
    EXPECT_TRUE(writer.close()) << writer.error();
    return pdf;
  }
};

TEST_F(TextLayerTest, AReaderGetsTheWordsInOrderTamilAsUnicode) {
  const std::string pdf = Write(Print(Lines(), true));
  const std::string text = Output("pdftotext -enc UTF-8 '" + pdf + "' - 2>&1");
  EXPECT_EQ(Words(text), (std::vector<std::string>{"Hello", "world", "தமிழ்", "வணக்கம்", "after",
                                                   "second", "page"}))
      << text;
  EXPECT_EQ(Words(Output("pdftotext -f 2 -l 2 '" + pdf + "' - 2>&1")),
            (std::vector<std::string>{"second", "page"}))
      << "the text is on the page its line printed on";
  EXPECT_EQ(Output("qpdf --check '" + pdf + "' >/dev/null 2>&1; echo $?"), "0\n");
}

TEST_F(TextLayerTest, TheTextLiesOverItsLinesDots) {
  const std::vector<WordBox> boxes = Boxes(Write(Print(Lines(), true)));
  ASSERT_EQ(boxes.size(), 5u);
  // Points: 1/360 inch is a fifth of a point; column 0 of the head is 270 units in, a line of
  // 24 pins is 48 units high, the default line spacing 60 units.
  struct Expect {
    const char* word;
    double x_min, x_max, y_min, y_max;
  };
  // clang-format off
  const Expect expected[] = {
      // "Hello world": 60 columns, a move of 20/180 inch, 40 columns: 120 + 40 + 80 units,
      // 48 points for eleven characters
      {"Hello",   54.0,                54.0 + 48.0 * 5 / 11, 0,    9.6},
      {"world",   54.0 + 48.0 * 6 / 11, 102.0,               0,    9.6},
      // the Tamil line 40 units further in, its blanks left out: 60 + 20 + 100 units
      {"தமிழ்",   62.0,                0,                    12.0, 21.6},
      {"வணக்கம்", 0,                   98.0,                 12.0, 21.6},
      {"after",   54.0,                58.0,                 36.0, 45.6},
  };
  // clang-format on
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Expect& e = expected[i];
    SCOPED_TRACE(e.word);
    EXPECT_EQ(boxes[i].word, e.word);
    if (e.x_min > 0) {
      EXPECT_NEAR(boxes[i].x_min, e.x_min, 0.5);
    }
    if (e.x_max > 0) {
      EXPECT_NEAR(boxes[i].x_max, e.x_max, 0.5);
    }
    EXPECT_GE(boxes[i].y_min, e.y_min - 0.5) << "no higher than the line's top pin";
    EXPECT_LE(boxes[i].y_max, e.y_max + 0.5) << "no lower than its lowest pin";
    EXPECT_GT(boxes[i].y_max - boxes[i].y_min, (e.y_max - e.y_min) / 2) << "as tall as its line";
  }
}

TEST_F(TextLayerTest, TheDotsAreTheSameWithAndWithoutText) {
  const std::vector<vprinter::Page> with = Print(Lines(), true);
  const std::vector<vprinter::Page> without = Print(Lines(), false);
  ASSERT_EQ(with.size(), without.size());
  for (std::size_t p = 0; p < with.size(); ++p) {
    ASSERT_EQ(with[p].length(), without[p].length());
    for (int y = 0; y < with[p].length(); ++y)
      ASSERT_EQ(0, std::memcmp(with[p].row(y), without[p].row(y),
                               static_cast<std::size_t>(with[p].stride())))
          << "page " << p + 1 << " row " << y;
    EXPECT_TRUE(without[p].text().empty());
  }
  ASSERT_EQ(with.size(), 2u);
  EXPECT_EQ(with[0].text().size(), 3u) << "the refused line left no text";
  EXPECT_EQ(with[1].text().size(), 1u);
}

}  // namespace
