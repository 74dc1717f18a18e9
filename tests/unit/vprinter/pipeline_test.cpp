// SPDX-License-Identifier: MIT
// The print engine's own output on the virtual printer: a line printed by the engine,
// interpreted and rendered at one pixel a dot (180 dpi), must show every glyph's bitmap
// exactly where the layout puts it, in both passes, with the underline, the italic overlap,
// a justified line and the page number; and the pages must break where the engine's pages end.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/options.h"
#include "core/printer.h"
#include "escp.h"
#include "layout.h"
#include "param.h"
#include "printer_stream.h"
#include "prnfont.h"
#include "prnout.h"
#include "render.h"
#include "screen_grid.h"

namespace {

using Dots = std::set<std::pair<int, int>>;  // (x, y) pixels at 180 dpi

// A glyph whose dots spell its code: a frame of its width, and the code's bits down the
// middle column, so that a glyph struck in the wrong place, or the wrong glyph, shows.
PrnCharInfo Glyph(unsigned char code, int cols) {
  unsigned char bitmap[48][50] = {};
  for (int c = 0; c < cols; ++c) bitmap[0][c] = bitmap[47][c] = 1;
  for (int r = 0; r < 48; ++r) bitmap[r][0] = bitmap[r][cols - 1] = 1;
  for (int i = 0; i < 8; ++i) bitmap[4 + 5 * i][cols / 2] = (code >> i) & 1;
  PrnCharInfo p{};
  CalPrnData(&p, bitmap);
  return p;
}

// The dots of a glyph printed with its top left corner at (x, y), in 180-dpi dots; with
// underline, rows 40 and 41 of each of its columns too.
void Expect(Dots* dots, const PrnCharInfo& glyph, int x, int y, bool underline = false) {
  unsigned char bitmap[48][50];
  PrnCharInfo one[1] = {glyph};
  RetrievePinInfo(0, one, bitmap);
  for (int c = 0; c < glyph.colcount; ++c) {
    for (int r = 0; r < 48; ++r) {
      if (bitmap[r][c] != 0 || (underline && (r == 40 || r == 41))) dots->insert({x + c, y + r});
    }
  }
}
void ExpectUnderline(Dots* dots, int x, int y, int cols) {
  for (int c = 0; c < cols; ++c) {
    dots->insert({x + c, y + 40});
    dots->insert({x + c, y + 41});
  }
}

class PipelineTest : public testing_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    platform::mutable_config().data_dir = dir_;
    platform::mutable_config().printer = "file:out.prn";
    platform::printer_reset();
    InitPrintParam();
    InitNoLines();
    DownPrint = 0;
    std::memset(Ch, 0, sizeof Ch);
    for (unsigned char c : std::string("abcdefgh0123456789")) Ch[c] = Glyph(c, 12 + c % 5);
  }
  void TearDown() override {
    platform::printer_reset();
    ScratchDirTest::TearDown();
  }
  // Prints through f, noting where in the stream the engine said a page ended, as the
  // platform's page sinks hear it.
  template <typename F>
  void Print(F f) {
    const int before = platform::printer_page_ends();
    f();
    if (platform::printer_page_ends() != before)
      page_ends_.push_back(print_testing::SinkBytes(path("out.prn")).size());
  }
  void Line(const char* text) {
    Print([text] { prn_line(U(text)); });
  }
  // Everything printed so far, through the printer, as the pages' dots at 180 dpi; pages
  // of 11 inches unless the test says otherwise.
  std::vector<Dots> Pages(int form_length_dots = 1980) {
    const auto bytes = print_testing::SinkBytes(path("out.prn"));
    std::vector<Dots> pages;
    vprinter::Interpreter printer({}, [&pages](const vprinter::Page& page) {
      const vprinter::Raster r = vprinter::RenderPage(page, {180, 0});
      Dots dots;
      for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
          if (r.ink(x, y)) dots.insert({x, y});
      pages.push_back(std::move(dots));
    });
    printer.set_form_length(2 * form_length_dots);
    std::size_t done = 0;
    for (std::size_t end : page_ends_) {
      printer.write(bytes.data() + done, end - done);
      printer.end_page();
      done = end;
    }
    printer.write(bytes.data() + done, bytes.size() - done);
    printer.finish();
    return pages;
  }
  static std::string Diff(const Dots& want, const Dots& got) {
    std::string s;
    int n = 0;
    for (const auto& d : want)
      if (!got.count(d) && n++ < 2)
        s += " missing (" + std::to_string(d.first) + "," + std::to_string(d.second) + ")";
    for (const auto& d : got)
      if (!want.count(d) && n++ < 40)
        s += " extra (" + std::to_string(d.first) + "," + std::to_string(d.second) + ")";
    return s;
  }
  static const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }
  static PrnCharInfo& G(char c) { return Ch[static_cast<unsigned char>(c)]; }

  std::vector<std::size_t> page_ends_;  // stream offsets
};

TEST_F(PipelineTest, ALinesGlyphsAreStruckWhereTheLayoutPutsThem) {
  prn_line(U("ab c"));  // the first line of its page: the top edge of 180 dots first
  const auto pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  Dots want;
  const int y = 180;
  Expect(&want, G('a'), 0, y);
  const int b = G('a').colcount + 2;
  Expect(&want, G('b'), b, y);
  Expect(&want, G('c'), b + G('b').colcount + 2 + 16, y);
  EXPECT_EQ(Diff(want, pages[0]), "");
}

TEST_F(PipelineTest, UnderliningRunsUnderGlyphsGapsAndSpaces) {
  prn_line(U("^ua b^u"));
  const auto pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  Dots want;
  const int y = 180;
  const int a = G('a').colcount;
  Expect(&want, G('a'), 0, y, true);
  ExpectUnderline(&want, a, y, 2 + 16);
  Expect(&want, G('b'), a + 18, y, true);
  ExpectUnderline(&want, a + 18 + G('b').colcount, y, 2);  // b's gap before the last ^u
  EXPECT_EQ(Diff(want, pages[0]), "");
}

TEST_F(PipelineTest, ItalicGlyphsOverlapByThreeColumns) {
  Font = PrevFont = 2;
  prn_line(U("abc"));
  const auto pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  Dots want;
  int x = 0;
  for (char c : std::string("abc")) {
    Expect(&want, G(c), x, 180);
    x += G(c).colcount + 2 - 3;
  }
  EXPECT_EQ(Diff(want, pages[0]), "");
}

TEST_F(PipelineTest, AJustifiedLineReachesThePrintWidth) {
  Param.PrnWid = 200;
  prn_line(U("^ja b c"));
  const auto pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  const int glyphs = G('a').colcount + G('b').colcount + G('c').colcount;
  const int room = 200 - (glyphs + 2 * 2);  // two gaps after a and b
  const int space = room / 2, extra = room % 2;
  Dots want;
  Expect(&want, G('a'), 0, 180);
  const int b = G('a').colcount + 2 + space + extra;
  Expect(&want, G('b'), b, 180);
  const int c = b + G('b').colcount + 2 + space;
  Expect(&want, G('c'), c, 180);
  EXPECT_EQ(c + G('c').colcount, 200) << "the last glyph ends at the print width";
  EXPECT_EQ(Diff(want, pages[0]), "");
}

TEST_F(PipelineTest, PagesBreakWhereTheEnginesPagesEndWithTheirNumbers) {
  Param.PrnLen = 72;  // two lines a page; the third ends it
  for (int i = 0; i < 5; ++i) Line("a");
  Print(EndOfPage);
  const auto pages = Pages(Param.TopEdge + Param.PrnLen + Param.BotEdge);
  ASSERT_EQ(page_ends_.size(), 2u);
  ASSERT_EQ(pages.size(), 2u) << "three lines and the number, then two lines and the number";
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    Dots want;
    const int lines = p == 0 ? 3 : 2;
    for (int i = 0; i < lines; ++i) Expect(&want, G('a'), 0, 180 + 36 * i);
    // The number: at one height on every page, a band below the page's length and half the
    // bottom edge down (TopEdge + PrnLen + 24 + BotEdge / 2), at half the width; the last,
    // short page's number stands where the full page's does.
    const int number_y = 180 + 72 + 24 + 90;
    Expect(&want, G(static_cast<char>('1' + p)), 630, number_y);
    EXPECT_EQ(Diff(want, pages[static_cast<std::size_t>(p)]), "");
  }
}

}  // namespace
