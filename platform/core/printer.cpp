// SPDX-License-Identifier: MIT
// The printer port: the standard printer stream, its sink, and the BIOS status byte. The
// sinks and their lifetime are described in core/printer.h.
#include "core/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/backend.h"
#include "core/host_names.h"
#include "core/machine.h"
#include "core/options.h"
#include "core/printer_pages.h"
#include "glyphtext/convert.h"
#include "platform/bios.h"
#include "platform/dos.h"

namespace platform {

namespace {

enum class SinkKind { none, file, pipe, pages };

struct Sink {
  SinkKind kind = SinkKind::none;
  std::string target;  // host path or shell command
  PageTarget pages;    // for SinkKind::pages
};

// The printer's state; namespace scope so that it outlives the exit handlers.
struct PrinterState {
  std::FILE* stream = nullptr;             // what dos::stdprn hands out, made at the first call
  int fd = -1;                             // the open sink; -1 when closed
  std::FILE* pipe = nullptr;               // the popen stream behind fd for a pipe sink
  bool broken = false;                     // a write to the open sink failed; bytes are refused
  std::vector<unsigned char> pending;      // bytes written, not yet passed to the sink
  int form_length_dots = 0;                // of the printout under way; 0 outside one
  int page_ends = 0;                       // told by printer_end_page, for tests
  std::unique_ptr<PagePrintout> printout;  // the open sink when it draws pages
  int printouts = 0;                       // page printouts begun in this run
  std::vector<std::string> report;         // where printouts went, and what failed
  Sink open;                               // the raw sink behind fd, for what is told of it
  std::string failure;  // why the raw sink failed (opening or writing); empty while it has not
  std::string start_dir = host_cwd();  // what relative file: paths are taken against
};
PrinterState the_printer;

constexpr std::size_t kPendingLimit = 64 * 1024;  // bytes held before they go to the sink

std::string from_start_dir(const std::string& path) {
  if (path.empty() || path.front() == '/' || the_printer.start_dir.empty()) return path;
  return the_printer.start_dir + "/" + path;
}

Sink configured_sink() {
  const std::string& s = config().printer;
  Sink sink;
  if (s.empty()) {
    sink.kind = SinkKind::pages;
    sink.pages = {PageTarget::Kind::numbered_pdf,
                  the_printer.start_dir.empty() ? "." : the_printer.start_dir};
  } else if ((s.rfind("pdf:", 0) == 0 || s.rfind("png:", 0) == 0) && s.size() > 4) {
    sink.kind = SinkKind::pages;
    sink.pages = {s[1] == 'd' ? PageTarget::Kind::pdf : PageTarget::Kind::png,
                  from_start_dir(s.substr(4))};
  } else if (s.rfind("file:", 0) == 0 && s.size() > 5) {
    sink.kind = SinkKind::file;
    sink.target = from_start_dir(s.substr(5));
  } else if (s.rfind("pipe:", 0) == 0 && s.size() > 5) {
    sink.kind = SinkKind::pipe;
    sink.target = s.substr(5);
  }
  return sink;
}

std::string reason() { return std::strerror(errno); }

// What a sink is called when it is told of: a raw sink by its option, pages by their file.
std::string sink_name(const Sink& sink) {
  switch (sink.kind) {
    case SinkKind::file:
      return "file:" + sink.target;
    case SinkKind::pipe:
      return "pipe:" + sink.target;
    case SinkKind::pages:
      return page_target_name(sink.pages);
    case SinkKind::none:
      break;
  }
  return "--printer=" + config().printer;
}

// Why the sink could not be opened now ("" when it could), found out without creating or
// changing anything.
std::string sink_problem(const Sink& sink) {
  switch (sink.kind) {
    case SinkKind::file: {
      struct stat st;
      if (::stat(sink.target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "it is a directory";
        return ::access(sink.target.c_str(), W_OK) == 0 ? "" : reason();
      }
      if (errno != ENOENT) return reason();
      const std::size_t slash = sink.target.rfind('/');
      const std::string dir = slash == std::string::npos ? "."
                              : slash == 0               ? "/"
                                                         : sink.target.substr(0, slash);
      if (::stat(dir.c_str(), &st) != 0) return "the directory " + dir + ": " + reason();
      if (!S_ISDIR(st.st_mode)) return dir + " is not a directory";
      return ::access(dir.c_str(), W_OK | X_OK) == 0 ? ""
                                                     : "the directory " + dir + ": " + reason();
    }
    case SinkKind::pipe:
      return ::access("/bin/sh", X_OK) == 0 ? "" : "/bin/sh: " + reason();
    case SinkKind::pages:
      return page_target_problem(sink.pages);
    case SinkKind::none:
      break;
  }
  return "not a printer (file:PATH, pipe:COMMAND, pdf:PATH or png:DIR)";
}

// The first failure of the raw sink is what is told of it.
void raw_failed(const std::string& why) {
  if (the_printer.failure.empty()) the_printer.failure = why;
}

// A print command that has gone away must not take the program with it: SIGPIPE is held
// back around the write, and one raised by it is taken off again.
bool write_to_sink(const unsigned char* p, std::size_t n) {
  sigset_t pipe_set, old_set, pending_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  sigpending(&pending_set);
  const bool was_pending = sigismember(&pending_set, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old_set);
  bool ok = true;
  while (n > 0) {
    const ssize_t w = ::write(the_printer.fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  const int saved = errno;
  if (!ok && saved == EPIPE && !was_pending) {
    const timespec no_wait = {0, 0};
    sigtimedwait(&pipe_set, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &old_set, nullptr);
  errno = saved;
  return ok;
}

bool pass_pending() {
  if (the_printer.printout) {
    the_printer.printout->write(the_printer.pending.data(), the_printer.pending.size());
    the_printer.pending.clear();
    return true;
  }
  if (the_printer.pending.empty() || the_printer.fd < 0) return !the_printer.broken;
  if (!the_printer.broken &&
      !write_to_sink(the_printer.pending.data(), the_printer.pending.size())) {
    the_printer.broken = true;
    raw_failed(errno == EPIPE ? "the command did not take the whole printout" : reason());
  }
  the_printer.pending.clear();
  return !the_printer.broken;
}

bool open_sink() {
  if (the_printer.printout) return true;
  if (the_printer.fd >= 0) return !the_printer.broken;
  const Sink sink = configured_sink();
  if (sink.kind == SinkKind::pages) {
    std::string error;
    the_printer.printout = PagePrintout::begin(sink.pages, the_printer.form_length_dots,
                                               the_printer.printouts + 1, &error);
    if (!the_printer.printout) {
      if (the_printer.failure.empty()) {
        the_printer.report.push_back("the printout could not be written: " + error);
        the_printer.open = sink;
      }
      raw_failed(error);
      return false;
    }
    ++the_printer.printouts;
    return true;
  }
  if (sink.kind == SinkKind::file) {
    the_printer.fd = ::open(sink.target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  } else if (sink.kind == SinkKind::pipe) {
    // What runs here is the user's own --printer option: running it is the point.
    the_printer.pipe = ::popen(sink.target.c_str(), "we");
    if (the_printer.pipe) the_printer.fd = ::fileno(the_printer.pipe);
  } else {
    errno = EINVAL;
  }
  the_printer.broken = false;
  if (the_printer.fd < 0) {
    const std::string why = sink.kind == SinkKind::none ? sink_problem(sink) : reason();
    if (the_printer.failure.empty()) {
      the_printer.report.push_back(sink_name(sink) + ": " + why);
      the_printer.open = sink;
    }
    raw_failed(why);
    return false;
  }
  the_printer.open = sink;
  return true;
}

// What a print command's end says of the printout it was given.
std::string command_problem(int status) {
  if (status == -1) return "cannot wait for the command: " + reason();
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
    return "the command was not found (exit status 127)";
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return "the command failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
  if (WIFSIGNALED(status))
    return "the command was ended by signal " + std::to_string(WTERMSIG(status));
  return "";
}

dos::PrinterReport close_sink() {
  if (the_printer.stream) std::fflush(the_printer.stream);
  pass_pending();
  dos::PrinterReport r;
  if (the_printer.printout) {
    std::string error;
    const bool written = the_printer.printout->finish(&error);
    r.where = the_printer.printout->destination();
    r.pages = the_printer.printout->pages();
    if (written) {
      the_printer.report.push_back("printed to " + the_printer.printout->destination());
    } else {
      r.ok = false;
      r.why = error;
      the_printer.report.push_back("the printout could not be written: " + error);
    }
    if (Backend* b = backend())
      b->printout_finished(
          written, written ? the_printer.printout->destination() : the_printer.report.back());
    the_printer.printout.reset();
  } else if (the_printer.fd >= 0 || !the_printer.failure.empty()) {
    // A raw sink: the first failure of its opening or its writes, and a print command's own
    // end, which counts as much as its input (a command that failed printed nothing).
    std::string why = the_printer.failure;
    if (the_printer.pipe) {
      const std::string ended = command_problem(::pclose(the_printer.pipe));
      if (!ended.empty()) why = ended;
    } else if (the_printer.fd >= 0 && ::close(the_printer.fd) != 0 && why.empty()) {
      why = reason();
    }
    r.where = sink_name(the_printer.open);
    if (!why.empty()) {
      r.ok = false;
      r.why = why;
      // (a failure to open is on the list already)
      if (the_printer.fd >= 0) the_printer.report.push_back(r.where + ": " + why);
    }
  }
  the_printer.pipe = nullptr;
  the_printer.fd = -1;
  the_printer.broken = false;
  the_printer.failure.clear();
  the_printer.open = Sink{};
  the_printer.pending.clear();
  return r;
}

ssize_t stream_write(void*, const char* buf, std::size_t size) {
  if (!open_sink()) return 0;  // the stream's error flag tells the writer
  the_printer.pending.insert(the_printer.pending.end(), reinterpret_cast<const unsigned char*>(buf),
                             reinterpret_cast<const unsigned char*>(buf) + size);
  if (the_printer.pending.size() >= kPendingLimit && !pass_pending()) return 0;
  return static_cast<ssize_t>(size);
}

}  // namespace

void printer_flush_at_exit() { (void)close_sink(); }

int printer_form_length_dots() { return the_printer.form_length_dots; }

int printer_page_ends() { return the_printer.page_ends; }

std::vector<std::string> printer_take_report() {
  std::vector<std::string> r;
  r.swap(the_printer.report);
  return r;
}

void printer_reset() {
  (void)close_sink();
  if (the_printer.stream) std::clearerr(the_printer.stream);
  the_printer.form_length_dots = 0;
  the_printer.page_ends = 0;
  the_printer.printouts = 0;
  the_printer.report.clear();
  the_printer.start_dir = host_cwd();
}

}  // namespace platform

namespace dos {

std::FILE* stdprn() {
  auto& p = platform::the_printer;
  if (!p.stream) {
    cookie_io_functions_t io = {nullptr, platform::stream_write, nullptr, nullptr};
    p.stream = ::fopencookie(nullptr, "w", io);
    // Unbuffered, as the port was: a write to a sink that cannot be opened fails at once,
    // and the bytes wait in the sink's own buffer instead.
    if (p.stream) std::setvbuf(p.stream, nullptr, _IONBF, 0);
  }
  return p.stream;
}

void printer_begin_job(int form_length_dots) {
  platform::the_printer.form_length_dots = form_length_dots;
  platform::open_sink();
}

PrinterReport printer_end_job() {
  PrinterReport r = platform::close_sink();
  platform::the_printer.form_length_dots = 0;
  return r;
}

PrinterReport printer_check() {
  PrinterReport r;
  if (platform::config().printer_status != platform::PrinterStatusForce::from_sink) return r;
  auto& p = platform::the_printer;
  if (p.printout) return r;
  if (p.fd >= 0) {
    if (p.broken) {
      r.ok = false;
      r.where = platform::sink_name(p.open);
      r.why = p.failure;
    }
    return r;
  }
  const platform::Sink sink = platform::configured_sink();
  r.why = platform::sink_problem(sink);
  if (!r.why.empty()) {
    r.ok = false;
    r.where = platform::sink_name(sink);
  }
  return r;
}

void printer_line_text(const unsigned char* text, std::size_t n) {
  auto& p = platform::the_printer;
  if (!p.printout) return;
  if (p.stream) std::fflush(p.stream);
  platform::pass_pending();  // the bytes before it belong to the line before
  std::string utf8;
  std::vector<glyphtext::ConvertProblem> problems;  // a code of no Unicode is left out
  glyphtext::document_to_unicode(std::string_view(reinterpret_cast<const char*>(text), n), {},
                                 &utf8, &problems);
  p.printout->line_text(std::move(utf8));
}

void printer_end_page() {
  auto& p = platform::the_printer;
  ++p.page_ends;
  if (!p.printout) return;
  if (p.stream) std::fflush(p.stream);
  platform::pass_pending();  // the page's bytes first
  p.printout->end_page();
}

}  // namespace dos

int bios_printer_status(int port) {
  if (port != 0) return platform::kPrinterStatusNoPort;
  switch (platform::config().printer_status) {
    case platform::PrinterStatusForce::ready:
      return platform::kPrinterStatusReady;
    case platform::PrinterStatusForce::paper_out:
      return platform::kPrinterStatusPaperOut;
    case platform::PrinterStatusForce::error:
      return platform::kPrinterStatusError;
    case platform::PrinterStatusForce::from_sink:
      break;
  }
  const auto& p = platform::the_printer;
  if (p.fd >= 0) return p.broken ? platform::kPrinterStatusError : platform::kPrinterStatusReady;
  return platform::sink_problem(platform::configured_sink()).empty()
             ? platform::kPrinterStatusReady
             : platform::kPrinterStatusError;
}
