// SPDX-License-Identifier: MIT
// Running a piece of a test as an ordinary user, whose permission bits count (root reads and
// writes whatever the bits say).
#pragma once

#include <functional>
#include <string>

namespace testing_support {

// Runs body in a child process as an ordinary user: uid and gid 65534 when the test runs as
// root, else the user running the test. The current directory must be open to that user.
// Returns what body returned (0-99), or 255 with *why set when there is no ordinary user to
// be had here.
int as_ordinary_user(const std::function<int()>& body, std::string* why);

}  // namespace testing_support
