// SPDX-License-Identifier: MIT
#include "headless/headless.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/ending.h"
#include "core/machine.h"
#include "core/options.h"
#include "hostfile/hostfile.h"
#include "platform/pc_keys.h"

namespace platform {

// Runs a program from a prepared script, so a run does not depend on real time. The program's
// waits drive everything: wait() moves the virtual clock, writes the dumps that are due and hands
// over at most one input item per call. The script position, the clock and the head item's due
// time persist between calls, so a wait that times out resumes where it stopped. Screen dumps and
// the final screen go through write_screen_file, and the clipboard uses the configured file or
// falls back to the base class.
HeadlessBackend::HeadlessBackend(std::vector<ScriptItem> items, std::string screen_file,
                                 std::string dump_dir)
    : items_(std::move(items)),
      screen_file_(std::move(screen_file)),
      dump_dir_(std::move(dump_dir)) {}

void HeadlessBackend::wait(int timeout_ms, bool want_input) {
  if (!want_input) {
    if (timeout_ms > 0) now_ms_ += static_cast<std::uint64_t>(timeout_ms);
    return;
  }
  // A negative timeout becomes the largest deadline, so no item can fall after it.
  const std::uint64_t deadline = timeout_ms < 0 ? std::numeric_limits<std::uint64_t>::max()
                                                : now_ms_ + static_cast<std::uint64_t>(timeout_ms);
  auto& keys = machine().keyboard.queue;
  for (;;) {
    // Moving next_ past each wait item as it is added keeps a delay from counting twice when this
    // call times out before the next item is due.
    while (next_ < items_.size() && items_[next_].kind == ScriptItem::Kind::wait)
      due_ms_ += static_cast<std::uint64_t>(items_[next_++].ms);
    if (next_ >= items_.size()) std::exit(0);  // the program asks for more than the script has
    const ScriptItem& item = items_[next_];
    if (due_ms_ > now_ms_) {
      // With the clock at 100, a timeout of 50 and an item due at 250, the clock stops at 150 and
      // the item stays for a later call.
      if (due_ms_ > deadline) {
        now_ms_ = deadline;
        return;
      }
      now_ms_ = due_ms_;
    }
    // Items are handed over one at a time, and only to an empty keyboard queue, so that a
    // dump sees everything before it consumed.
    if (!keys.empty()) return;
    switch (item.kind) {
      case ScriptItem::Kind::dump: {
        std::string error;
        if (!write_screen_file(dump_dir_ + "/" + item.name, &error)) {
          std::fprintf(stderr, "dump %s: %s\n", item.name.c_str(), error.c_str());
          std::exit(2);
        }
        // A dump is not input, so the loop goes on to the next item under the same deadline.
        ++next_;
        due_ms_ = now_ms_;
        continue;
      }
      case ScriptItem::Kind::key:
        deliver_key(item.byte, item.byte, item.extended);
        break;
      case ScriptItem::Kind::mouse:
        deliver_mouse(item.x, item.y, item.buttons);
        break;
      case ScriptItem::Kind::close:
        // As the sdl back end gives the window's close button.
        request_close();
        deliver_key(kEsc);
        break;
      case ScriptItem::Kind::paste:
        deliver_paste(item.name);
        break;
      case ScriptItem::Kind::clipboard_paste:
        deliver_clipboard_paste();
        break;
      case ScriptItem::Kind::wait:
        break;
    }
    ++next_;
    // The next item's delay counts from this delivery, not from the start of the run.
    due_ms_ = now_ms_;
    return;
  }
}

bool HeadlessBackend::clipboard_put(const std::string& utf8) {
  const std::string& file = config().clipboard_file;
  if (file.empty()) return Backend::clipboard_put(utf8);
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(utf8.data(), 1, utf8.size(), f) == utf8.size();
  // fclose comes first so that the file is closed even after a short write; its result also
  // catches errors that appear only when buffered bytes are flushed.
  return std::fclose(f) == 0 && written;
}

std::string HeadlessBackend::clipboard_get() {
  const std::string& file = config().clipboard_file;
  if (file.empty()) return Backend::clipboard_get();
  std::string text;
  // A file, as every file the programs read: a FIFO would hold the paste in open().
  const int fd = hostfile::open_regular_file(file.c_str(), O_RDONLY);
  if (fd < 0) return text;
  // Once fdopen succeeds the stream owns fd and fclose closes both; only a failed fdopen leaves fd
  // to be closed directly.
  if (std::FILE* f = ::fdopen(fd, "rb")) {
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    std::fclose(f);
  } else {
    ::close(fd);
  }
  return text;
}

void HeadlessBackend::shutdown() {
  if (screen_file_.empty()) return;
  std::string error;
  // A failure here is only reported, whereas a failed dump ends the run with status 2.
  if (!write_screen_file(screen_file_, &error))
    std::fprintf(stderr, "screen %s: %s\n", screen_file_.c_str(), error.c_str());
}

}  // namespace platform
