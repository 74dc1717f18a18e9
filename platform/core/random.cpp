// SPDX-License-Identifier: MIT
// The C library's pseudo-random generator as the DOS compilers had it: a 32-bit linear
// congruential generator whose bits 16-30 are the result, so that a program that never
// seeds it sees the same sequence on every run.
#include "core/machine.h"
#include "platform/dos.h"
#include "platform/sound.h"

namespace dos {

int rand() {
  auto& seed = platform::machine().random_seed;
  seed = seed * 22695477u + 1u;
  return static_cast<int>((seed >> 16) & 0x7FFF);
}

void srand(unsigned seed) { platform::machine().random_seed = seed; }

int random(int n) { return static_cast<int>(static_cast<long>(dos::rand()) * n / 32768); }

void randomize() { dos::srand(static_cast<unsigned>(clock_ms())); }

}  // namespace dos
