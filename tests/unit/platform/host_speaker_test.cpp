// SPDX-License-Identifier: MIT
// The terminal's speaker on the host's sound device: SDL's dummy audio driver stands in for
// a sound card (it takes samples and plays them nowhere), an unknown driver for a machine
// without one (ssh, CI).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/speaker.h"

namespace {

// SDL_AUDIODRIVER for one test, the old value back afterwards.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    if (const char* was = std::getenv("SDL_AUDIODRIVER")) {
      had_ = true;
      was_ = was;
    }
    ::setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    if (had_)
      ::setenv("SDL_AUDIODRIVER", was_.c_str(), 1);
    else
      ::unsetenv("SDL_AUDIODRIVER");
  }

 private:
  bool had_ = false;
  std::string was_;
};

// What end() wrote, called count times.
std::string said_on_leaving(platform::HostSpeaker& speaker, int count) {
  std::FILE* f = std::tmpfile();
  for (int i = 0; i < count; ++i) speaker.end(f);
  std::rewind(f);
  std::string text;
  char buf[256];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

#ifdef ORUVEL_HAVE_SDL_AUDIO

TEST(HostSpeaker, ATonePlaysSamplesOnTheDevice) {
  AudioDriver driver("dummy");
  platform::HostSpeaker speaker;
  speaker.tone(880, 0);
  // The device's thread asks for samples in its own time: wait for it, boundedly.
  for (int i = 0; i < 500 && speaker.samples_sounded() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(speaker.samples_sounded(), 0u);
  speaker.tone(0, 100);
  EXPECT_EQ(speaker.silence_reason(), "");
  EXPECT_EQ(said_on_leaving(speaker, 2), "");
}

TEST(HostSpeaker, SilenceClosesTheDeviceAfterAWhile) {
  AudioDriver driver("dummy");
  platform::HostSpeaker speaker;
  EXPECT_EQ(speaker.wait_limit_ms(-1, 0), -1) << "nothing open: the wait is not cut short";
  speaker.tone(440, 0);
  EXPECT_EQ(speaker.wait_limit_ms(-1, 0), -1) << "a tone sounds until it is stopped";
  speaker.tone(0, 1000);
  EXPECT_EQ(speaker.wait_limit_ms(-1, 1000), 1000) << "the wait wakes to close the device";
  EXPECT_EQ(speaker.wait_limit_ms(200, 1000), 200);
  speaker.idle(4000);
  EXPECT_EQ(speaker.wait_limit_ms(-1, 4000), -1) << "closed after 3 s of silence";
  speaker.tone(440, 5000);  // opens it again
  EXPECT_EQ(speaker.silence_reason(), "");
}

TEST(HostSpeaker, WithoutADeviceTheReasonIsSaidOnce) {
  AudioDriver driver("no-such-audio-device");
  platform::HostSpeaker speaker;
  speaker.tone(440, 0);
  speaker.tone(0, 50);
  speaker.tone(660, 100);
  EXPECT_EQ(speaker.samples_sounded(), 0u);
  const std::string said = said_on_leaving(speaker, 3);
  EXPECT_EQ(said.rfind("tty: no sound: no audio device (SDL: ", 0), 0u) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
}

#else

TEST(HostSpeaker, WithoutSdlTheReasonIsSaidOnce) {
  platform::HostSpeaker speaker;
  speaker.tone(440, 0);
  EXPECT_EQ(said_on_leaving(speaker, 3),
            "tty: no sound: built without SDL (libsdl2-dev), which plays the speaker\n");
}

#endif

TEST(HostSpeaker, NothingIsSaidWhenNoToneWasAsked) {
  AudioDriver driver("no-such-audio-device");
  platform::HostSpeaker speaker;
  speaker.tone(0, 0);
  speaker.tone(18, 10);  // as low as the PC's timer goes: silence
  EXPECT_EQ(said_on_leaving(speaker, 1), "");
}

}  // namespace
