// SPDX-License-Identifier: MIT
// The printer port: the standard printer stream, its sink, and the BIOS status byte. The
// sinks and their lifetime are described in core/printer.h.
#include "core/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/backend.h"
#include "core/host_names.h"
#include "core/machine.h"
#include "core/options.h"
#include "core/printer_pages.h"
#include "platform/bios.h"
#include "platform/dos.h"

namespace platform {

namespace {

enum class SinkKind { none, file, pipe, pages };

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
  std::string start_dir = host_cwd();      // what relative file: paths are taken against
};
PrinterState the_printer;

constexpr std::size_t kPendingLimit = 64 * 1024;  // bytes held before they go to the sink

struct Sink {
  SinkKind kind = SinkKind::none;
  std::string target;  // host path or shell command
  PageTarget pages;    // for SinkKind::pages
};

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

// Whether the sink could be opened now, found out without creating or changing anything.
bool sink_can_open(const Sink& sink) {
  switch (sink.kind) {
    case SinkKind::file: {
      struct stat st;
      if (::stat(sink.target.c_str(), &st) == 0)
        return !S_ISDIR(st.st_mode) && ::access(sink.target.c_str(), W_OK) == 0;
      if (errno != ENOENT) return false;
      const std::size_t slash = sink.target.rfind('/');
      const std::string dir = slash == std::string::npos ? "."
                              : slash == 0               ? "/"
                                                         : sink.target.substr(0, slash);
      return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
             ::access(dir.c_str(), W_OK | X_OK) == 0;
    }
    case SinkKind::pipe:
      return ::access("/bin/sh", X_OK) == 0;
    case SinkKind::pages:
      return page_target_can_open(sink.pages);
    case SinkKind::none:
      break;
  }
  return false;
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
  if (!the_printer.broken && !write_to_sink(the_printer.pending.data(), the_printer.pending.size()))
    the_printer.broken = true;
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
      the_printer.report.push_back("the printout could not be written: " + error);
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
  return the_printer.fd >= 0;
}

void close_sink() {
  if (the_printer.stream) std::fflush(the_printer.stream);
  pass_pending();
  if (the_printer.printout) {
    std::string error;
    const bool written = the_printer.printout->finish(&error);
    if (written) {
      the_printer.report.push_back("printed to " + the_printer.printout->destination());
    } else {
      the_printer.report.push_back("the printout could not be written: " + error);
    }
    if (Backend* b = backend())
      b->printout_finished(
          written, written ? the_printer.printout->destination() : the_printer.report.back());
    the_printer.printout.reset();
  }
  if (the_printer.pipe) {
    ::pclose(the_printer.pipe);  // waits for the print command to take everything
  } else if (the_printer.fd >= 0) {
    ::close(the_printer.fd);
  }
  the_printer.pipe = nullptr;
  the_printer.fd = -1;
  the_printer.broken = false;
  the_printer.pending.clear();
}

ssize_t stream_write(void*, const char* buf, std::size_t size) {
  if (!open_sink()) return 0;  // the stream's error flag tells the writer
  the_printer.pending.insert(the_printer.pending.end(), reinterpret_cast<const unsigned char*>(buf),
                             reinterpret_cast<const unsigned char*>(buf) + size);
  if (the_printer.pending.size() >= kPendingLimit && !pass_pending()) return 0;
  return static_cast<ssize_t>(size);
}

}  // namespace

void printer_flush_at_exit() { close_sink(); }

int printer_form_length_dots() { return the_printer.form_length_dots; }

int printer_page_ends() { return the_printer.page_ends; }

std::vector<std::string> printer_take_report() {
  std::vector<std::string> r;
  r.swap(the_printer.report);
  return r;
}

void printer_reset() {
  close_sink();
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

void printer_end_job() {
  platform::close_sink();
  platform::the_printer.form_length_dots = 0;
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
  return platform::sink_can_open(platform::configured_sink()) ? platform::kPrinterStatusReady
                                                              : platform::kPrinterStatusError;
}
