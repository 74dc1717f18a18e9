// SPDX-License-Identifier: MIT
// The PC speaker and the clock. The core decides what sounds (nothing at 18 Hz or less)
// and logs every change; the back end makes the sound.
#include "core/speaker.h"

#include <cstdint>
#include <cstdio>

#include "core/backend.h"
#include "core/machine.h"
#include "platform/sound.h"
#ifdef ORUVEL_HAVE_SDL_AUDIO
#include "sdl/sdl_audio.h"
#else
namespace platform {
// Without SDL there is no device to play on: HostSpeaker's pointer to one stays empty.
class SdlAudio {};
}  // namespace platform
#endif

namespace platform {

namespace {
std::FILE* speaker_log = nullptr;  // --speaker-log, open for the whole run

void set_tone(unsigned freq_hz) {
  auto& s = machine().speaker;
  if (freq_hz <= 18) freq_hz = 0;  // the timer cannot make a tone that low: silence
  if (freq_hz == s.freq_hz) return;
  s.freq_hz = freq_hz;
  if (speaker_log) {
    std::fprintf(speaker_log, "%llu %u\n", static_cast<unsigned long long>(clock_ms()), freq_hz);
    std::fflush(speaker_log);
  }
  if (Backend* b = backend()) b->tone(freq_hz);
}
}  // namespace

bool speaker_open_log(const std::string& path) {
  speaker_close_log();
  speaker_log = std::fopen(path.c_str(), "w");
  return speaker_log != nullptr;
}

void speaker_close_log() {
  if (speaker_log) std::fclose(speaker_log);
  speaker_log = nullptr;
}

#ifdef ORUVEL_HAVE_SDL_AUDIO
HostSpeaker::HostSpeaker() : audio_(std::make_unique<SdlAudio>()) {}
#else
HostSpeaker::HostSpeaker() = default;
#endif

HostSpeaker::~HostSpeaker() = default;

void HostSpeaker::tone(unsigned freq_hz, std::uint64_t now_ms) {
  if (freq_hz > 18) asked_ = true;  // lower tones are silence, even on a PC
#ifdef ORUVEL_HAVE_SDL_AUDIO
  audio_->tone(freq_hz, now_ms);
#else
  (void)now_ms;
#endif
}

void HostSpeaker::idle(std::uint64_t now_ms) {
#ifdef ORUVEL_HAVE_SDL_AUDIO
  audio_->idle(now_ms);
#else
  (void)now_ms;
#endif
}

int HostSpeaker::wait_limit_ms(int limit_ms, std::uint64_t now_ms) const {
#ifdef ORUVEL_HAVE_SDL_AUDIO
  const std::uint64_t due = audio_->next_idle_ms();
  if (due == UINT64_MAX) return limit_ms;
  const std::uint64_t left = due > now_ms ? due - now_ms : 0;
  const int left_ms = left > 1000 ? 1000 : static_cast<int>(left);
  return limit_ms < 0 || left_ms < limit_ms ? left_ms : limit_ms;
#else
  (void)now_ms;
  return limit_ms;
#endif
}

std::string HostSpeaker::silence_reason() const {
  if (!asked_) return {};
#ifdef ORUVEL_HAVE_SDL_AUDIO
  if (audio_->failure().empty()) return {};
  // Over ssh, in CI or in a container there is no device to play on.
  return "no audio device (SDL: " + audio_->failure() + ")";
#else
  return "built without SDL (libsdl2-dev), which plays the speaker";
#endif
}

void HostSpeaker::end(std::FILE* err) {
  if (said_) return;
  const std::string reason = silence_reason();
  if (reason.empty()) return;
  said_ = true;
  std::fprintf(err, "tty: no sound: %s\n", reason.c_str());
}

std::uint64_t HostSpeaker::samples_sounded() const {
#ifdef ORUVEL_HAVE_SDL_AUDIO
  return audio_->samples_sounded();
#else
  return 0;
#endif
}

}  // namespace platform

void sound(unsigned freq_hz) { platform::set_tone(freq_hz); }

void nosound() { platform::set_tone(0); }

void delay(unsigned ms) { platform::wait(static_cast<int>(ms), false); }

std::uint64_t clock_ms() {
  platform::Backend* b = platform::backend();
  return b ? b->now_ms() : 0;
}
