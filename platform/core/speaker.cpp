// SPDX-License-Identifier: MIT
// The PC speaker and the clock. The core decides what sounds (nothing at 18 Hz or less)
// and logs every change; the back end makes the sound.
#include "core/speaker.h"

#include <cstdio>

#include "core/backend.h"
#include "core/machine.h"
#include "platform/sound.h"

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

}  // namespace platform

void sound(unsigned freq_hz) { platform::set_tone(freq_hz); }

void nosound() { platform::set_tone(0); }

void delay(unsigned ms) { platform::wait(static_cast<int>(ms), false); }

std::uint64_t clock_ms() {
  platform::Backend* b = platform::backend();
  return b ? b->now_ms() : 0;
}
