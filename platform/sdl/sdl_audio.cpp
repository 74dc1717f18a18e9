// SPDX-License-Identifier: MIT
#include "sdl/sdl_audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <limits>

namespace platform {

namespace {

constexpr int kAudioRateHz = 48000;
constexpr float kToneAmplitude = 0.18f;  // a fraction of full scale: a speaker, not a siren
constexpr float kRampMs = 3.0f;          // fade in and out, so that tones start without a click
constexpr std::uint64_t kAudioIdleMs = 3000;  // silence this long closes the audio device

}  // namespace

// The speaker as the audio callback sees it. The main thread writes freq_hz; the callback
// keeps the phase and the fade.
struct SdlAudio::Device {
  SDL_AudioDeviceID id = 0;               // 0 = closed
  std::atomic<unsigned> freq_hz{0};       // the requested tone, 0 = silence
  std::atomic<std::uint64_t> sounded{0};  // samples written away from zero
  double phase = 0.0;                     // position in the period, 0 to 1
  float gain = 0.0f;                      // the fade, 0 to 1
  unsigned sounding_hz = 0;               // the tone being faded out after a stop
};

namespace {

void audio_callback(void* user, Uint8* stream, int len) {
  auto& t = *static_cast<SdlAudio::Device*>(user);
  float* out = reinterpret_cast<float*>(stream);
  const int count = len / static_cast<int>(sizeof(float));
  const float step = 1000.0f / (kRampMs * static_cast<float>(kAudioRateHz));
  const unsigned want = t.freq_hz.load(std::memory_order_relaxed);
  if (want != 0) t.sounding_hz = want;
  std::uint64_t sounded = 0;
  for (int i = 0; i < count; ++i) {
    if (want != 0)
      t.gain = std::min(1.0f, t.gain + step);
    else
      t.gain = std::max(0.0f, t.gain - step);
    if (t.gain <= 0.0f || t.sounding_hz == 0) {
      out[i] = 0.0f;
      t.phase = 0.0;
      continue;
    }
    t.phase += static_cast<double>(t.sounding_hz) / kAudioRateHz;
    t.phase -= static_cast<double>(static_cast<int>(t.phase));
    out[i] = (t.phase < 0.5 ? kToneAmplitude : -kToneAmplitude) * t.gain;
    ++sounded;
  }
  t.sounded.fetch_add(sounded, std::memory_order_relaxed);
}

// Standard error pointed at /dev/null while it lives. The sound libraries below SDL (ALSA's
// configuration above all) write their own complaints there when there is no device; in a
// terminal those land in the middle of the program's screen. What went wrong still comes
// back as SDL's error, and is said once, after the terminal is given back.
class QuietStderr {
 public:
  QuietStderr() : saved_(::dup(2)) {
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null_fd >= 0) ::dup2(null_fd, 2);
    if (null_fd >= 0) ::close(null_fd);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    ::dup2(saved_, 2);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;  // the real standard error, -1 when it could not be kept (then left alone)
};

}  // namespace

SdlAudio::SdlAudio() : device_(std::make_unique<Device>()) {}

SdlAudio::~SdlAudio() {
  if (device_->id != 0) SDL_CloseAudioDevice(device_->id);
  device_->id = 0;
  // SDL counts the subsystem's users: the window's own stays up until it quits SDL.
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::tone(unsigned freq_hz, std::uint64_t now_ms) {
  if (freq_hz <= 18) freq_hz = 0;  // below what the PC's timer can sound
  device_->freq_hz.store(freq_hz, std::memory_order_relaxed);
  if (freq_hz == 0) {
    silent_since_ms_ = now_ms;
    return device_->id != 0;
  }
  if (device_->id != 0) return true;
  if (!failure_.empty()) return false;
  // Only the audio subsystem: SDL_Init's video would want a display the terminal has not.
  const QuietStderr quiet;
  if (!initialised_ && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failure_ = SDL_GetError();
  } else {
    initialised_ = true;
    SDL_AudioSpec want{};
    want.freq = kAudioRateHz;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 10 ms: tones start and stop on time
    want.callback = audio_callback;
    want.userdata = device_.get();
    device_->id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_->id == 0) failure_ = SDL_GetError();
  }
  if (device_->id == 0) {
    if (failure_.empty()) failure_ = "no audio device";
    return false;
  }
  SDL_PauseAudioDevice(device_->id, 0);
  return true;
}

void SdlAudio::idle(std::uint64_t now_ms) {
  if (device_->id != 0 && device_->freq_hz.load(std::memory_order_relaxed) == 0 &&
      now_ms >= silent_since_ms_ + kAudioIdleMs) {
    SDL_CloseAudioDevice(device_->id);
    device_->id = 0;
  }
}

std::uint64_t SdlAudio::next_idle_ms() const {
  if (device_->id != 0 && device_->freq_hz.load(std::memory_order_relaxed) == 0)
    return silent_since_ms_ + kAudioIdleMs;
  return std::numeric_limits<std::uint64_t>::max();
}

std::uint64_t SdlAudio::samples_sounded() const {
  return device_->sounded.load(std::memory_order_relaxed);
}

}  // namespace platform
