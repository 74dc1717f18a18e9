// SPDX-License-Identifier: MIT
// Running a command-line tool as its users do, for the tools' own tests (which link nothing
// of the platform): as an ordinary user, whose permission bits count (root writes whatever
// the bits say), and with writes that fail part-way, as on a full disk.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testing_support {

// Shell words to put before a command so that it runs as an ordinary user: none when the
// tests run as one already; when they run as root, setpriv to uid and gid 65534 (nobody),
// as the end-to-end runner does. False, with *why set, when root cannot switch here; the
// files the command must reach are the caller's to open to that user.
inline bool ordinary_user_words(std::string* words, std::string* why) {
  words->clear();
  if (::geteuid() != 0) return true;
  const char* kSetpriv = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  if (std::system((std::string(kSetpriv) + "true >/dev/null 2>&1").c_str()) != 0) {
    *why = "cannot switch to uid 65534 here (setpriv, from util-linux)";
    return false;
  }
  *words = kSetpriv;
  return true;
}

// Shell commands to put before a command so that no file it writes grows past `bytes`
// (whole 512-byte blocks): its write(2) past that fails with EFBIG, part-way through, as a
// write to a full disk fails with ENOSPC, and SIGXFSZ, which would end it instead, is
// ignored. This is how the tests show a full disk: a small file system of its own (a tmpfs
// of a few kilobytes) needs root to mount, and /dev/full cannot stand where the tool writes
// its new file while the old one stays.
inline std::string file_size_limit_commands(long bytes) {
  return "trap '' XFSZ; ulimit -f " + std::to_string(bytes / 512) + "; ";
}

}  // namespace testing_support
