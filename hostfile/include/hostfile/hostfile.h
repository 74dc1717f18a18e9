// SPDX-License-Identifier: MIT
// Host files written whole and safely: the one way every program and tool of the project puts
// a file in place (the editor's documents and recovery files, fontedit's fonts, tamilconv's
// and escp2pdf's outputs, the virtual printer's PDF and PNG pages). It lies below everything
// else and needs nothing but the C library, so that the tools below the platform use it as
// the platform's DOS file services do.
//
// A file is replaced, not written in place, wherever a new file can be all the old one was.
// The bytes go to a new, hidden file beside the one they replace (its name begins with a dot
// and is never one the user has, made with O_CREAT|O_EXCL|O_NOFOLLOW, so never through a
// link); only once every byte is written and has reached the disk does it take the old
// file's place, in one step (rename). There is always either the old file or the new one,
// whole: a failure on the way (a full disk, a write refused, a file system gone read-only)
// leaves the old file as it was and nothing beside it.
//
// Where a new file would lose something of the old one (Kind::user_file says when), the new
// bytes are written over the old file in place instead, so that its inode, and with it every
// hard link, its owner, group, mode, ACLs and extended attributes, stays. The bytes are
// collected first (beside the file as above, or where the directory takes no file in a file
// of no name elsewhere); at the commit the old content is kept whole in a backup, private
// and on the disk, then the new bytes go over the file, and the backup is removed. A failure
// part-way writes the old content back; when even that fails the backup stays, and
// last_backup() names it.
//
// Paths are host paths, relative to the current directory or absolute.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>

namespace hostfile {

// What a replacement takes the path for.
enum class Kind {
  // A file the user named: a document, a font, a tool's output.
  //   - Symbolic links are followed to the end of their chain (a relative link taken from its
  //     own directory): that file is the one replaced, and the new file is written in its
  //     directory, so every link stays a link and points where it did. A link that points to
  //     nothing gets its file made, as for a new name (its directory must exist).
  //   - A link is followed only where no other user could have made it or changed where it
  //     leads (the program reads links itself, so the kernel's protected-symlinks rule cannot
  //     act for it): the link belongs to the user (the effective user) or to root, and so does
  //     every directory from the root of the file system down to it, none of which anybody
  //     else may write. In a sticky directory that others may write (/tmp), the entries of the
  //     user or root count, since nobody else may rename or remove them; a directory that its
  //     group may write counts when that group is its owner's own (named as the owner, with
  //     nobody else in it). Any other link is refused with EPERM. The same holds for the
  //     links of the directories on the way.
  //   - Refused, with errno: an existing file that the user may not write (EACCES; access(2),
  //     as the real user; root may), a directory (EISDIR), anything else that is not a
  //     regular file (EINVAL: a device, a FIFO, a socket), a chain of links that never ends
  //     (ELOOP), and a directory that takes no new file where there is no file yet (as
  //     open(2) says).
  //   - The new file keeps the read, write and execute bits of the file it replaces, never its
  //     set-id bits; its owner and group, and its extended attributes (the ACLs among them):
  //     every one this process can read, except file capabilities (security.capability),
  //     which go with the bytes as set-id bits do; one the host refuses to set (security.*,
  //     trusted.*) is passed over. A new file gets 0666 less the umask.
  //   - Written in place instead (above), so that nothing of the old file is lost: a file
  //     with other hard links (every name gets the new content), a file whose owner or group
  //     a new file could not have (a user who is not root saving another user's file, or a
  //     file of a group they are not in), a file whose ACL a new file could not take, and a
  //     file the user may write in a directory that takes no new file (EACCES or EPERM;
  //     its bytes wait in a file of no name in the backup directory, else $TMPDIR or /tmp).
  //     Its backup is made beside it, else in the backup directory (set_backup_directory);
  //     when neither takes one (or the file cannot be read to make it), the commit is
  //     refused with the first place's errno and the file stays as it was. A read-only file
  //     system takes neither way (EROFS).
  user_file,
  // A copy that is the user's alone, such as the editor's recovery file. Nothing is ever
  // written through a link to it, and nothing but a regular file of the user's own is
  // replaced: refused are whatever of another user's stands at the name (EPERM, a link
  // included), a symbolic link of the user's own (ELOOP), a directory (EISDIR), anything else
  // that is not a regular file (EINVAL), and a file the user may not write (EACCES).
  // Directories on the way are followed as for a user file. The new file is the user's with
  // mode 0600, whatever the umask and whatever the file it replaces had.
  private_copy,
};

// Makes the stream the caller writes through, over the new file's descriptor fd, which the
// stream then owns; null when it cannot (fd is then closed with the new file's end). By
// default a byte-exact stdio stream (fdopen, "wb").
using StreamMaker = std::function<std::FILE*(int fd)>;

// Opens the new file that is to take the place of the file at path. The caller writes all of
// it and then either commits it or discards it; either ends the stream: never fclose it
// yourself. Null with errno when refused (see Kind) or when the new file cannot be made.
std::FILE* fopen_replacement(const std::string& path, Kind kind = Kind::user_file,
                             const StreamMaker& make_stream = nullptr);
// Flushes, writes the bytes through to the disk (fsync), closes and puts the new file in the
// old one's place (and the directory's change on the disk): 0 when done; -1 with errno when
// any of it failed, the old file as it was and the new one gone. Written in place (see
// Kind::user_file), the old content is backed up first, the new bytes written over the file,
// cut to their length and put on the disk, and the backup removed: 0; -1 with errno of the
// first failure, the old content written back, or, when that failed too, kept in the backup
// that last_backup() names. -1 with EINVAL for a stream that is no replacement (it stays
// open).
int commit_replacement(std::FILE* f);
// Closes the new file and removes it; the old file stays as it was.
void discard_replacement(std::FILE* f);

// Where an in-place write keeps its backup when the file's own directory takes no file: a
// directory of the user's own (the programs set their data directory at start-up). Empty,
// as at the start: nowhere, and such a write is refused.
void set_backup_directory(const std::string& dir);
// The same, found only when a backup first needs it (so that a program that never writes in
// place never makes its data directory); find returns "" for nowhere.
void set_backup_directory(std::function<std::string()> find);
// The path of the backup that the last commit left because the file it was made of could
// not be made whole again (the old content is there, whole); empty when none was left.
std::string last_backup();

// open(2) of path with flags (O_CLOEXEC is added; O_CREAT takes create_mode) as every file
// the programs read is opened: never waiting (a FIFO holds open() for reading until some
// writer comes, and for writing until some reader does), and only a regular file, as the
// descriptor's own type says (fstat, not the path's, which may change in between): a
// directory is refused with EISDIR, anything else (a FIFO, a device, a socket) with EINVAL.
// The descriptor returned blocks as usual for its reads and writes. -1 with errno when
// refused or when open(2) failed (ENXIO: a FIFO to write that nobody reads).
int open_regular_file(const char* path, int flags, mode_t create_mode = 0666);

// Opens the private copy at path for reading, as a private copy is written: nothing of
// another user's (EPERM), never through a symbolic link at the name (O_NOFOLLOW: ELOOP),
// without waiting (a FIFO is refused at once), and only a regular file (a directory EISDIR,
// anything else EINVAL). The descriptor, which blocks as usual for its reads, or -1 with
// errno.
int open_private(const std::string& path);

// What a refusal of fopen_replacement for a user file means, for a message after the path:
// "not a regular file; not replaced" (EINVAL), "a directory; not replaced" (EISDIR), "a
// symbolic link that another user could change; not followed" (EPERM). Empty for any other
// errno, which the C library's strerror says best.
std::string refusal_words(int error);

}  // namespace hostfile
