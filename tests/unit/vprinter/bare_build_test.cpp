// SPDX-License-Identifier: MIT
// The virtual printer as the browser build has it, without zlib and libpng (the library's
// sources built again without them): PDF pages run-length encoded, Flate and PNG refused
// with a message rather than failing to link.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "render.h"
#include "scratch_dir.h"

namespace {

using vprinter::Page;

class BareBuildTest : public vprinter_testing::ScratchDirTest {};

TEST_F(BareBuildTest, PdfPagesAreRunLengthEncoded) {
  EXPECT_EQ(vprinter::DefaultPdfFilter(), vprinter::PdfFilter::kRunLength);
  Page page(3060, 3960);
  for (int x = 0; x < 3060; x += 2) page.strike(x, 100);
  {
    vprinter::PdfWriter writer(path("out.pdf"));
    EXPECT_TRUE(writer.add_page(page)) << writer.error();
    EXPECT_TRUE(writer.close()) << writer.error();
  }
  if (std::system("command -v pdfimages >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "poppler-utils are not installed";
  const std::string command = "pdfimages -list '" + path("out.pdf") + "' 2>&1";
  std::FILE* p = ::popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string list;
  char buf[512];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) list.append(buf, n);
  EXPECT_EQ(::pclose(p), 0) << list;
  // The heading, its rule, and the one image: a stencil of 1 bit a pixel at 360 dpi.
  std::istringstream lines(list);
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);
  ASSERT_TRUE(std::getline(lines, line)) << list;
  std::istringstream f(line);
  std::string on_page, num, type, width, height, color, comp, bpc, enc, interp, object, id, x_ppi;
  f >> on_page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >>
      object >> id >> x_ppi;
  EXPECT_EQ(type + " " + bpc + " " + x_ppi, "stencil 1 360") << line;
  EXPECT_FALSE(std::getline(lines, line)) << list;
}

TEST_F(BareBuildTest, FlateAndPngAreRefusedWithAMessage) {
  {
    vprinter::PdfWriter writer(path("flate.pdf"), {}, vprinter::PdfFilter::kFlate);
    EXPECT_EQ(writer.error(), "cannot write " + path("flate.pdf") +
                                  ": Flate compression is not available in this build");
    EXPECT_FALSE(writer.add_page(Page(10, 10)));
    EXPECT_FALSE(writer.close());
  }
  EXPECT_FALSE(vprinter::PngAvailable());
  vprinter::PngWriter png(dir_);
  EXPECT_FALSE(png.add_page(Page(10, 10)));
  EXPECT_EQ(png.error(), "cannot write " + path("page-0001.png") +
                             ": PNG pages are not available in this build");
  EXPECT_FALSE(std::filesystem::exists(path("page-0001.png")));
}

}  // namespace
