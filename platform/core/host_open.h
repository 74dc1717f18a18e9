// SPDX-License-Identifier: MIT
// Opening a host file that the programs will read or write as a file, never waiting for it.
//
// A FIFO holds open() for reading until some writer comes, and for writing until some reader
// does, deaf to every signal the programs handle (they act on them only at their next wait);
// a device such as /dev/zero reads for ever. Neither is a file in the DOS sense, so the
// descriptor is opened without blocking and its own type (fstat of the descriptor, not of
// the path, which may change in between) decides: only a regular file is kept.
#pragma once

#include <sys/types.h>

namespace platform {

// The rule is hostfile's (hostfile/include/hostfile/hostfile.h), below the platform, so that
// the tools below it open files the same way.
// open(2) of host_path with flags (O_CLOEXEC is added; O_CREAT takes create_mode), refusing
// all but a regular file: a directory with EISDIR, anything else (a FIFO, a device, a
// socket) with EINVAL. The descriptor returned blocks as usual for its reads and writes.
// -1 with errno when refused or when open(2) failed (ENXIO: a FIFO to write that nobody
// reads).
int open_regular_file(const char* host_path, int flags, mode_t create_mode = 0666);

}  // namespace platform
