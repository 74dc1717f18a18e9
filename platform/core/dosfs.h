// SPDX-License-Identifier: MIT
// The DOS file services' internals: the path resolver and the wildcard matcher, pure enough
// to test from tables, and the reset that tests use between cases.
//
// How DOS paths meet the host (the contract is in platform/include/platform/dos.h):
//   - C: is the host file system. "C:\" is the host root; a relative path on C: stays
//     relative to the host's current directory, which is C:'s current directory: dos::chdir
//     on C: changes the host's, and dos::getcwd shows it as "C:" followed by the host path
//     with its slashes turned into backslashes ("/home/user/docs" -> "C:\home\user\docs").
//   - A drive mapped by --drive=X:PATH is rooted at PATH (a relative PATH is taken against
//     the directory the process started in, so a later chdir on C: does not move it) and
//     keeps its own current directory, as DOS kept one per drive. ".." never climbs above a
//     mapped drive's root.
//   - "\oruvel\..." with no drive or with C: names the installed data directory,
//     whatever drive is current: the programs name their shipped files that way. It is
//     config().data_dir when set, else <directory of the executable>/../share/oruvel.
//     On a mapped drive, "X:\oruvel" is that drive's own directory of that name.
//   - Each name is looked up in its host directory: the exact name when it exists, else
//     the first name in byte order that equals it without regard to ASCII case, else the
//     name as given (so that a new file is created as written). Once a name is missing,
//     the names after it are used as given.
//
// Files: dos::fopen refuses directories (EISDIR), whatever is not a regular file (EINVAL;
// opened without blocking, so a FIFO is refused at once, core/host_open.h) and unknown mode
// letters (EINVAL); other failures leave errno as the host set it. A text-mode stream is a
// glibc cookie stream over the descriptor; its positions are byte offsets in the file, so
// rewind, fseek to 0 or to the end and ftell at the end are exact, while ftell in the middle
// of translated text is not (as the C standard allows for text streams). dos::rename never
// replaces an existing file (EEXIST), as DOS did not, but renaming a file to another case of
// its own name works. dos::remove and dos::unlink delete files only.
#pragma once

#include <string>
#include <vector>

namespace platform {

// A DOS path resolved to the host.
struct ResolvedPath {
  bool ok = false;         // false: the drive does not exist (errno is ENODEV)
  int drive = 2;           // 0 = A:
  bool host_drive = true;  // C:, the host file system (else a mapped drive)
  bool data_dir = false;   // the path is under "\oruvel\"
  std::string host;        // the host path ("." for C:'s current directory)
  // For a mapped drive, the names from its root to the path (host spelling), so that chdir
  // can keep them as the drive's current directory.
  std::vector<std::string> names;
  bool found = false;  // every name of the path exists on the host
};

ResolvedPath resolve_dos_path(const char* path);

// DOS wildcard matching of one name, without regard to ASCII case: '*' any run of
// characters, '?' exactly one; a pattern ending in ".*" also matches the names that its
// part before ".*" matches whole (so "*.*" matches every name and "README.*" matches
// "README"); a pattern ending in a lone "." also matches names without a dot that its
// part before the dot matches ("*." finds the names without an extension).
bool dos_wildcard_match(const std::string& pattern, const std::string& name);

// The data directory that "\oruvel\" stands for, as described above.
std::string dos_data_dir();

// Where the program is installed: the directory above the executable's own (/usr for
// /usr/bin/wordproc, the build tree for build/debug/bin/wordproc), whose share/ holds what
// ships with it; /usr when the executable cannot be found.
std::string install_prefix();

// Back to the state at start-up: C: current, every mapped drive at its root, and the
// directory that relative drive roots are taken against re-read from the host's current
// directory. Tests call it after changing into their own directory.
void dosfs_reset();

}  // namespace platform
