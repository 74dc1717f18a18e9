// SPDX-License-Identifier: MIT
#include "sdl/sdl_backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "core/desktop.h"
#include "core/ending.h"
#include "core/machine.h"
#include "core/options.h"
#include "core/screen_image.h"
#include "core/screen_snapshot.h"
#include "platform/pc_keys.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_keys.h"
#include "sdl/sdl_layout.h"
#include "sdl/sdl_x11.h"

namespace platform {

namespace {

constexpr int kFrameMs = 16;         // at most about 60 frames a second
constexpr int kCursorBlinkMs = 133;  // half a blink period, near the VGA's 16-frame cycle
constexpr int kPumpMs = 5;           // a polling program sees new input this often
constexpr int kIdlePollMs = 100;     // polling this long with nothing arriving is idling
// The window's icon: one of the sizes the desktop entry's icon is installed in, the size
// window managers draw in title bars and task switchers. Its pixels are the font's enlarged
// by a whole factor, which stay sharp only at the size they were drawn for.
constexpr int kWindowIconSize = 48;

// The driver's button bits (bit 0 left, bit 1 right) of an SDL button mask.
int pc_buttons(Uint32 sdl_buttons) {
  return ((sdl_buttons & SDL_BUTTON_LMASK) != 0 ? 1 : 0) |
         ((sdl_buttons & SDL_BUTTON_RMASK) != 0 ? 2 : 0);
}

class SdlBackend : public Backend {
 public:
  SdlBackend() = default;
  ~SdlBackend() override { close(); }
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  bool open(std::string* error);

  void wait(int timeout_ms, bool want_input) override;
  std::uint64_t now_ms() override { return clock_ms(); }
  void tone(unsigned freq_hz) override;
  bool has_graphics() override { return true; }
  bool has_mouse() override { return true; }
  void shutdown() override { close(); }
  void show_title(const std::string& utf8) override {
    // Nothing goes through a connection that is lost, or to a window that is gone.
    if (window_ != nullptr && !x11_display_lost() && !x11_window_gone())
      SDL_SetWindowTitle(window_, utf8.c_str());
  }
  // The desktop's clipboard. On X11 the text is offered from this window while it lives;
  // a clipboard manager keeps it after the program has ended.
  bool clipboard_put(const std::string& utf8) override {
    return SDL_SetClipboardText(utf8.c_str()) == 0;
  }
  std::string clipboard_get() override {
    char* text = SDL_GetClipboardText();
    std::string got = text ? text : "";
    SDL_free(text);
    return got;
  }

 private:
  void close();
  // Starts the thread that wakes the wait when an end signal arrives.
  void start_waker();
  void stop_waker(bool join);
  // Ends the program when the window went from under it.
  void end_if_window_lost();
  void handle(const SDL_Event& e);
  void key_down(const SDL_KeyboardEvent& k);
  // A mouse event at (window_x, window_y) with SDL's button mask sdl_buttons.
  void mouse_state(int window_x, int window_y, Uint32 sdl_buttons);
  // Renders and presents when the picture changed (or force), no more than once a frame.
  void present_if_changed(bool force);
  // Gives the window the program's icon, when it can be read.
  void set_icon();
  bool cursor_blinks() const { return !shown_.graphics_mode && (shown_.cursor_start & 0x20) == 0; }
  // Copies the image's columns x0-x1 and rows y0-y1 (exclusive ends) into the window,
  // scaled onto the picture's place pic; returns the window rectangle written.
  SDL_Rect draw_scaled(SDL_Surface* surface, const std::vector<std::uint32_t>& image,
                       const PictureRect& pic, int x0, int y0, int x1, int y1);
  bool cursor_phase() const { return (clock_ms() / kCursorBlinkMs) % 2 == 0; }
  std::uint64_t clock_ms() const { return SDL_GetTicks64() - start_ms_; }

  SDL_Window* window_ = nullptr;
  // The speaker, as the terminal plays it too; gone once the window is given back.
  std::unique_ptr<SdlAudio> audio_ = std::make_unique<SdlAudio>();
  std::uint64_t start_ms_ = 0;        // SDL's ticks when the back end started
  std::uint64_t check_ms_ = 0;        // when the screen was last compared with the window
  std::uint64_t pump_ms_ = 0;         // when host events were last taken in
  bool audio_failed_ = false;         // the device could not be opened: said once
  bool check_owed_ = true;            // the program ran since the last comparison
  std::uint64_t polls_since_ms_ = 0;  // when the program began polling with nothing arriving
  bool polling_ = false;              // the program is in a run of input polls
  bool after_input_poll_ = false;     // the last wait was an input poll (the pause may follow)
  Uint32 mouse_buttons_ = 0;          // SDL's button mask as of the last button event
  Uint32 pending_release_ = 0;        // buttons let go before the program saw them pressed
  unsigned delivered_ = 0;            // input delivered so far (wait returns on a change)
  bool swallow_text_ = false;         // the last key press was taken whole: drop its text
  ScreenSnapshot shown_;              // what the window shows
  std::vector<std::uint32_t> argb_;   // render_screen's output, reused
  // The picture in both phases of the cursor's blink, rendered once each, so that a blink
  // costs neither a render nor a comparison. The window shows images_[shown_phase_].
  std::vector<std::uint32_t> images_[2];
  bool image_valid_[2] = {false, false};
  int shown_phase_ = 0;
  std::vector<std::uint32_t> row_;  // one scaled row on its way into the window
  int image_w_ = kTextImageWidth, image_h_ = kTextImageHeight;  // of the image shown
  bool full_redraw_ = true;  // the whole window must be drawn (new size, exposed)
  bool closed_ = false;
  // SDL's wait cannot watch the end signals' pipe, and a signal does not cut it short: a
  // thread that sleeps on the pipe wakes it with an event of this type.
  Uint32 wake_event_ = 0;
  std::thread waker_;
  int waker_stop_[2] = {-1, -1};  // written to let the thread go
};

bool SdlBackend::open(std::string* error) {
  // The end signals (Ctrl-C in the starting terminal among them) are the core's: they end
  // the program through its rescue, where SDL's own handlers would make them a window close.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The picture goes into the window's own memory and only changed parts are sent: cheaper
  // for a blinking cursor than a GL driver (on a machine without a graphics card, a pool of
  // rendering threads) repainting whole frames. The environment can still choose otherwise.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // The compositor may stay on: a word processor gains nothing from bypassing it.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
#ifdef __linux__
  // Without a Wayland session only X can give a window; trying Wayland as well would only
  // add its own complaint to ours.
  if (std::getenv("WAYLAND_DISPLAY") == nullptr)
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_DEFAULT);
#endif
  // The desktop finds the window's desktop entry (its StartupWMClass) and icon by the
  // window's class (X11) or app id (Wayland). SDL takes both from this variable when its video
  // starts, else from the executable's name, which a renamed or wrapped binary changes; a
  // class the user chose in the environment stays. Set only for SDL_Init, so that no
  // program this one starts (a print command) inherits it.
  const bool set_class = std::getenv("SDL_VIDEO_X11_WMCLASS") == nullptr;
  if (set_class) ::setenv("SDL_VIDEO_X11_WMCLASS", this_program().desktop_id, 0);
  const int init = SDL_Init(SDL_INIT_VIDEO);
  if (set_class) ::unsetenv("SDL_VIDEO_X11_WMCLASS");
  if (init != 0) {
    *error = std::string("cannot open a window (") + SDL_GetError() +
             "); use --backend=tty in a terminal, or --backend=headless";
    return false;
  }
  // Without a display SDL falls back to windows nobody can see; only a user who asks for
  // such a driver by name (SDL_VIDEODRIVER) gets one.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    *error =
        "there is no display to open a window on (is DISPLAY set?); use --backend=tty "
        "in a terminal, or --backend=headless";
    return false;
  }
  start_ms_ = SDL_GetTicks64();

  // Twice the PC's size when the desktop has room for it, else the PC's size.
  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 2 * kGraphicsWidth &&
      usable.h >= 2 * kGraphicsHeight + 40) {
    scale = 2;
  }
  window_ = SDL_CreateWindow(window_title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kGraphicsWidth * scale, kGraphicsHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  set_icon();
  SDL_SetWindowMinimumSize(window_, kGraphicsWidth / 2, kGraphicsHeight / 2);
  if (SDL_GetWindowSurface(window_) == nullptr) {
    *error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  SDL_StartTextInput();
  x11_watch(window_);
  wake_event_ = SDL_RegisterEvents(1);

  present_if_changed(true);
  return true;
}

void SdlBackend::close() {
  if (closed_) return;
  closed_ = true;
  // Without a connection the thread may be caught in SDL's wake-up call on it: it is left
  // to end with the process.
  stop_waker(!x11_display_lost());
  audio_.reset();  // the audio device needs no display
  // After the display or the window was lost, nothing more goes through the connection:
  // the server frees what the process had when its connection closes.
  x11_give_back(
      [](void* w) {
        if (w != nullptr) SDL_DestroyWindow(static_cast<SDL_Window*>(w));
        SDL_Quit();
      },
      window_);
  window_ = nullptr;
}

void SdlBackend::start_waker() {
  if (waker_.joinable() || wake_event_ == static_cast<Uint32>(-1) || end_wake_fd() < 0) return;
  if (::pipe2(waker_stop_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  const int end_fd = end_wake_fd(), stop_fd = waker_stop_[0];
  const Uint32 type = wake_event_;
  waker_ = std::thread([end_fd, stop_fd, type] {
    struct pollfd fds[2] = {{end_fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {
    }
    if ((fds[0].revents & POLLIN) == 0) return;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    SDL_PushEvent(&e);
  });
}

void SdlBackend::stop_waker(bool join) {
  if (!waker_.joinable()) return;
  [[maybe_unused]] const ssize_t w = ::write(waker_stop_[1], "s", 1);
  if (join) {
    waker_.join();
  } else {
    waker_.detach();
  }
  ::close(waker_stop_[0]);
  ::close(waker_stop_[1]);
  waker_stop_[0] = waker_stop_[1] = -1;
}

void SdlBackend::end_if_window_lost() {
  if (x11_display_lost()) end_unasked(EndCause::display_lost);
  if (x11_window_gone()) end_unasked(EndCause::window_destroyed);
}

// The picture the desktop shows for the program's entry, so that the window and its menu
// entry look the same. Without it (a build tree whose icons were not drawn, a program
// copied elsewhere) the window keeps the desktop's default icon.
void SdlBackend::set_icon() {
  IconImage icon = read_icon(program_icon_path(kWindowIconSize));
  if (icon.argb.empty()) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.argb.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

void SdlBackend::tone(unsigned freq_hz) {
  if (!audio_ || audio_->tone(freq_hz, clock_ms()) || freq_hz <= 18 || audio_failed_) return;
  audio_failed_ = true;
  std::fprintf(stderr, "sdl: no sound: %s\n", audio_->failure().c_str());
}

SDL_Rect SdlBackend::draw_scaled(SDL_Surface* surface, const std::vector<std::uint32_t>& image,
                                 const PictureRect& pic, int x0, int y0, int x1, int y1) {
  const int w = image_w_, h = image_h_;
  // Window column dx of the picture shows image column dx * w / pic.w (nearest pixel): the
  // first window column showing image column x is the ceiling of x * pic.w / w.
  auto first_dst = [](int src, int dst_len, int src_len) {
    return (src * dst_len + src_len - 1) / src_len;
  };
  const int dx0 = first_dst(x0, pic.w, w), dx1 = first_dst(x1, pic.w, w);
  const int dy0 = first_dst(y0, pic.h, h), dy1 = first_dst(y1, pic.h, h);
  SDL_Rect out{pic.x + dx0, pic.y + dy0, dx1 - dx0, dy1 - dy0};
  if (out.w <= 0 || out.h <= 0) return out;
  row_.resize(static_cast<std::size_t>(out.w));
  const int bytes_per_pixel = surface->format->BytesPerPixel;
  auto* pixels = static_cast<Uint8*>(surface->pixels);
  int last_sy = -1;
  Uint8* last_row = nullptr;
  for (int dy = dy0; dy < dy1; ++dy) {
    const int sy = dy * h / pic.h;
    Uint8* dst = pixels + static_cast<std::ptrdiff_t>(pic.y + dy) * surface->pitch +
                 static_cast<std::ptrdiff_t>(pic.x + dx0) * bytes_per_pixel;
    if (sy == last_sy) {
      std::memcpy(dst, last_row, static_cast<std::size_t>(out.w * bytes_per_pixel));
      continue;
    }
    const std::uint32_t* src = &image[static_cast<std::size_t>(sy * w)];
    for (int dx = dx0; dx < dx1; ++dx)
      row_[static_cast<std::size_t>(dx - dx0)] = src[dx * w / pic.w];
    SDL_ConvertPixels(out.w, 1, SDL_PIXELFORMAT_ARGB8888, row_.data(),
                      out.w * static_cast<int>(sizeof(std::uint32_t)), surface->format->format, dst,
                      surface->pitch);
    last_sy = sy;
    last_row = dst;
  }
  return out;
}

void SdlBackend::present_if_changed(bool force) {
  const std::uint64_t now = clock_ms();
  // At most one comparison a frame; wait comes back for an owed one.
  if (!force && !full_redraw_ && now < check_ms_ + kFrameMs) return;
  check_ms_ = now;
  check_owed_ = false;
  const ScreenSnapshot::Change change = shown_.take(machine(), cursor_phase());
  if (change == ScreenSnapshot::Change::none && !force && !full_redraw_) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {  // minimised, or between sizes: drawn whole when it returns
    full_redraw_ = true;
    return;
  }
  const int phase = shown_.cursor_phase ? 1 : 0;
  bool full = force || full_redraw_;
  int x0 = 0, y0 = 0, x1 = image_w_, y1 = image_h_;
  if (change == ScreenSnapshot::Change::cursor_blink && !full && image_valid_[phase]) {
    // The two phases differ in the cursor's cell only.
    x0 = std::clamp(shown_.cursor_x, 0, kTextColumns - 1) * kCellWidth;
    y0 = std::clamp(shown_.cursor_y, 0, kTextRows - 1) * kCellHeight;
    x1 = x0 + kCellWidth;
    y1 = y0 + kCellHeight;
  } else {
    int w = 0, h = 0;
    render_screen(argb_, w, h, shown_.cursor_phase);
    const std::vector<std::uint32_t>& old = images_[shown_phase_];
    full = full || w != image_w_ || h != image_h_ || !image_valid_[shown_phase_] ||
           old.size() != argb_.size();
    image_w_ = w;
    image_h_ = h;
    x0 = 0, y0 = 0, x1 = w, y1 = h;
    if (!full) {
      // Only what changed goes to the window.
      const PixelRect r = changed_rect(argb_.data(), old.data(), w, h);
      x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
    }
    if (change == ScreenSnapshot::Change::picture || full) image_valid_[1 - phase] = false;
    images_[phase].swap(argb_);
    image_valid_[phase] = true;
    if (!full && x0 >= x1) {
      shown_phase_ = phase;
      return;
    }
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
    full_redraw_ = true;
    return;
  }
  const PictureRect pic = picture_rect(surface->w, surface->h, image_w_, image_h_);
  if (full) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  const SDL_Rect written = draw_scaled(surface, images_[phase], pic, x0, y0, x1, y1);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  shown_phase_ = phase;
  if (full)
    SDL_UpdateWindowSurface(window_);
  else
    SDL_UpdateWindowSurfaceRects(window_, &written, 1);
  full_redraw_ = false;
  // The program draws its own pointer on the graphics screen; the desktop's would be a second.
  SDL_ShowCursor(shown_.graphics_mode ? SDL_DISABLE : SDL_ENABLE);
}

void SdlBackend::mouse_state(int window_x, int window_y, Uint32 sdl_buttons) {
  int win_w = 0, win_h = 0;
  SDL_GetWindowSize(window_, &win_w, &win_h);
  int x = 0, y = 0;
  window_to_image(picture_rect(win_w, win_h, image_w_, image_h_), image_w_, image_h_, window_x,
                  window_y, &x, &y);
  deliver_mouse(x, y, pc_buttons(sdl_buttons | pending_release_));
  ++delivered_;
}

void SdlBackend::key_down(const SDL_KeyboardEvent& k) {
  const PcKey key = sdl_key_to_pc(k.keysym.sym, k.keysym.mod);
  swallow_text_ = key.kind != PcKey::Kind::text;
  switch (key.kind) {
    case PcKey::Kind::byte:
      deliver_key(key.code);
      ++delivered_;
      break;
    case PcKey::Kind::extended:
      deliver_key(0, key.code, true);
      ++delivered_;
      break;
    case PcKey::Kind::paste:
      deliver_clipboard_paste();
      ++delivered_;
      break;
    case PcKey::Kind::fullscreen:
      if (k.repeat == 0) {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        full_redraw_ = true;
      }
      break;
    case PcKey::Kind::text:
    case PcKey::Kind::none:
      break;
  }
}

void SdlBackend::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      key_down(e.key);
      break;
    case SDL_TEXTINPUT:
      if (!swallow_text_) {
        for (char c : sdl_text_to_pc(e.text.text)) {
          deliver_key(static_cast<unsigned char>(c));
          ++delivered_;
        }
      }
      break;
    case SDL_MOUSEMOTION:
      mouse_state(e.motion.x, e.motion.y, mouse_buttons_);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // The state as of this event, not of the last pump: a quick click is not lost.
      const Uint32 bit = SDL_BUTTON(e.button.button);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        mouse_buttons_ |= bit;
      } else {
        mouse_buttons_ &= ~bit;
        // A click quicker than the program's polls still shows as pressed to one read.
        const MouseState& m = machine().mouse;
        if (m.news && (m.buttons & pc_buttons(bit)) != 0) pending_release_ |= bit;
      }
      mouse_state(e.button.x, e.button.y, mouse_buttons_);
      break;
    }
    case SDL_QUIT:
      // Closing the window asks the program to leave its own way: the request, and Esc, so
      // that whatever is open closes as Esc closes it and the editor then asks its question
      // about the document. Many desktops close a window on Alt-F4 before the program sees
      // the key; with Alt held this was that key, which is one of the editor's commands, so
      // it goes to the program as Alt-F4.
      if ((SDL_GetModState() & KMOD_ALT) != 0) {
        deliver_key(0, static_cast<unsigned char>(alt_scan(PcKeyId::f4)), true);
      } else {
        request_close();
        deliver_key(kEsc);
      }
      ++delivered_;
      break;
    case SDL_SYSWMEVENT:
      x11_note_event(e.syswm.msg);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        full_redraw_ = true;  // now: the window is empty or stretched until then
      }
      break;
    default:
      break;
  }
}

void SdlBackend::wait(int timeout_ms, bool want_input) {
  const std::uint64_t deadline =
      timeout_ms < 0 ? UINT64_MAX : clock_ms() + static_cast<std::uint64_t>(timeout_ms);
  const unsigned delivered_before = delivered_;
  // A program polling (kbhit, mouse reads) comes here twice a millisecond; taking in host
  // events every time would cost more than the polling itself, so a poll takes them in every
  // few milliseconds and sleeps without waking on them.
  const bool poll = timeout_ms == 0 || (!want_input && timeout_ms < kPumpMs);
  check_owed_ = true;  // the program ran since the last wait
  // A program that has done nothing but poll for input for a while (kbhit or a mouse read,
  // each an input poll and a millisecond's pause) is idle: its pauses then last as long as
  // input may wait. Any other wait (a delay between notes, a loop of short delays) or any
  // input ends the run of polls, so timing stays exact where a program keeps time.
  const bool input_poll = want_input && timeout_ms == 0;
  const bool poll_pause =
      after_input_poll_ && !want_input && timeout_ms > 0 && timeout_ms < kPumpMs;
  if (!input_poll && !poll_pause) polling_ = false;
  if ((input_poll || poll_pause) && !polling_) {
    polling_ = true;
    polls_since_ms_ = clock_ms();
  }
  after_input_poll_ = input_poll;
  start_waker();
  for (;;) {
    // An end signal: the core's wait ends the program through its rescue.
    if (end_pending()) return;
    end_if_window_lost();
    std::uint64_t now = clock_ms();
    if (!poll || now >= pump_ms_ + kPumpMs) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) handle(e);
      pump_ms_ = now;
    }
    if (pending_release_ != 0 && !machine().mouse.news) {  // the press was read: let go
      pending_release_ = 0;
      deliver_mouse(machine().mouse.x, machine().mouse.y, pc_buttons(mouse_buttons_));
      ++delivered_;
    }
    if (cursor_blinks() && cursor_phase() != shown_.cursor_phase) check_owed_ = true;
    if (check_owed_ || full_redraw_) present_if_changed(false);
    if (audio_) audio_->idle(now);
    if (delivered_ != delivered_before) polling_ = false;
    if (want_input && delivered_ != delivered_before) return;
    now = clock_ms();
    if (now >= deadline) return;

    // Sleep until an event, the deadline, the comparison owed, the cursor's next blink or
    // the audio device's closing, whichever comes first.
    std::uint64_t wake = deadline;
    if (check_owed_ || full_redraw_) wake = std::min(wake, check_ms_ + kFrameMs);
    if (cursor_blinks()) wake = std::min(wake, (now / kCursorBlinkMs + 1) * kCursorBlinkMs);
    if (audio_) wake = std::min(wake, audio_->next_idle_ms());
    const int sleep_ms =
        static_cast<int>(std::clamp<std::uint64_t>(wake > now ? wake - now : 0, 1, 1000));
    if (poll) {
      const bool idle = poll_pause && polling_ && now >= polls_since_ms_ + kIdlePollMs;
      SDL_Delay(static_cast<Uint32>(idle ? std::max(sleep_ms, kPumpMs) : sleep_ms));
    } else {
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, sleep_ms)) handle(e);
    }
  }
}

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(std::string* error) {
  auto b = std::make_unique<SdlBackend>();
  if (!b->open(error)) return nullptr;
  return b;
}

}  // namespace platform
