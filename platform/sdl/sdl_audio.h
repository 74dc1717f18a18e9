// SPDX-License-Identifier: MIT
// The PC speaker through the host's sound device, by SDL's audio subsystem alone: no window
// and no video, so the terminal back end sounds as the window does. SDL's types stay in
// sdl_audio.cpp; the back ends see only this class.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class SdlAudio {
 public:
  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Sounds freq_hz (0 = silence) from now on; now_ms is the back end's clock. The first tone
  // after a silence opens the device; false when there is none (failure() says why, and no
  // later tone tries again).
  bool tone(unsigned freq_hz, std::uint64_t now_ms);
  // Closes the device once the speaker has been silent for a while: an open device, even
  // paused, keeps SDL's audio thread waking a hundred times a second. Called from the wait.
  void idle(std::uint64_t now_ms);
  // When idle() next has work to do (UINT64_MAX: none), for the wait's sleep.
  std::uint64_t next_idle_ms() const;
  // Why there is no sound, empty while the device opened (or none was asked for yet).
  const std::string& failure() const { return failure_; }
  // Samples written away from zero so far (the device's thread counts them): what the
  // listener would have heard.
  std::uint64_t samples_sounded() const;

  struct Device;  // the device and the tone as its thread sees them (sdl_audio.cpp)

 private:
  std::unique_ptr<Device> device_;
  std::string failure_;
  bool initialised_ = false;           // this object started SDL's audio subsystem
  std::uint64_t silent_since_ms_ = 0;  // when the speaker stopped (the device closes later)
};

}  // namespace platform
