// SPDX-License-Identifier: MIT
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
//
// The files they make are written as every file of the project is (hostfile): a new file
// beside the one named, which takes its place only once it is whole, so that a failure on
// the way (a full disk) leaves the old file as it was; a symbolic link is written through
// and the old file's mode kept; anything but a regular file at the path (a device, a FIFO,
// a directory) is refused, never replaced.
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

// A 1-bit raster in the layout of a PDF image's samples and a PNG's 1-bit rows, so that both
// writers take it as it is: rows of `stride` = (width + 7) / 8 bytes, pixel x of a row in
// byte x / 8, most significant bit first, the bits past the width 0. A set bit is ink.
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
// the raster would be more than 32767 pixels a side (a sheet of 22 inches is 31680 at 1440
// dpi; past that the raster's memory, 128 MiB and up, buys no page anyone prints).
Raster RenderPage(const Page& page, const RenderOptions& options);
// The same into *into, whose memory is used again (a writer renders page after page).
void RenderPage(const Page& page, const RenderOptions& options, Raster* into);

// How the PDF's page images are compressed.
enum class PdfFilter {
  kFlate,      // /FlateDecode through zlib: the smaller files; only in a build with zlib
  kRunLength,  // /RunLengthDecode: needs no library (the browser build has no zlib), every
               // reader decodes it, and the long white runs of a 1-bit page shrink well
};
// Flate where the build has zlib, RunLength elsewhere.
PdfFilter DefaultPdfFilter();

// PDF's RunLengthDecode encoding of size bytes, its end-of-data mark (128) included: a length
// byte L of 0 to 127 and L + 1 bytes as they are, or L of 129 to 255 and one byte repeated
// 257 - L times (2 to 128).
std::vector<std::uint8_t> RunLengthEncode(const std::uint8_t* data, std::size_t size);

// One PDF 1.4 document, written as pages arrive: each page's objects go out when it is
// added, and only their byte offsets are kept, for the page tree and the cross-reference
// table written at close. Each page has the size of its Page (1/360 inch = 1/5 point), and
// its dots are one 1-bit image at options.dpi (a stencil mask painted black on the white
// sheet, compressed by the filter), so a page of text stays small and every dot stays where
// it was struck. The image is drawn at its dpi from the sheet's top left corner; where the
// sheet is not a whole number of pixels its last row and column overhang the edge by less
// than a pixel and are cut there. A blank page is a page with no image.
//
// The text of each printed line (Page::text) lies over its dots as invisible text (rendering
// mode 3), stretched across the line's inked width, so that any reader can search, select
// and copy it, Tamil included: its characters are codes of small fonts of the page's own
// (Type 3, no shapes, 255 characters each) whose ToUnicode maps give every code its Unicode.
class PdfWriter {
 public:
  // A document that is to be the file at path (made, or put in the old file's place at
  // close() when whole); ok() is false, with error() saying why, when the new file cannot be
  // made ("cannot create PATH: why") or the path is refused ("PATH: not a regular file; not
  // replaced"). Flate asked of a build without zlib fails the same way.
  explicit PdfWriter(const std::string& path, RenderOptions options = {},
                     PdfFilter filter = DefaultPdfFilter());
  // Writes to a stream the caller has opened for writing (standard output, say); the writer
  // closes it. name is what messages call it.
  PdfWriter(std::FILE* file, const std::string& name, RenderOptions options = {},
            PdfFilter filter = DefaultPdfFilter());
  // A document neither closed nor discarded is discarded.
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // Adds a page; false once anything has failed.
  bool add_page(const Page& page);
  // Finishes the document and closes the file; false with error() when anything failed on
  // the way, the writing of the file's end and its closing included (a full disk shows here).
  // A document that was given no page gets one blank page of the default paper. Only then,
  // and only when all went well, does a document for a path take the old file's place.
  bool close();
  // Drops the document, for a printout that failed elsewhere (its input could not be read):
  // a file at the path stays as it was; a stream given is closed as it is.
  void discard();

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  long pages() const { return pages_; }

 private:
  struct Output;  // the file, the bytes written so far, the objects' offsets
  void open(std::FILE* file);
  void fail(const std::string& what);
  bool write_page(const Page& page);
  // The page's text lines as invisible text over their dots, its fonts' objects written and
  // named in *fonts (the entries of the page's /Font dictionary).
  std::string text_layer(const Page& page, std::string* fonts);

  std::string name_;  // what messages call the file
  RenderOptions options_;
  PdfFilter filter_;
  std::unique_ptr<Output> out_;  // null once closed
  long pages_ = 0;
  std::string error_;  // the first failure, empty while all is well
};

// Whether the build writes PNG pages (it does where it has libpng; the browser build has not).
bool PngAvailable();

// Writes page as a 1-bit greyscale PNG at options.dpi (black ink on white, libpng) to path,
// in its place only when whole; false with *error set (the path and the reason) when it
// cannot, a build without libpng always ("PNG pages are not available in this build").
bool WritePng(const Page& page, const std::string& path, const RenderOptions& options,
              std::string* error);

// PNG pages of a printout in a directory: DIR/PREFIX0001.png, DIR/PREFIX0002.png ... in the
// order the pages arrive. The directory must exist; the writer replaces files of those names
// (each as WritePng does).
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
