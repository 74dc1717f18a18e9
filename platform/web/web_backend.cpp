// SPDX-License-Identifier: MIT
#include "web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/desktop.h"
#include "core/host_names.h"
#include "core/machine.h"
#include "core/screen_image.h"
#include "core/screen_snapshot.h"
#include "glyphtext/convert.h"
#include "web/web_keys.h"

// What the page's script (page/page.js) offers the back end: Module.oruvel, with the canvas,
// its scaling, the audio, the files kept in the browser and the downloads. The calls below
// are the only places the back end reaches into the page.

// Draws rgba (rw x rh, 4 bytes a pixel) at (x, y) into the canvas, whose picture is w x h.
EM_JS(void, oruvel_js_draw, (const std::uint8_t* rgba, int w, int h, int x, int y, int rw, int rh),
      { Module.oruvel.draw(HEAPU8.subarray(rgba, rgba + rw * rh * 4), w, h, x, y, rw, rh); });

// Sleeps ms milliseconds (-1: without a limit), or until input arrives when wake_on_input.
// The program's stack is put aside meanwhile (Asyncify), so the tab runs its events and a
// waiting program costs nothing. Before a wait for input, changed files go to the browser's
// storage.
EM_ASYNC_JS(void, oruvel_js_sleep, (int ms, int wake_on_input),
            { await Module.oruvel.sleep(ms, wake_on_input != 0); });

// Wakes a sleep that waits for input (called from the event handlers below).
EM_JS(void, oruvel_js_wake, (), { Module.oruvel.wake(); });

// The speaker: a square wave of freq_hz, 0 silence.
EM_JS(void, oruvel_js_tone, (unsigned freq_hz), { Module.oruvel.tone(freq_hz); });

// A user's key: the moment browsers allow sound to start.
EM_JS(void, oruvel_js_user_gesture, (), { Module.oruvel.userGesture(); });

// Text for the desktop's clipboard.
EM_JS(void, oruvel_js_clipboard_put, (const char* utf8),
      { Module.oruvel.clipboardPut(UTF8ToString(utf8)); });

// A finished printout: offered as a download.
EM_JS(void, oruvel_js_offer_file, (const char* path),
      { Module.oruvel.offerFile(UTF8ToString(path)); });

// Something the user must know that the program has no screen for.
EM_JS(void, oruvel_js_problem, (const char* text), { Module.oruvel.problem(UTF8ToString(text)); });

// The tab's title: the program's, and the document's name once there is one.
EM_JS(void, oruvel_js_title, (const char* utf8), { document.title = UTF8ToString(utf8); });

// The program has ended: the page says so.
EM_JS(void, oruvel_js_ended, (), { Module.oruvel.ended(); });

EM_JS(double, oruvel_js_now_ms, (), { return performance.now(); });

namespace platform {

namespace {

constexpr int kCursorBlinkMs = 133;  // half a blink period, as the window blinks it
// A program polling for input (kbhit, mouse reads) comes to the wait every millisecond; the
// browser gets its turn (to deliver events, to paint) at most this often, else the poll
// returns at once.
constexpr int kYieldMs = 8;
constexpr int kIdlePollMs = 100;  // polling this long with nothing arriving is idling
constexpr int kIdlePauseMs = 50;  // an idle poll's pause, cut short by input
// The program's own time between two polls below which polling is idle: a loop that waits
// for input takes microseconds a round; printing a line takes a millisecond or more.
constexpr double kIdleWorkMs = 0.05;

class WebBackend : public Backend {
 public:
  WebBackend() : start_ms_(oruvel_js_now_ms()) {}

  void start();

  void wait(int timeout_ms, bool want_input) override;
  std::uint64_t now_ms() override {
    return static_cast<std::uint64_t>(oruvel_js_now_ms() - start_ms_);
  }
  void tone(unsigned freq_hz) override { oruvel_js_tone(freq_hz); }
  bool has_graphics() override { return true; }
  bool has_mouse() override { return true; }
  void shutdown() override {
    present(true);
    oruvel_js_tone(0);
    oruvel_js_ended();
  }
  bool clipboard_put(const std::string& utf8) override {
    Backend::clipboard_put(utf8);  // kept for Shift-Ins when the browser does not paste
    oruvel_js_clipboard_put(utf8.c_str());
    return true;  // the browser answers later, if at all
  }
  void printout_finished(bool written, const std::string& what) override {
    if (written)
      oruvel_js_offer_file(what.c_str());
    else
      oruvel_js_problem(what.c_str());
  }
  void show_title(const std::string& utf8) override { oruvel_js_title(utf8.c_str()); }

  // From the event handlers.
  void key(const EmscriptenKeyboardEvent& e, bool* prevent);
  void mouse(int type, const EmscriptenMouseEvent& e);
  void paste(const char* utf8);

 private:
  void present(bool force);
  bool cursor_phase() { return (now_ms() / kCursorBlinkMs) % 2 == 0; }
  bool cursor_blinks() const { return shown_.cursor_blinks(); }
  void delivered() {
    ++delivered_;
    oruvel_js_wake();
  }

  double start_ms_;
  double yield_ms_ = 0;            // page time when the browser last had its turn
  bool polling_ = false;           // the program's waits since polling_since_ms_ were polls
  double polling_since_ms_ = 0;    // page time (ms) when the polling began
  double own_ms_ = 0;              // the program's own time since then, between its waits
  double polls_ = 0;               // the polls since then
  double returned_ms_ = 0;         // page time when the last wait returned
  unsigned polled_delivered_ = 0;  // input delivered when the polling began
  unsigned delivered_ = 0;         // input delivered so far
  int held_release_ = -1;          // buttons after a release held back until the press is read
  ScreenSnapshot shown_;           // what the page shows
  std::vector<std::uint32_t> images_[2];  // the picture with the cursor off (0) and lit (1)
  bool image_valid_[2] = {false, false};
  std::vector<std::uint32_t> drawn_;  // the picture in the canvas now
  std::vector<std::uint8_t> rgba_;    // what goes to the canvas, a rectangle of it
  int shown_w_ = 0, shown_h_ = 0;
};

WebBackend* the_web_backend = nullptr;

EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void*) {
  bool prevent = false;
  if (the_web_backend) the_web_backend->key(*e, &prevent);
  return prevent ? EM_TRUE : EM_FALSE;
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (the_web_backend) the_web_backend->mouse(type, *e);
  return EM_TRUE;
}

void WebBackend::start() {
  the_web_backend = this;
  show_title(window_title());
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, on_key);
  emscripten_set_mousedown_callback("#screen", nullptr, EM_TRUE, on_mouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, on_mouse);
  emscripten_set_mousemove_callback("#screen", nullptr, EM_TRUE, on_mouse);
}

void WebBackend::key(const EmscriptenKeyboardEvent& e, bool* prevent) {
  oruvel_js_user_gesture();
  WebKeyEvent ev;
  ev.key = e.key;
  ev.code = e.code;
  ev.shift = e.shiftKey != 0;
  ev.ctrl = e.ctrlKey != 0;
  ev.alt = e.altKey != 0;
  ev.meta = e.metaKey != 0;
  // A keypad key names a digit only with Num Lock on.
  const bool keypad = std::strncmp(e.code, "Numpad", 6) == 0;
  ev.num_lock = !keypad || (e.key[0] >= '0' && e.key[0] <= '9') || std::strcmp(e.key, ".") == 0;
  const WebKey k = web_key_to_pc(ev);
  *prevent = k.prevent_default;
  switch (k.kind) {
    case WebKey::Kind::byte:
      deliver_key(k.code);
      delivered();
      break;
    case WebKey::Kind::extended:
      deliver_key(0, k.code, true);
      delivered();
      break;
    case WebKey::Kind::paste:
    case WebKey::Kind::none:
      // Shift-Ins: the browser's own paste event follows with the text (paste below).
      break;
  }
}

void WebBackend::paste(const char* utf8) {
  deliver_paste(utf8);
  delivered();
}

void WebBackend::mouse(int type, const EmscriptenMouseEvent& e) {
  // The canvas shows the picture at a whole scale; its element's size says which.
  double css_w = 0, css_h = 0;
  emscripten_get_element_css_size("#screen", &css_w, &css_h);
  const int w = shown_w_ > 0 ? shown_w_ : kTextImageWidth;
  const int h = shown_h_ > 0 ? shown_h_ : kTextImageHeight;
  int x = machine().mouse.x, y = machine().mouse.y;
  if (type != EMSCRIPTEN_EVENT_MOUSEUP && css_w > 0 && css_h > 0) {
    x = static_cast<int>(static_cast<double>(e.targetX) * w / css_w);
    y = static_cast<int>(static_cast<double>(e.targetY) * h / css_h);
  }
  const int buttons = ((e.buttons & 1) ? 1 : 0) | ((e.buttons & 2) ? 2 : 0);
  // A click quicker than the program's polls: the press stays until it was read, then the
  // release follows (wait below), so that no click is lost.
  if (type == EMSCRIPTEN_EVENT_MOUSEUP && machine().mouse.news &&
      (machine().mouse.buttons & ~buttons)) {
    held_release_ = buttons;
    return;
  }
  deliver_mouse(x, y, buttons);
  delivered();
}

void WebBackend::present(bool force) {
  const ScreenSnapshot::Change change = shown_.take(machine(), cursor_phase());
  if (change == ScreenSnapshot::Change::none && !force) return;
  // The cursor's blink alone redraws nothing: each phase's picture is kept until the screen
  // changes.
  const int phase = shown_.cursor_phase || !shown_.cursor_blinks() ? 1 : 0;
  if (change == ScreenSnapshot::Change::picture) image_valid_[0] = image_valid_[1] = false;
  std::vector<std::uint32_t>& image = images_[phase];
  int w = shown_w_, h = shown_h_;
  if (!image_valid_[phase] || force) {
    render_screen(image, w, h, phase == 1);
    image_valid_[phase] = true;
  }
  // Only the rows and columns that changed go to the canvas.
  const bool whole = force || w != shown_w_ || h != shown_h_ || drawn_.size() != image.size();
  int x0 = 0, y0 = 0, x1 = w, y1 = h;
  if (!whole) {
    const PixelRect r = changed_rect(image.data(), drawn_.data(), w, h);
    if (r.empty()) return;
    x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
  }
  shown_w_ = w;
  shown_h_ = h;
  const int rw = x1 - x0, rh = y1 - y0;
  rgba_.resize(static_cast<std::size_t>(rw * rh) * 4);
  std::uint8_t* out = rgba_.data();
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t p = image[static_cast<std::size_t>(y * w + x)];
      *out++ = static_cast<std::uint8_t>(p >> 16);
      *out++ = static_cast<std::uint8_t>(p >> 8);
      *out++ = static_cast<std::uint8_t>(p);
      *out++ = 0xFF;
    }
  }
  drawn_ = image;
  oruvel_js_draw(rgba_.data(), w, h, x0, y0, rw, rh);
}

void WebBackend::wait(int timeout_ms, bool want_input) {
  if (held_release_ >= 0 && !machine().mouse.news) {  // the press was read: let go
    deliver_mouse(machine().mouse.x, machine().mouse.y, held_release_);
    held_release_ = -1;
    ++delivered_;
  }
  const double start_exact = oruvel_js_now_ms();
  own_ms_ += start_exact - returned_ms_;  // the program's own time since the last wait
  // A program polling (kbhit and its millisecond's pause, mouse reads) comes here again
  // and again. The browser gets its turn, to deliver events and to paint, every few
  // milliseconds. A program that polls back to back, doing next to nothing between (a loop
  // waiting for a key or a click: polls a few microseconds apart), is idle once it has done
  // so for a while: its polls then pause until input comes or a moment has passed, so that
  // it costs next to nothing. One that works between its polls (printing looks for Esc
  // before each line) keeps its pace.
  const bool input_poll = want_input && timeout_ms == 0;
  const bool poll_pause = !want_input && timeout_ms > 0 && timeout_ms < kYieldMs;
  if (input_poll || poll_pause) {
    if (!polling_ || delivered_ != polled_delivered_) {
      polling_ = true;
      polling_since_ms_ = start_exact;
      polled_delivered_ = delivered_;
      own_ms_ = 0;
      polls_ = 0;
    }
    ++polls_;
    const double polled = start_exact - polling_since_ms_;
    const bool idle = polled >= kIdlePollMs && own_ms_ < polls_ * kIdleWorkMs;
    if (!idle && start_exact < yield_ms_ + kYieldMs) {
      returned_ms_ = start_exact;  // this return took next to nothing
      return;
    }
    present(false);
    oruvel_js_sleep(idle ? kIdlePauseMs : 0, idle ? 1 : 0);
    yield_ms_ = returned_ms_ = oruvel_js_now_ms();
    return;
  }
  polling_ = false;
  const std::uint64_t start = now_ms();
  const std::uint64_t deadline =
      timeout_ms < 0 ? UINT64_MAX : start + static_cast<std::uint64_t>(timeout_ms);
  const unsigned delivered_before = delivered_;
  for (;;) {
    present(false);
    const std::uint64_t now = now_ms();
    if ((want_input && delivered_ != delivered_before) || now >= deadline) {
      returned_ms_ = oruvel_js_now_ms();
      return;
    }
    // Until the deadline, input, or the cursor's next blink.
    std::uint64_t until = deadline;
    if (cursor_blinks()) until = std::min(until, (now / kCursorBlinkMs + 1) * kCursorBlinkMs);
    const int ms = until == UINT64_MAX ? -1 : static_cast<int>(until - now);
    oruvel_js_sleep(ms, want_input ? 1 : 0);
    yield_ms_ = oruvel_js_now_ms();
  }
}

}  // namespace

std::unique_ptr<Backend> make_web_backend(std::string* error) {
  const int has_page =
      EM_ASM_INT({ return Module.oruvel && document.getElementById('screen') ? 1 : 0; });
  if (!has_page) {
    *error = "the page has no screen to draw on";
    return nullptr;
  }
  // The browser's file system starts with every permission masked; files are made as a
  // desktop makes them (and kept with those modes), readable for the downloads.
  ::umask(022);
  auto b = std::make_unique<WebBackend>();
  b->start();
  return b;
}

}  // namespace platform

// File names as the page's controls show them: the names the programs give their files are
// glyph codes, which the user's computer knows as Tamil text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* oruvel_web_shown_name(const char* host_name) {
  static std::string shown;
  shown = platform::unicode_name(platform::dos_spelling(host_name));
  return shown.c_str();
}

// The file name a file from the user's computer gets: Tamil in it as the glyph codes the
// programs spell names with; a name with anything else keeps its own spelling.
extern "C" EMSCRIPTEN_KEEPALIVE const char* oruvel_web_host_name(const char* given) {
  static std::string host;
  std::string codes;
  std::vector<glyphtext::ConvertProblem> problems;
  const std::string_view name = given;
  const bool whole = glyphtext::unicode_to_document(name, {}, &codes, &problems) &&
                     codes.find_first_of("\r\n") == std::string::npos;
  host = whole ? platform::host_spelling(codes) : std::string(name);
  return host.c_str();
}

// The page's paste event (Shift-Ins, the browser's menu): the text as a paste key.
extern "C" EMSCRIPTEN_KEEPALIVE void oruvel_web_paste(const char* utf8) {
  if (platform::the_web_backend) platform::the_web_backend->paste(utf8);
}
