#include "render.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <png.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace vprinter {

namespace {

constexpr int kMaxDpi = 1440;
constexpr double kMaxDotDiameter = 36.0;  // a tenth of an inch: far past any pin
constexpr int kMaxCairoSide = 32767;      // cairo's limit on an image surface's side

// Bit of pixel x within its byte in cairo's A1 layout: the machine's word order.
constexpr std::uint8_t BitOf(int x) {
  if constexpr (std::endian::native == std::endian::little)
    return static_cast<std::uint8_t>(1u << (x & 7));
  else
    return static_cast<std::uint8_t>(0x80u >> (x & 7));
}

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
  std::uint8_t* row =
      r->bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(r->stride);
  for (int x = x0; x <= x1; ++x) row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | BitOf(x));
}

std::string Reason(int error_number) {
  return std::strerror(error_number != 0 ? error_number : EIO);
}

// The file cairo writes to: the first failed write is kept, and every write after it fails
// too, so that cairo stops and the caller hears why.
struct FileSink {
  std::FILE* file = nullptr;
  int write_error = 0;  // errno of the first failed write
};

cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<FileSink*>(closure);
  if (sink->write_error != 0) return CAIRO_STATUS_WRITE_ERROR;
  if (length > 0 && std::fwrite(data, 1, length, sink->file) != length) {
    sink->write_error = errno != 0 ? errno : EIO;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

// Closes the sink's file; the error of the first failed write or of the close (the buffered
// end of the file reaching a full disk), 0 when all went out.
int CloseSink(FileSink* sink) {
  if (sink->file == nullptr) return sink->write_error;
  errno = 0;
  const bool flushed = std::fflush(sink->file) == 0;
  const int flush_error = errno;
  const bool closed = std::fclose(sink->file) == 0;
  const int close_error = errno;
  sink->file = nullptr;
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
  return px > kMaxCairoSide ? kMaxCairoSide + 1 : static_cast<int>(px);
}

Raster RenderPage(const Page& page, const RenderOptions& options) {
  Raster r;
  if (!OptionsInRange(options)) return r;
  const int width = PixelsFor(page.width(), options.dpi);
  const int height = PixelsFor(page.length(), options.dpi);
  if (width > kMaxCairoSide || height > kMaxCairoSide) return r;
  r.width = width;
  r.height = height;
  r.stride = cairo_format_stride_for_width(CAIRO_FORMAT_A1, width);
  r.bits.assign(static_cast<std::size_t>(r.stride) * static_cast<std::size_t>(height), 0);

  const double scale = static_cast<double>(options.dpi) / kUnitsPerInch;  // pixels a unit
  const double radius = options.dot_diameter * scale / 2;
  std::vector<MarkRow> rows;
  for (int y = 0; y < page.length(); ++y) {
    const std::uint8_t* dots = page.row(y);
    bool any = false;
    for (int b = 0; b < page.stride() && !any; ++b) any = dots[b] != 0;
    if (!any) continue;
    // Every dot of this row has its centre on the same pixel row; the rows its mark covers
    // and their widths are worked out once for them all.
    const double cy = (y + 0.5) * scale;
    const int centre_row = static_cast<int>(cy) < height ? static_cast<int>(cy) : height - 1;
    MarkRows(cy, radius, height, &rows);
    for (int b = 0; b < page.stride(); ++b) {
      unsigned byte = dots[b];
      while (byte != 0) {
        // Page rows are most significant bit first: the leading zeros count from x = 8 * b.
        const int bit = std::countl_zero(static_cast<std::uint8_t>(byte));
        byte &= ~(0x80u >> bit);
        const int x = b * 8 + bit;
        const double cx = (x + 0.5) * scale;
        const int centre_col = static_cast<int>(cx) < width ? static_cast<int>(cx) : width - 1;
        SetSpan(&r, centre_row, centre_col, centre_col);
        for (const MarkRow& m : rows)
          SetSpan(&r, m.y, static_cast<int>(std::ceil(cx - m.half - 0.5)),
                  static_cast<int>(std::floor(cx + m.half - 0.5)));
      }
    }
  }
  return r;
}

// ---- PDF

struct PdfWriter::Output {
  FileSink sink;
  cairo_surface_t* surface = nullptr;
};

PdfWriter::PdfWriter(const std::string& path, RenderOptions options)
    : name_(path), options_(options) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error_ = "cannot create " + name_ + ": " + Reason(errno);
    return;
  }
  open(file);
}

PdfWriter::PdfWriter(std::FILE* file, const std::string& name, RenderOptions options)
    : name_(name), options_(options) {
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
  // The first page's size is set when it arrives; this one is only what an empty document
  // gets.
  const Paper paper;
  out_->surface = cairo_pdf_surface_create_for_stream(WriteToSink, &out_->sink, paper.width / 5.0,
                                                      paper.length / 5.0);
  if (cairo_surface_status(out_->surface) != CAIRO_STATUS_SUCCESS)
    fail(cairo_status_to_string(cairo_surface_status(out_->surface)));
  else
    cairo_pdf_surface_set_metadata(out_->surface, CAIRO_PDF_METADATA_CREATOR,
                                   "Oruvel virtual 24-pin printer");
}

PdfWriter::~PdfWriter() {
  if (out_) close();
}

void PdfWriter::fail(const std::string& what) {
  if (error_.empty()) error_ = "cannot write " + name_ + ": " + what;
}

bool PdfWriter::add_page(const Page& page) {
  if (!out_) fail("the document is already closed");
  if (!ok()) return false;
  cairo_surface_t* surface = out_->surface;
  // 1/360 inch is 1/5 point. The size applies from here to the page's end.
  cairo_pdf_surface_set_size(surface, page.width() / 5.0, page.length() / 5.0);
  cairo_t* cr = cairo_create(surface);
  if (!page.blank()) {
    Raster raster = RenderPage(page, options_);
    if (raster.width == 0) {
      cairo_destroy(cr);
      fail(TooLarge(page, options_));
      return false;
    }
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        raster.bits.data(), CAIRO_FORMAT_A1, raster.width, raster.height, raster.stride);
    cairo_pattern_t* mask = cairo_pattern_create_for_surface(image);
    // Nearest: a viewer shows the marks as drawn, never smoothed into grey.
    cairo_pattern_set_filter(mask, CAIRO_FILTER_NEAREST);
    cairo_scale(cr, 72.0 / options_.dpi, 72.0 / options_.dpi);
    // Black ink through the 1-bit mask: cairo writes that as a stencil image (1 bit a pixel,
    // deflated) painted in black, with nothing drawn where no pin struck.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    // The page is written out at its end, while the raster still lives; finishing the image
    // afterwards cuts cairo off from the raster's memory whatever it kept.
    cairo_show_page(cr);
    cairo_surface_finish(image);
    cairo_surface_destroy(image);
  } else {
    cairo_show_page(cr);
  }
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (out_->sink.write_error != 0) {
    fail(Reason(out_->sink.write_error));
  } else if (status != CAIRO_STATUS_SUCCESS) {
    fail(cairo_status_to_string(status));
  } else if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    fail(cairo_status_to_string(cairo_surface_status(surface)));
  }
  if (!ok()) return false;
  ++pages_;
  return true;
}

bool PdfWriter::close() {
  if (!out_) return ok();
  if (out_->surface != nullptr) {
    // Finishing writes the document's end; with no page shown cairo writes one blank page.
    cairo_surface_finish(out_->surface);
    const cairo_status_t status = cairo_surface_status(out_->surface);
    cairo_surface_destroy(out_->surface);
    out_->surface = nullptr;
    if (status != CAIRO_STATUS_SUCCESS && out_->sink.write_error == 0)
      fail(cairo_status_to_string(status));
  }
  if (const int e = CloseSink(&out_->sink); e != 0) fail(Reason(e));
  out_.reset();
  return ok();
}

// ---- PNG

namespace {

struct PngSink {
  FileSink file;
  const char* failure = nullptr;  // libpng's own message, when it gave up
};

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (WriteToSink(&sink->file, data, static_cast<unsigned>(length)) != CAIRO_STATUS_SUCCESS)
    png_error(png, "write failed");
}

void PngFlush(png_structp) {}

void PngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  if (sink->failure == nullptr) sink->failure = message;
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// libpng reports failures by a long jump back here, so nothing in this frame has a
// destructor. The raster goes out as it is: 1-bit grey, its bits inverted (a set bit is ink,
// black, which is grey 0) and, on a little-endian machine, taken least significant first.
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
  if constexpr (std::endian::native == std::endian::little) png_set_packswap(png);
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
  errno = 0;
  sink.file.file = std::fopen(path.c_str(), "wb");
  if (sink.file.file == nullptr) {
    *error = "cannot create " + path + ": " + Reason(errno);
    return false;
  }
  const bool encoded = EncodePng(raster, &sink);
  if (const int e = CloseSink(&sink.file); e != 0) {
    *error = "cannot write " + path + ": " + Reason(e);
    return false;
  }
  if (!encoded) {
    *error = "cannot write " + path + ": " + (sink.failure ? sink.failure : "libpng failed");
    return false;
  }
  return true;
}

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
