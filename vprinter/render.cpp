// SPDX-License-Identifier: MIT
#include "render.h"

#include "hostfile/hostfile.h"

#if VPRINTER_HAVE_PNG
#include <png.h>
#endif
#if VPRINTER_HAVE_ZLIB
#include <zlib.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace vprinter {

namespace {

constexpr int kMaxDpi = 1440;
constexpr double kMaxDotDiameter = 36.0;  // a tenth of an inch: far past any pin
constexpr int kMaxSide = 32767;           // pixels: see RenderPage

// Bit of pixel x within its byte: most significant first, as PDF and PNG take their samples.
constexpr std::uint8_t BitOf(int x) { return static_cast<std::uint8_t>(0x80u >> (x & 7)); }

bool OptionsInRange(const RenderOptions& o) {
  return o.dpi >= 1 && o.dpi <= kMaxDpi && std::isfinite(o.dot_diameter) && o.dot_diameter >= 0 &&
         o.dot_diameter <= kMaxDotDiameter;
}

// The rows of a mark around a centre cy (pixels), each with the half width of the disc on
// that row (pixel centres at most that far across from the mark's centre are inked).
struct MarkRow {
  int y;
  double half;
};

void MarkRows(double cy, double radius, int height, std::vector<MarkRow>* rows) {
  rows->clear();
  const int first = static_cast<int>(std::ceil(cy - radius - 0.5));
  const int last = static_cast<int>(std::floor(cy + radius - 0.5));
  for (int j = first < 0 ? 0 : first; j <= last && j < height; ++j) {
    const double d = j + 0.5 - cy;
    const double h2 = radius * radius - d * d;
    if (h2 >= 0) rows->push_back({j, std::sqrt(h2)});
  }
}

void SetSpan(Raster* r, int y, int x0, int x1) {
  if (x0 < 0) x0 = 0;
  if (x1 >= r->width) x1 = r->width - 1;
  if (x0 > x1) return;
  std::uint8_t* row =
      r->bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(r->stride);
  // Whole bytes at once: the first byte from x0's bit on, the last up to x1's.
  const int first = x0 >> 3;
  const int last = x1 >> 3;
  const auto head = static_cast<std::uint8_t>(0xFFu >> (x0 & 7));
  const auto tail = static_cast<std::uint8_t>(0xFFu << (7 - (x1 & 7)));
  if (first == last) {
    row[first] = static_cast<std::uint8_t>(row[first] | (head & tail));
    return;
  }
  row[first] = static_cast<std::uint8_t>(row[first] | head);
  for (int b = first + 1; b < last; ++b) row[b] = 0xFF;
  row[last] = static_cast<std::uint8_t>(row[last] | tail);
}

// Every dot of src (a page row) shifted by d pixels (-7 to 7, right for more than 0) inked
// in dst (a raster row of the same stride); what would land off the row is dropped.
void OrShifted(std::uint8_t* dst, const std::uint8_t* src, int stride, int width, int d) {
  const auto n = static_cast<std::size_t>(stride);
  if (d == 0) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<std::uint8_t>(dst[i] | src[i]);
  } else if (d > 0) {
    unsigned carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
      dst[i] = static_cast<std::uint8_t>(dst[i] | (src[i] >> d) | carry);
      carry = (static_cast<unsigned>(src[i]) << (8 - d)) & 0xFFu;
    }
  } else {
    const int e = -d;
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned next = i + 1 < n ? src[i + 1] : 0u;
      dst[i] = static_cast<std::uint8_t>(dst[i] | ((static_cast<unsigned>(src[i]) << e) & 0xFFu) |
                                         (next >> (8 - e)));
    }
  }
  if (width % 8 != 0)  // the bits past the width stay 0
    dst[n - 1] = static_cast<std::uint8_t>(dst[n - 1] & (0xFFu << (8 - width % 8)));
}

// Whether a page row has no dot: most rows of a page of text have none, so eight bytes are
// looked at a time.
bool BlankRow(const std::uint8_t* dots, int stride) {
  const auto n = static_cast<std::size_t>(stride);
  std::size_t b = 0;
  for (; b + 8 <= n; b += 8) {
    std::uint64_t word;
    std::memcpy(&word, dots + b, sizeof word);
    if (word != 0) return false;
  }
  for (; b < n; ++b)
    if (dots[b] != 0) return false;
  return true;
}

// Where a mark's rows reach across, for every dot position x of a page row: the mark's span
// on each of its rows depends only on x and the rows' half widths, which all rows whose
// centres fall alike share (at 360 dpi, every row of the page). Worked out once for such
// rows, by the very formulas a dot's mark is drawn with.
struct MarkSpans {
  std::vector<double> halves;  // of the rows the table is for; empty: no table yet
  std::vector<int> centre;     // x's centre column
  std::vector<int> spans;      // x's first and last column on each row, row after row
  // Whether the table is the same for every x but for x itself (the raster is the page, a
  // pixel a unit): the marks of a whole page row are then its dots shifted by each offset.
  bool uniform = false;

  void Make(const std::vector<MarkRow>& rows, int page_width, double scale, int width) {
    halves.clear();
    for (const MarkRow& m : rows) halves.push_back(m.half);
    const std::size_t n = rows.size();
    centre.resize(static_cast<std::size_t>(page_width));
    spans.resize(static_cast<std::size_t>(page_width) * n * 2);
    for (int x = 0; x < page_width; ++x) {
      const double cx = (x + 0.5) * scale;
      const auto ux = static_cast<std::size_t>(x);
      centre[ux] = static_cast<int>(cx) < width ? static_cast<int>(cx) : width - 1;
      for (std::size_t k = 0; k < n; ++k) {
        spans[(ux * n + k) * 2] = static_cast<int>(std::ceil(cx - halves[k] - 0.5));
        spans[(ux * n + k) * 2 + 1] = static_cast<int>(std::floor(cx + halves[k] - 0.5));
      }
    }
    uniform = width == page_width;
    for (int x = 0; x < page_width && uniform; ++x) {
      const auto ux = static_cast<std::size_t>(x);
      uniform = centre[ux] == x;
      for (std::size_t k = 0; k < n && uniform; ++k)
        uniform = spans[(ux * n + k) * 2] - x == spans[k * 2] &&
                  spans[(ux * n + k) * 2 + 1] - x == spans[k * 2 + 1] && spans[k * 2] >= -7 &&
                  spans[k * 2 + 1] <= 7;
    }
  }
  bool Fits(const std::vector<MarkRow>& rows) const {
    if (centre.empty() || rows.size() != halves.size()) return false;
    for (std::size_t k = 0; k < rows.size(); ++k)
      if (rows[k].half != halves[k]) return false;
    return true;
  }
};

std::string Reason(int error_number) {
  return std::strerror(error_number != 0 ? error_number : EIO);
}

// A file written through stdio: the first failed write is kept, and every write after it
// does nothing, so that the writer stops and the caller hears why. The bytes written are
// counted, since a PDF's cross-reference table gives each object's offset in the file (and
// counting, unlike ftell, works on a pipe too).
struct FileSink {
  std::FILE* file = nullptr;
  bool replacement =
      false;            // a new file to take a path's place whole (hostfile), or a stream given
  int write_error = 0;  // errno of the first failed write
  long long written = 0;
};

// Opens the new file that is to take the place of the file at path, as every file is
// written (hostfile: a new file beside it, put in place only when whole; a link written
// through, the mode kept; nothing but a regular file replaced); false with *error set
// ("cannot create PATH: why", or "PATH: " and why a path is refused) when it cannot.
bool OpenReplacement(const std::string& path, FileSink* sink, std::string* error) {
  errno = 0;
  sink->file = hostfile::fopen_replacement(path);
  sink->replacement = sink->file != nullptr;
  if (sink->file != nullptr) return true;
  const int e = errno;
  const std::string refused = hostfile::refusal_words(e);
  *error = refused.empty() ? "cannot create " + path + ": " + Reason(e) : path + ": " + refused;
  return false;
}

bool WriteToSink(FileSink* sink, const void* data, std::size_t length) {
  if (sink->write_error != 0) return false;
  errno = 0;
  if (length > 0 && std::fwrite(data, 1, length, sink->file) != length) {
    sink->write_error = errno != 0 ? errno : EIO;
    return false;
  }
  sink->written += static_cast<long long>(length);
  return true;
}

// Ends the sink's file. A replacement takes the old file's place only when keep and every
// byte went out, and is dropped otherwise, the old file staying as it was; a stream given is
// closed. The error of the first failed write or of the end (the buffered end of the file
// reaching a full disk), 0 when all went out.
int CloseSink(FileSink* sink, bool keep) {
  std::FILE* file = sink->file;
  if (file == nullptr) return sink->write_error;
  sink->file = nullptr;
  if (sink->replacement) {
    if (!keep || sink->write_error != 0) {
      hostfile::discard_replacement(file);
      return sink->write_error;
    }
    errno = 0;
    if (hostfile::commit_replacement(file) != 0) return errno != 0 ? errno : EIO;
    return 0;
  }
  errno = 0;
  const bool flushed = std::fflush(file) == 0;
  const int flush_error = errno;
  const bool closed = std::fclose(file) == 0;
  const int close_error = errno;
  if (sink->write_error != 0) return sink->write_error;
  if (!flushed) return flush_error != 0 ? flush_error : EIO;
  if (!closed) return close_error != 0 ? close_error : EIO;
  return 0;
}

std::string TooLarge(const Page& page, const RenderOptions& o) {
  return "a page of " + std::to_string(page.width()) + " x " + std::to_string(page.length()) +
         " units cannot be drawn at " + std::to_string(o.dpi) + " dpi with marks of " +
         std::to_string(o.dot_diameter) + " units";
}

}  // namespace

bool Raster::ink(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  return (bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
               static_cast<std::size_t>(x >> 3)] &
          BitOf(x)) != 0;
}

long Raster::inked() const {
  long n = 0;
  const int full = width / 8;  // bytes wholly inside a row; a last part byte bit by bit
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row =
        bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
    for (int b = 0; b < full; ++b) n += std::popcount(row[b]);
    for (int x = full * 8; x < width; ++x) n += (row[x >> 3] & BitOf(x)) != 0;
  }
  return n;
}

int PixelsFor(int units, int dpi) {
  if (units <= 0 || dpi <= 0) return 0;
  const long long px = (static_cast<long long>(units) * dpi + kUnitsPerInch - 1) / kUnitsPerInch;
  return px > kMaxSide ? kMaxSide + 1 : static_cast<int>(px);
}

Raster RenderPage(const Page& page, const RenderOptions& options) {
  Raster r;
  RenderPage(page, options, &r);
  return r;
}

void RenderPage(const Page& page, const RenderOptions& options, Raster* into) {
  Raster& r = *into;
  r.width = r.height = r.stride = 0;
  if (!OptionsInRange(options)) return;
  const int width = PixelsFor(page.width(), options.dpi);
  const int height = PixelsFor(page.length(), options.dpi);
  if (width > kMaxSide || height > kMaxSide) return;
  r.width = width;
  r.height = height;
  r.stride = (width + 7) / 8;
  r.bits.assign(static_cast<std::size_t>(r.stride) * static_cast<std::size_t>(height), 0);

  const double scale = static_cast<double>(options.dpi) / kUnitsPerInch;  // pixels a unit
  const double radius = options.dot_diameter * scale / 2;
  std::vector<MarkRow> rows;
  MarkSpans table;
  for (int y = 0; y < page.length(); ++y) {
    const std::uint8_t* dots = page.row(y);
    if (BlankRow(dots, page.stride())) continue;
    // Every dot of this row has its centre on the same pixel row; the rows its mark covers
    // and their widths are worked out once for them all.
    const double cy = (y + 0.5) * scale;
    const int centre_row = static_cast<int>(cy) < height ? static_cast<int>(cy) : height - 1;
    MarkRows(cy, radius, height, &rows);
    if (!table.Fits(rows)) table.Make(rows, page.width(), scale, width);
    const std::size_t n = rows.size();
    if (table.uniform) {
      auto row_of = [&r](int j) {
        return r.bits.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(r.stride);
      };
      OrShifted(row_of(centre_row), dots, r.stride, width, 0);
      for (std::size_t k = 0; k < n; ++k)
        for (int d = table.spans[2 * k]; d <= table.spans[2 * k + 1]; ++d)
          OrShifted(row_of(rows[k].y), dots, r.stride, width, d);
      continue;
    }
    for (int b = 0; b < page.stride(); ++b) {
      unsigned byte = dots[b];
      while (byte != 0) {
        // Page rows are most significant bit first: the leading zeros count from x = 8 * b.
        const int bit = std::countl_zero(static_cast<std::uint8_t>(byte));
        byte &= ~(0x80u >> bit);
        const auto x = static_cast<std::size_t>(b * 8 + bit);
        SetSpan(&r, centre_row, table.centre[x], table.centre[x]);
        const int* span = table.spans.data() + x * n * 2;
        for (std::size_t k = 0; k < n; ++k) SetSpan(&r, rows[k].y, span[2 * k], span[2 * k + 1]);
      }
    }
  }
}

// ---- PDF

std::vector<std::uint8_t> RunLengthEncode(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> out;
  out.reserve(size / 64 + 8);
  std::size_t literal = 0;  // where the pending literal bytes start (none when it is i)
  std::size_t i = 0;
  // Pending literal bytes [literal, end) go out in pieces of at most 128.
  auto flush_literal = [&](std::size_t end) {
    while (literal < end) {
      const std::size_t n = end - literal < 128 ? end - literal : 128;
      out.push_back(static_cast<std::uint8_t>(n - 1));
      out.insert(out.end(), data + literal, data + literal + n);
      literal += n;
    }
  };
  while (i < size) {
    std::size_t run = 1;
    while (i + run < size && run < 128 && data[i + run] == data[i]) ++run;
    // A run of 2 costs as much as its two bytes among literals, and amid literals it would
    // cost a third byte for the literal that resumes after it: it stays literal there.
    if (run >= 3 || (run == 2 && literal == i)) {
      flush_literal(i);
      out.push_back(static_cast<std::uint8_t>(257 - run));
      out.push_back(data[i]);
      i += run;
      literal = i;
    } else {
      i += run;
    }
  }
  flush_literal(size);
  out.push_back(128);
  return out;
}

PdfFilter DefaultPdfFilter() {
#if VPRINTER_HAVE_ZLIB
  return PdfFilter::kFlate;
#else
  return PdfFilter::kRunLength;
#endif
}

namespace {

// Objects whose numbers are known before any page: the catalog, the page tree it points to
// (written last, once its kids are known) and the document's information.
constexpr long kCatalog = 1;
constexpr long kPageTree = 2;
constexpr long kInfo = 3;

// n / d (d > 0) as a PDF number: rounded to 6 places, no trailing zeros, never an exponent or
// the locale's decimal comma.
std::string Number(long long n, long long d) {
  const bool negative = n < 0;
  const long long millionths = ((negative ? -n : n) * 1000000 + d / 2) / d;
  // (built up: a literal + std::string trips GCC 12's -Wrestrict at -O3)
  std::string s;
  if (negative && millionths != 0) s += '-';
  s += std::to_string(millionths / 1000000);
  if (long long frac = millionths % 1000000; frac != 0) {
    std::string digits = std::to_string(frac + 1000000).substr(1);
    while (digits.back() == '0') digits.pop_back();
    s += "." + digits;
  }
  return s;
}

std::string Ref(long object) { return std::to_string(object) + " 0 R"; }

#if VPRINTER_HAVE_ZLIB
// A page's samples deflated into *out (its memory used again), *size bytes of it. The fastest
// level: a page of 1-bit text is long runs that every level finds, and the slower levels
// took most of a printout's time for a fifth less file (0.9 s against 0.15 s for 100 pages).
bool Deflate(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>* out, uLongf* size) {
  *size = compressBound(static_cast<uLong>(in.size()));
  if (out->size() < *size) out->resize(*size);
  return compress2(out->data(), size, in.data(), static_cast<uLong>(in.size()), Z_BEST_SPEED) ==
         Z_OK;
}
#endif

// A content stream deflated into *out; false where the build has no zlib.
bool DeflateText(const std::string& text, std::vector<std::uint8_t>* out) {
#if VPRINTER_HAVE_ZLIB
  uLongf size = 0;
  if (!Deflate(std::vector<std::uint8_t>(text.begin(), text.end()), out, &size)) return false;
  out->resize(size);
  return true;
#else
  (void)text;
  (void)out;
  return false;
#endif
}

}  // namespace

struct PdfWriter::Output {
  FileSink sink;
  std::vector<long long> offsets;     // each object's byte offset, by number from 1; 0: not yet
  std::vector<long> kids;             // the page objects in order
  long glyph_proc = 0;                // the shapeless glyph all text-layer fonts share; 0: none yet
  long font_descriptor = 0;           // and their metrics
  Raster raster;                      // the page being written, its memory kept for the next
  std::vector<std::uint8_t> samples;  // its compressed samples, likewise

  long reserve() {
    offsets.push_back(0);
    return static_cast<long>(offsets.size());
  }
  void put(std::string_view text) { WriteToSink(&sink, text.data(), text.size()); }
  void begin(long object) {
    offsets[static_cast<std::size_t>(object - 1)] = sink.written;
    put(std::to_string(object) + " 0 obj\n");
  }
  void object(long object, const std::string& body) {
    begin(object);
    put(body);
    put("\nendobj\n");
  }
  void stream(long object, const std::string& dictionary, const std::uint8_t* data,
              std::size_t size) {
    begin(object);
    put("<< " + dictionary + " /Length " + std::to_string(size) + " >>\nstream\n");
    WriteToSink(&sink, data, size);
    put("\nendstream\nendobj\n");
  }
};

PdfWriter::PdfWriter(const std::string& path, RenderOptions options, PdfFilter filter)
    : name_(path), options_(options), filter_(filter) {
  FileSink sink;
  if (!OpenReplacement(path, &sink, &error_)) return;
  open(sink.file);
  out_->sink.replacement = true;
}

PdfWriter::PdfWriter(std::FILE* file, const std::string& name, RenderOptions options,
                     PdfFilter filter)
    : name_(name), options_(options), filter_(filter) {
  if (file == nullptr) {
    error_ = "cannot create " + name_ + ": no file";
    return;
  }
  open(file);
}

void PdfWriter::open(std::FILE* file) {
  out_ = std::make_unique<Output>();
  out_->sink.file = file;
  if (!OptionsInRange(options_)) {
    fail("rendering options out of range (dpi " + std::to_string(options_.dpi) + ", marks of " +
         std::to_string(options_.dot_diameter) + " units)");
    return;
  }
  if (filter_ == PdfFilter::kFlate && DefaultPdfFilter() != PdfFilter::kFlate) {
    fail("Flate compression is not available in this build");
    return;
  }
  // The second line's bytes above 127 tell file transfer tools that this is binary.
  out_->put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  out_->offsets.assign(kInfo, 0);  // kCatalog, kPageTree and kInfo are the first three
  out_->object(kCatalog, "<< /Type /Catalog /Pages " + Ref(kPageTree) + " >>");
  out_->object(kInfo, "<< /Creator (Oruvel virtual 24-pin printer) >>");
  if (out_->sink.write_error != 0) fail(Reason(out_->sink.write_error));
}

PdfWriter::~PdfWriter() { discard(); }

void PdfWriter::discard() {
  if (!out_) return;
  CloseSink(&out_->sink, false);
  out_.reset();
}

void PdfWriter::fail(const std::string& what) {
  if (error_.empty()) error_ = "cannot write " + name_ + ": " + what;
}

bool PdfWriter::add_page(const Page& page) {
  if (!out_) fail("the document is already closed");
  if (!ok()) return false;
  if (!write_page(page)) return false;
  ++pages_;
  return true;
}

bool PdfWriter::write_page(const Page& page) {
  Output& out = *out_;
  // 1/360 inch is 1/5 point.
  const std::string media_box =
      "[0 0 " + Number(page.width(), 5) + " " + Number(page.length(), 5) + "]";
  std::string resources = "<< >>";
  long contents = 0;
  std::string drawing;   // the page's content stream
  std::string xobjects;  // its image, when it has dots
  if (!page.blank()) {
    Raster& raster = out.raster;
    RenderPage(page, options_, &raster);
    if (raster.width == 0) {
      fail(TooLarge(page, options_));
      return false;
    }
    std::vector<std::uint8_t>& data = out.samples;
    const char* filter = "/RunLengthDecode";
    if (filter_ == PdfFilter::kRunLength) {
      data = RunLengthEncode(raster.bits.data(), raster.bits.size());
    } else {
#if VPRINTER_HAVE_ZLIB
      uLongf size = 0;
      if (!Deflate(raster.bits, &data, &size)) {
        fail("zlib could not compress the page");
        return false;
      }
      data.resize(size);  // (its capacity stays for the next page)
      filter = "/FlateDecode";
#endif
    }
    // A stencil mask: /Decode [1 0] makes a set bit (ink) the one painted, in the fill
    // colour, black; where no pin struck the sheet stays as it is.
    const long image = out.reserve();
    out.stream(image,
               "/Type /XObject /Subtype /Image /Width " + std::to_string(raster.width) +
                   " /Height " + std::to_string(raster.height) +
                   " /ImageMask true /BitsPerComponent 1 /Decode [1 0] /Filter " + filter,
               data.data(), data.size());
    // The image is drawn at its dpi with its top row at the sheet's top: width * 72 / dpi
    // points wide and as much high, its bottom at length / 5 less its height in points.
    const long long dpi = options_.dpi;
    drawing = "q 0 g " + Number(72LL * raster.width, dpi) + " 0 0 " +
              Number(72LL * raster.height, dpi) + " 0 " +
              Number(static_cast<long long>(page.length()) * dpi - 360LL * raster.height, 5 * dpi) +
              " cm /Im0 Do Q\n";
    xobjects = "/XObject << /Im0 " + Ref(image) + " >>";
  }
  std::string fonts;
  if (!page.text().empty()) drawing += text_layer(page, &fonts);
  if (!drawing.empty()) {
    contents = out.reserve();
    // A page's text is some kilobytes of commands: deflated where the build can.
    std::vector<std::uint8_t> packed;
    if (filter_ == PdfFilter::kFlate && drawing.size() > 256 && DeflateText(drawing, &packed)) {
      out.stream(contents, "/Filter /FlateDecode", packed.data(), packed.size());
    } else {
      out.stream(contents, "", reinterpret_cast<const std::uint8_t*>(drawing.data()),
                 drawing.size());
    }
    resources = "<< " + xobjects + (fonts.empty() ? "" : " /Font << " + fonts + ">>") + " >>";
  }
  const long object = out.reserve();
  out.object(object, "<< /Type /Page /Parent " + Ref(kPageTree) + " /MediaBox " + media_box +
                         " /Resources " + resources +
                         (contents != 0 ? " /Contents " + Ref(contents) : std::string()) + " >>");
  if (out.sink.write_error != 0) {
    fail(Reason(out.sink.write_error));
    return false;
  }
  out.kids.push_back(object);
  return true;
}

namespace {

// UTF-8 as code points; a malformed byte reads as U+FFFD, so nothing of a line is lost.
std::vector<char32_t> CodePoints(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
    bool ok = n > 0 && i + static_cast<std::size_t>(n) <= s.size();
    for (int k = 1; ok && k < n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      ok = (c >> 6) == 2;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if (ok && (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    out.push_back(ok ? cp : 0xFFFD);
    i += ok ? static_cast<std::size_t>(n) : 1;
  }
  return out;
}

std::string Hex2(unsigned v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[(v >> 4) & 15], kDigits[v & 15]};
}

// A code point as the UTF-16BE hex digits a ToUnicode map gives it.
std::string Utf16Hex(char32_t cp) {
  auto unit = [](unsigned u) { return Hex2(u >> 8) + Hex2(u & 0xFF); };
  if (cp < 0x10000) return unit(static_cast<unsigned>(cp));
  const unsigned v = static_cast<unsigned>(cp) - 0x10000;
  return unit(0xD800 + (v >> 10)) + unit(0xDC00 + (v & 0x3FF));
}

constexpr int kCodesPerFont = 255;  // codes 1-255 of a simple font
constexpr int kGlyphWidth = 500;    // every glyph's advance, in thousandths of the size

}  // namespace

std::string PdfWriter::text_layer(const Page& page, std::string* fonts) {
  Output& out = *out_;
  // The page's characters in the order they first appear: the kCodesPerFont first are the
  // codes 1 ... of font F0, the next ones of F1 ...
  std::vector<char32_t> used;
  std::unordered_map<char32_t, int> index;  // used's index of each
  std::vector<std::vector<char32_t>> lines;
  lines.reserve(page.text().size());
  for (const TextLine& t : page.text()) {
    lines.push_back(CodePoints(t.utf8));
    for (char32_t cp : lines.back())
      if (index.emplace(cp, static_cast<int>(used.size())).second) used.push_back(cp);
  }

  std::string text = "BT 3 Tr\n";  // mode 3: neither filled nor stroked, only there
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine& t = page.text()[i];
    const std::vector<char32_t>& cps = lines[i];
    const long long height = t.y1 - t.y0;
    const long long width = t.x1 - t.x0;
    if (cps.empty() || height <= 0 || width <= 0) continue;
    // A size of the line's height, its baseline at the foot of its dots, and the glyphs
    // stretched so that the text spans the inked width: a selection covers what it copies.
    const std::string size = Number(height, 5);
    text += Number(200 * width, static_cast<long long>(cps.size()) * height) + " Tz 1 0 0 1 " +
            Number(t.x0, 5) + " " + Number(page.length() - t.y1, 5) + " Tm";
    int font = -1;
    for (char32_t cp : cps) {
      const int n = index[cp];
      if (n / kCodesPerFont != font) {
        if (font >= 0) text += "> Tj";
        font = n / kCodesPerFont;
        text += " /F" + std::to_string(font) + " " + size + " Tf <";
      }
      text += Hex2(static_cast<unsigned>(n % kCodesPerFont + 1));
    }
    text += "> Tj\n";
  }
  text += "ET\n";

  if (out.glyph_proc == 0) {
    out.glyph_proc = out.reserve();
    const std::string proc = std::to_string(kGlyphWidth) + " 0 d0";
    out.stream(out.glyph_proc, "", reinterpret_cast<const std::uint8_t*>(proc.data()), proc.size());
    // Glyphs from the baseline up to the size: a reader's box of a word is then the line's
    // box. (The descent is a thousandth below: readers take a descent of 0 for none given.)
    out.font_descriptor = out.reserve();
    out.object(out.font_descriptor,
               "<< /Type /FontDescriptor /FontName /OruvelPrintedText /Flags 4 /FontBBox [0 0 " +
                   std::to_string(kGlyphWidth) +
                   " 1000] /ItalicAngle 0 /Ascent 1000 /Descent -1 /CapHeight 1000 /StemV 0 >>");
  }
  for (std::size_t first = 0; first < used.size(); first += kCodesPerFont) {
    const std::size_t count = std::min<std::size_t>(kCodesPerFont, used.size() - first);
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    for (std::size_t k = 0; k < count; k += 100) {  // at most 100 entries a block
      const std::size_t block = std::min<std::size_t>(100, count - k);
      map += std::to_string(block) + " beginbfchar\n";
      for (std::size_t j = k; j < k + block; ++j)
        map += "<" + Hex2(static_cast<unsigned>(j + 1)) + "> <" + Utf16Hex(used[first + j]) + ">\n";
      map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const long to_unicode = out.reserve();
    out.stream(to_unicode, "", reinterpret_cast<const std::uint8_t*>(map.data()), map.size());

    std::string procs, names, widths;
    for (std::size_t j = 1; j <= count; ++j) {
      const std::string name = "/g" + std::to_string(j);
      procs += name + " " + Ref(out.glyph_proc) + " ";
      names += name + " ";
      widths += std::to_string(kGlyphWidth) + " ";
    }
    const long font = out.reserve();
    out.object(font, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 " +
                         std::to_string(kGlyphWidth) +
                         " 1000] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << " + procs +
                         ">> /Encoding << /Type /Encoding /Differences [1 " + names +
                         "] >> /FirstChar 1 /LastChar " + std::to_string(count) + " /Widths [" +
                         widths + "] /Resources << >> /ToUnicode " + Ref(to_unicode) +
                         " /FontDescriptor " + Ref(out.font_descriptor) + " >>");
    *fonts += "/F" + std::to_string(first / kCodesPerFont) + " " + Ref(font) + " ";
  }
  return text;
}

bool PdfWriter::close() {
  if (!out_) return ok();
  Output& out = *out_;
  if (ok() && out.kids.empty()) write_page(Page(Paper().width, Paper().length));
  if (ok()) {
    std::string kids;
    for (long kid : out.kids) {
      if (!kids.empty()) kids += ' ';  // (not " " + ...: GCC 12's -Wrestrict at -O3)
      kids += Ref(kid);
    }
    out.object(kPageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                              std::to_string(out.kids.size()) + " >>");
    // Every entry is exactly 20 bytes, its end of line a space and a line feed.
    const long long xref = out.sink.written;
    out.put("xref\n0 " + std::to_string(out.offsets.size() + 1) + "\n0000000000 65535 f \n");
    for (long long offset : out.offsets) {
      std::string digits = std::to_string(offset);
      out.put(std::string(10 - digits.size(), '0') + digits + " 00000 n \n");
    }
    out.put("trailer\n<< /Size " + std::to_string(out.offsets.size() + 1) + " /Root " +
            Ref(kCatalog) + " /Info " + Ref(kInfo) + " >>\nstartxref\n" + std::to_string(xref) +
            "\n%%EOF\n");
  }
  if (const int e = CloseSink(&out.sink, ok()); e != 0) fail(Reason(e));
  out_.reset();
  return ok();
}

// ---- PNG

#if VPRINTER_HAVE_PNG

bool PngAvailable() { return true; }

namespace {

struct PngSink {
  FileSink file;
  const char* failure = nullptr;  // libpng's own message, when it gave up
};

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (!WriteToSink(&sink->file, data, length)) png_error(png, "write failed");
}

void PngFlush(png_structp) {}

void PngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  if (sink->failure == nullptr) sink->failure = message;
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// libpng reports failures by a long jump back here, so nothing in this frame has a
// destructor. The raster's rows go out as they are, 1-bit grey, only inverted (a set bit is
// ink, black, which is grey 0).
bool EncodePng(const Raster& raster, PngSink* sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, PngError, PngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, sink, PngWrite, PngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(raster.width),
               static_cast<png_uint_32>(raster.height), 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_invert_mono(png);
  for (int y = 0; y < raster.height; ++y)
    png_write_row(png, raster.bits.data() +
                           static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.stride));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const Page& page, const std::string& path, const RenderOptions& options,
              std::string* error) {
  const Raster raster = RenderPage(page, options);
  if (raster.width == 0) {
    *error = "cannot write " + path + ": " + TooLarge(page, options);
    return false;
  }
  PngSink sink;
  if (!OpenReplacement(path, &sink.file, error)) return false;
  const bool encoded = EncodePng(raster, &sink);
  if (const int e = CloseSink(&sink.file, encoded); e != 0) {
    *error = "cannot write " + path + ": " + Reason(e);
    return false;
  }
  if (!encoded) {
    *error = "cannot write " + path + ": " + (sink.failure ? sink.failure : "libpng failed");
    return false;
  }
  return true;
}

#else  // no libpng

bool PngAvailable() { return false; }

bool WritePng(const Page&, const std::string& path, const RenderOptions&, std::string* error) {
  *error = "cannot write " + path + ": PNG pages are not available in this build";
  return false;
}

#endif

PngWriter::PngWriter(std::string dir, RenderOptions options, std::string prefix)
    : dir_(std::move(dir)), options_(options), prefix_(std::move(prefix)) {}

std::string PngWriter::path_of(long n) const {
  char number[24];
  std::snprintf(number, sizeof number, "%04ld", n);
  std::string path = dir_;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + prefix_ + number + ".png";
}

bool PngWriter::add_page(const Page& page) {
  if (!ok()) return false;
  if (!WritePng(page, path_of(pages_ + 1), options_, &error_)) return false;
  ++pages_;
  return true;
}

}  // namespace vprinter
