// SPDX-License-Identifier: MIT
// The speaker's log of tone changes (the --speaker-log option), and the host's sound for a
// back end that has no speaker of its own (the terminal).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace platform {

// Opens the log (truncating it); false when it cannot be created.
bool speaker_open_log(const std::string& path);
void speaker_close_log();

class SdlAudio;

// The speaker through the host's sound device: SDL's audio alone where SDL is built, nothing
// where it is not. When a tone could not be heard, end() says why, once.
class HostSpeaker {
 public:
  // SDL picks the device as it always does (SDL_AUDIODRIVER=dummy: a device that sounds
  // nowhere, for tests).
  HostSpeaker();
  ~HostSpeaker();
  HostSpeaker(const HostSpeaker&) = delete;
  HostSpeaker& operator=(const HostSpeaker&) = delete;

  // freq_hz 0 is silence; now_ms the back end's clock.
  void tone(unsigned freq_hz, std::uint64_t now_ms);
  // From the back end's wait: closes the device after a silence.
  void idle(std::uint64_t now_ms);
  // limit_ms (-1 = none) shortened so that the wait wakes for idle()'s work.
  int wait_limit_ms(int limit_ms, std::uint64_t now_ms) const;
  // Why the tones were silent, empty when they sounded or none was asked for.
  std::string silence_reason() const;
  // On leaving: writes "tty: no sound: REASON" to err the first time, when tones were silent.
  void end(std::FILE* err);
  // Samples the device was given away from zero (0 without SDL).
  std::uint64_t samples_sounded() const;

 private:
  std::unique_ptr<SdlAudio> audio_;  // null where SDL is not built
  bool asked_ = false;               // a tone was asked for
  bool said_ = false;                // the reason was said
};

}  // namespace platform
