// SPDX-License-Identifier: MIT
#include "core/printer_pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "escp.h"
#include "render.h"

namespace platform {

namespace {

constexpr int kPngDpi = 180;  // one pixel a dot of the head's 180-dpi grid
// The paper is set in the printer so that the head's column 0 lies 3/4 inch in from the
// sheet's left edge: the print command's 7-inch line is then centred on a letter sheet, and
// the page keeps the margin every printer and PDF viewer needs.
constexpr int kPaperLeft = vprinter::kUnitsPerInch * 3 / 4;

std::string dir_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_writable_dir(const std::string& dir) {
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(dir.c_str(), W_OK | X_OK) == 0;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// PATH for the first printout of a run, PATH with -N before its extension for the Nth.
std::string nth_name(const std::string& path, int n) {
  if (n <= 1) return path;
  const std::string base = base_of(path);
  const std::size_t dot = base.rfind('.');
  const std::size_t cut =
      dot == std::string::npos || dot == 0 ? path.size() : path.size() - (base.size() - dot);
  return path.substr(0, cut) + "-" + std::to_string(n) + path.substr(cut);
}

std::string reason() { return std::strerror(errno); }

}  // namespace

struct PagePrintout::State {
  PageTarget target;
  std::string temp_path;    // the numbered PDF being written, until it takes its name
  std::string destination;  // where the printout goes
  std::unique_ptr<vprinter::PdfWriter> pdf;
  std::unique_ptr<vprinter::PngWriter> png;
  std::unique_ptr<vprinter::Interpreter> interpreter;
  std::string error;  // the first failure
};

PagePrintout::PagePrintout(std::unique_ptr<State> state) : state_(std::move(state)) {}

PagePrintout::~PagePrintout() {
  if (state_ && !state_->temp_path.empty()) ::unlink(state_->temp_path.c_str());
}

std::unique_ptr<PagePrintout> PagePrintout::begin(const PageTarget& target, int form_length_dots,
                                                  int run_index, std::string* error) {
  auto s = std::make_unique<State>();
  s->target = target;
  vprinter::Paper paper;
  paper.left = kPaperLeft;
  if (form_length_dots > 0) paper.length = 2 * form_length_dots;  // 1/180 inch to 1/360
  const vprinter::RenderOptions look;                             // 360 dpi, the pins' size

  if (target.kind == PageTarget::Kind::png) {
    if (!is_writable_dir(target.path)) {
      *error = target.path + ": not a directory that can be written";
      return nullptr;
    }
    // A printout number no file of the directory has, so that nothing is replaced.
    int n = 1;
    while (exists(target.path + "/printout-" + std::to_string(n) + "-page-0001.png")) ++n;
    const std::string prefix = "printout-" + std::to_string(n) + "-page-";
    s->png = std::make_unique<vprinter::PngWriter>(
        target.path, vprinter::RenderOptions{kPngDpi, look.dot_diameter}, prefix);
    s->destination = s->png->path_of(1);
  } else if (target.kind == PageTarget::Kind::pdf) {
    // Written as every file is (hostfile, through the PDF writer): a new file beside its
    // name, put in place whole when the printout ends, so that an interrupted printout never
    // leaves half a PDF under the name; a link written through, the mode kept, and anything
    // but a regular file (a device, a FIFO) refused.
    s->destination = nth_name(target.path, run_index);
    s->pdf = std::make_unique<vprinter::PdfWriter>(s->destination, look);
    if (!s->pdf->ok()) {
      *error = s->pdf->error();
      return nullptr;
    }
  } else {
    // The document is written under a hidden name beside its own and takes a free name
    // whole at the end (see finish), never replacing a file.
    const std::string final_path = target.path + "/oruvel-printout.pdf";
    std::string temp = dir_of(final_path) + "/." + base_of(final_path) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
      *error = final_path + ": " + reason();
      return nullptr;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
      *error = final_path + ": " + reason();
      ::close(fd);
      ::unlink(temp.c_str());
      return nullptr;
    }
    s->temp_path = temp;
    s->destination = final_path;
    s->pdf = std::make_unique<vprinter::PdfWriter>(file, final_path, look);
    if (!s->pdf->ok()) {
      *error = s->pdf->error();
      return nullptr;
    }
  }
  State* raw = s.get();
  s->interpreter =
      std::make_unique<vprinter::Interpreter>(paper, [raw](const vprinter::Page& page) {
        const bool ok = raw->pdf ? raw->pdf->add_page(page) : raw->png->add_page(page);
        if (!ok && raw->error.empty())
          raw->error = raw->pdf ? raw->pdf->error() : raw->png->error();
      });
  s->interpreter->set_form_length(paper.length);
  return std::unique_ptr<PagePrintout>(new PagePrintout(std::move(s)));
}

void PagePrintout::write(const unsigned char* bytes, std::size_t n) {
  state_->interpreter->write(bytes, n);
}

void PagePrintout::end_page() { state_->interpreter->end_page(); }

void PagePrintout::line_text(std::string utf8) {
  if (state_->pdf) state_->interpreter->text_line(std::move(utf8));
}

long PagePrintout::pages() const {
  return state_->pdf ? state_->pdf->pages() : state_->png->pages();
}

namespace {

// Puts the finished printout temp under name when no file has that name: true when it did;
// false with errno EEXIST when the name is taken, another errno when it failed.
bool take_name(const std::string& temp, const std::string& name) {
#ifdef __EMSCRIPTEN__
  // The browser's file system has no hard links: the name is claimed by creating it, and
  // the printout then renamed over its own claim.
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  if (::rename(temp.c_str(), name.c_str()) == 0) return true;
  const int why = errno == EEXIST ? EIO : errno;
  ::unlink(name.c_str());
  errno = why;
  return false;
#else
  return ::link(temp.c_str(), name.c_str()) == 0;
#endif
}

}  // namespace

bool PagePrintout::finish(std::string* error) {
  State& s = *state_;
  s.interpreter->finish();
  if (s.png) {
    if (s.error.empty() && !s.png->ok()) s.error = s.png->error();
  } else {
    // A pdf: printout is in place once closed whole (and its old file kept when not).
    if (!s.pdf->close() && s.error.empty()) s.error = s.pdf->error();
    if (s.error.empty() && s.target.kind == PageTarget::Kind::numbered_pdf) {
      // The first free number, taken without a race: a link never replaces a file.
      for (int n = 1;; ++n) {
        const std::string name = s.target.path + "/oruvel-printout-" + std::to_string(n) + ".pdf";
        if (take_name(s.temp_path, name)) {
          s.destination = name;
          break;
        }
        if (errno != EEXIST) {
          s.error = name + ": " + reason();
          break;
        }
      }
    }
    if (!s.temp_path.empty()) ::unlink(s.temp_path.c_str());
    s.temp_path.clear();
  }
  if (!s.error.empty()) *error = s.error;
  return s.error.empty();
}

const std::string& PagePrintout::destination() const { return state_->destination; }

namespace {

// Why dir cannot take a new file ("" when it can).
std::string dir_problem(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return "the directory " + dir + ": " + reason();
  if (!S_ISDIR(st.st_mode)) return dir + " is not a directory";
  if (::access(dir.c_str(), W_OK | X_OK) != 0)
    return "cannot write in the directory " + dir + ": " + reason();
  return "";
}

}  // namespace

std::string page_target_problem(const PageTarget& target) {
  if (target.kind != PageTarget::Kind::pdf) return dir_problem(target.path);
  // Only a regular file is replaced (a directory, a device, a FIFO never are).
  struct stat st;
  if (::stat(target.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return "not a regular file; not replaced";
  return dir_problem(dir_of(target.path));
}

std::string page_target_name(const PageTarget& target) {
  switch (target.kind) {
    case PageTarget::Kind::pdf:
      return target.path;
    case PageTarget::Kind::numbered_pdf:
      return target.path + "/oruvel-printout-N.pdf";
    case PageTarget::Kind::png:
      break;
  }
  return target.path + "/printout-N-page-0001.png";
}

}  // namespace platform
