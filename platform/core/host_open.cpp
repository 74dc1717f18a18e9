// SPDX-License-Identifier: MIT
#include "core/host_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int open_regular_file(const char* host_path, int flags, mode_t create_mode) {
  // O_NONBLOCK only for the open itself: a FIFO opens at once (for writing, with ENXIO when
  // nobody reads it), so that its type can be seen and refused.
  const int fd = ::open(host_path, flags | O_NONBLOCK | O_CLOEXEC, create_mode);
  if (fd < 0) return -1;
  struct stat st;
  int refusal = 0;
  if (::fstat(fd, &st) != 0) refusal = errno;
  else if (S_ISDIR(st.st_mode)) refusal = EISDIR;  // DOS opens no directory as a file
  else if (!S_ISREG(st.st_mode)) refusal = EINVAL;
  if (refusal == 0 && !(flags & O_NONBLOCK)) {
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) refusal = errno;
  }
  if (refusal != 0) {
    ::close(fd);
    errno = refusal;
    return -1;
  }
  return fd;
}

}  // namespace platform
