// SPDX-License-Identifier: MIT
// The one virtual seam of the platform: what a back end (headless, tty, sdl) does. The
// behaviour of the screen, keyboard, clock and devices lives in the core; a back end only
// shows the machine's state, delivers host input and keeps time.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class Backend {
 public:
  virtual ~Backend() = default;

  // Called by platform::wait, the only place that waits. Shows what changed on the screen,
  // then waits:
  //   want_input: until a key or a mouse state has been delivered (deliver_key,
  //     deliver_mouse) or timeout_ms has passed; -1 waits without a time limit. A back end
  //     delivers at most what arrived, and returns as soon as it delivered something.
  //   !want_input: until timeout_ms has passed; input arriving meanwhile is delivered too.
  // Must not busy-wait.
  virtual void wait(int timeout_ms, bool want_input) = 0;

  // Milliseconds since the back end started, never going back.
  virtual std::uint64_t now_ms() = 0;

  // The speaker: a tone of freq_hz, or silence for 0. Only called on a change.
  virtual void tone(unsigned freq_hz) = 0;

  // Whether the 640 x 480 graphics surface can be shown (initgraph fails otherwise).
  virtual bool has_graphics() = 0;

  // Whether there is a mouse (the driver's reset reports it).
  virtual bool has_mouse() = 0;

  // The desktop's clipboard as UTF-8 (platform/program.h). By default the run keeps one of
  // its own in memory; a back end with a desktop behind it puts and gets the desktop's.
  // put returns false when the text was refused; get returns "" when there is no text.
  virtual bool clipboard_put(const std::string& utf8);
  virtual std::string clipboard_get();

  // A printout drawn as pages has ended: written, at what (the PDF file, or the first PNG
  // page), or not, with what saying why. A back end whose user has no file manager or
  // terminal beside the program (a browser tab) hands the file over or tells the failure;
  // the others need nothing more: the program itself tells where a printout went or why it
  // failed (dos::printer_end_job's result), and the lines printed when it ends say it again.
  virtual void printout_finished(bool written, const std::string& what) {
    (void)written;
    (void)what;
  }

  // The title of the program's window changed (UTF-8, as the core composes it: core/desktop.h).
  // A back end with a title bar or a browser tab puts it up; the others have none.
  virtual void show_title(const std::string& utf8) { (void)utf8; }

  // The process is ending (the program returned or called exit, or the headless run used
  // up its key script): write what must be written and restore the host. Called once.
  virtual void shutdown() = 0;
};

}  // namespace platform
