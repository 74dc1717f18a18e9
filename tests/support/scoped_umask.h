// SPDX-License-Identifier: MIT
// The umask set for the life of an object, for tests of the modes that new files get.
#pragma once

#include <sys/stat.h>

namespace testing_support {

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(saved_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t saved_;
};

}  // namespace testing_support
