// SPDX-License-Identifier: MIT
#include "ordinary_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace testing_support {

int as_ordinary_user(const std::function<int()>& body, std::string* why) {
  // Output still buffered here would be copied into the child and could come out twice.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    *why = "fork failed";
    return 255;
  }
  if (pid == 0) {
    if (::geteuid() == 0) {
      const uid_t nobody = 65534;
      // Groups go first: once the uid is no longer 0, the process may not change them.
      if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
          ::setresuid(nobody, nobody, nobody) != 0)
        ::_exit(200);
    }
    ::_exit(body());  // _exit: the parent's handlers and leak checks are not the child's
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
    *why = "the child process did not end normally";
    return 255;
  }
  // 200 is the child's own mark for a failed switch; body's 0-99 cannot collide with it.
  if (WEXITSTATUS(status) == 200) {
    *why = "cannot switch to uid 65534 here";
    return 255;
  }
  return WEXITSTATUS(status);
}

}  // namespace testing_support
