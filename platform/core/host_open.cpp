// SPDX-License-Identifier: MIT
#include "core/host_open.h"

#include "hostfile/hostfile.h"

namespace platform {

// Hands the call unchanged to hostfile and returns its descriptor or -1 as is.
int open_regular_file(const char* host_path, int flags, mode_t create_mode) {
  return hostfile::open_regular_file(host_path, flags, create_mode);
}

}  // namespace platform
