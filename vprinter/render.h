// The virtual printer's paper made visible: a sheet of struck dots rendered as round pin
// marks into a 1-bit raster, and the two writers built on it, a PDF document per printout
// (pages added one by one as the interpreter hands them out) and a PNG file per page.
//
// A dot at (x, y) is the cell of 1/360 inch whose top left corner is (x, y); its mark is a
// disc of the pin's diameter centred on the middle of that cell. The pixel that holds the
// centre is always inked, so a mark never vanishes however small it is drawn, and with
// dot_diameter 0 every dot is that one pixel: at 360 dpi the raster is then the page itself,
// at 180 dpi a dot of the 24-pin head's 180-dpi grid is its own pixel.
//
// Nothing here throws: the writers keep the first error as a message and return false from
// then on, and a writer that failed never claims success at close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "page.h"

namespace vprinter {

// A 24-pin head's pins are about 0.2 mm across (0.2 / 25.4 * 360 = 2.83 units). Taken a hair
// under the full 2.83 so that at 360 dpi a mark is the five-pixel cross (area 5 against the
// disc's 6.3 pixels) rather than the 3 x 3 square (9): pins 2 units apart down a column still
// overlap into an unbroken stroke, and dots 2 units apart across stay apart at their tips.
constexpr double kPinDiameter = 2.8;  // units of 1/360 inch, about 0.198 mm

struct RenderOptions {
  int dpi = 360;                       // pixels an inch, both ways (1 to 1440)
  double dot_diameter = kPinDiameter;  // units of 1/360 inch; 0: the centre's pixel only
};

// A 1-bit raster in cairo's CAIRO_FORMAT_A1 layout, so that cairo paints it without a copy:
// rows of `stride` bytes (a multiple of 4), pixel x of a row in byte x / 8, in the bit order
// of the machine's 32-bit words (least significant bit first on a little-endian machine).
// A set bit is ink.
struct Raster {
  int width = 0;   // pixels
  int height = 0;  // pixels
  int stride = 0;  // bytes a row
  std::vector<std::uint8_t> bits;

  bool ink(int x, int y) const;
  long inked() const;  // pixels set
};

// The raster's size for a page: the page's width and length at dpi, a part pixel rounded up
// to a whole one so that the raster covers the whole sheet.
int PixelsFor(int units, int dpi);

// Renders the page's dots as pin marks at options.dpi. A mark that runs over the sheet's
// edge is cut at the edge. An empty raster (width 0) when the options are out of range or
// the raster would be larger than cairo draws (32767 pixels a side).
Raster RenderPage(const Page& page, const RenderOptions& options);

// One PDF document, written as pages arrive. Each page has the size of its Page (1/360 inch
// = 1/5 point), and its dots are one 1-bit image at options.dpi (a stencil mask painted
// black on the white sheet, deflated), so a page of text stays small and every dot stays
// where it was struck. A blank page is a page with no image.
class PdfWriter {
 public:
  // Creates (or replaces) the file at path; ok() is false, with error() saying why, when it
  // cannot be created.
  explicit PdfWriter(const std::string& path, RenderOptions options = {});
  // Writes to a file the caller has opened for writing (one opened so that it replaces
  // nothing, say); the writer closes it. name is what messages call it.
  PdfWriter(std::FILE* file, const std::string& name, RenderOptions options = {});
  // Closes the document if close() was not called; a failure there is lost, so call close().
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // Adds a page; false once anything has failed.
  bool add_page(const Page& page);
  // Finishes the document and closes the file; false with error() when anything failed on
  // the way, the writing of the file's end and its closing included (a full disk shows here).
  // A document that was given no page gets one blank page of the default paper.
  bool close();

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  long pages() const { return pages_; }

 private:
  struct Output;  // the file, the cairo surface writing to it, the first failed write
  void open(std::FILE* file);
  void fail(const std::string& what);

  std::string name_;  // what messages call the file
  RenderOptions options_;
  std::unique_ptr<Output> out_;  // null once closed
  long pages_ = 0;
  std::string error_;  // the first failure, empty while all is well
};

// Writes page as a 1-bit greyscale PNG at options.dpi (black ink on white, libpng); false with
// *error set (the path and the reason) when it cannot.
bool WritePng(const Page& page, const std::string& path, const RenderOptions& options,
              std::string* error);

// PNG pages of a printout in a directory: DIR/PREFIX0001.png, DIR/PREFIX0002.png ... in the
// order the pages arrive. The directory must exist; the writer replaces files of those names.
class PngWriter {
 public:
  PngWriter(std::string dir, RenderOptions options = {180, kPinDiameter},
            std::string prefix = "page-");
  bool add_page(const Page& page);  // false once anything has failed
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  long pages() const { return pages_; }
  // The file the page numbered n (from 1) goes to.
  std::string path_of(long n) const;

 private:
  std::string dir_;
  RenderOptions options_;
  std::string prefix_;
  long pages_ = 0;
  std::string error_;
};

}  // namespace vprinter
