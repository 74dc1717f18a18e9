// SPDX-License-Identifier: MIT
// The PC speaker and the millisecond clock.
#pragma once

#include <cstdint>

// Starts a tone of freq_hz on the speaker (until nosound); 18 Hz or less sounds nothing.
void sound(unsigned freq_hz);
// Stops the tone.
void nosound();
// Waits ms milliseconds. Keys typed meanwhile are kept for getch; the screen stays live.
void delay(unsigned ms);
// Milliseconds since the program started (virtual in headless runs).
std::uint64_t clock_ms();
