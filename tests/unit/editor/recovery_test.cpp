// SPDX-License-Identifier: MIT
// What keeps a document from being lost: whether it changed, the recovery file written on a
// sudden end and after a pause in typing, the offer of it at the next opening, and leaving
// when the save fails. Each case runs in a scratch directory; the user's data directory is
// one of the case's own.
#include "recovery.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "editor_keys.h"
#include "file_texts.h"
#include "filecmds.h"
#include "recovery_texts.h"
#include "savecopy.h"
#include "scoped_umask.h"
#include "screen_grid.h"
#include "tamil.h"

namespace {

using testing_support::document_lines;
using testing_support::editor_invariants;
using testing_support::expect_exact_keys;
using testing_support::KeyRun;
using testing_support::read_file;
using testing_support::run_keys;
using testing_support::ScreenShot;
using testing_support::start_editor;
using testing_support::type;
using testing_support::write_file;
using Lines = std::vector<std::string>;

const std::string kDoc = "\xF0\xF4\xED";  // what "ptm" types: the document's name
// Spelled out here and not taken from RecoveryName, so the tests with real files also notice a
// change in the naming rule.
const std::string kRecovery = "." + kDoc + ".sav";

// lstat does not follow links, so a link whose target is gone still counts as existing, and so
// does a directory.
bool exists(const std::string& name) {
  struct stat st;
  return ::lstat(name.c_str(), &st) == 0;
}
// Sets only the name in memory and touches no file; a longer name is cut to fit the buffer. The
// tests call it after start_editor.
void name_document(const std::string& name) {
  std::snprintf(FileName, sizeof FileName, "%s", name.c_str());
}

class Recovery : public testing_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    const char* old = std::getenv("XDG_DATA_HOME");
    saved_xdg_ = old ? std::optional<std::string>(old) : std::nullopt;
    ::mkdir(path("data").c_str(), 0700);
    ::setenv("XDG_DATA_HOME", path("data").c_str(), 1);
  }
  void TearDown() override {
    if (saved_xdg_)
      ::setenv("XDG_DATA_HOME", saved_xdg_->c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    ScratchDirTest::TearDown();
  }
  // The copy kept in the user's data directory for the document kDoc in dir (a directory
  // under the scratch directory; "" for the scratch directory itself), named by its path.
  std::string kept_elsewhere(const std::string& dir = "") const {
    char* real = ::realpath(dir_.c_str(), nullptr);
    std::string document = real ? real : dir_;
    std::free(real);
    if (!dir.empty()) document += "/" + dir;
    return path("data/oruvel/." + EscapedPath(document + "/" + kDoc) + ".sav");
  }

  // The same for a document whose directory was deleted under the editor: its path can no
  // longer be had, and the copy is named by the document's name alone.
  std::string kept_for_a_deleted_directory() const { return path("data/oruvel/" + kRecovery); }

  // Empty when the variable was not set, which is a different state from being set to an empty
  // text.
  std::optional<std::string> saved_xdg_;
};

// The dot goes in front of the last part of the name, after the last backslash, slash or colon,
// and .sav is added behind the whole name, extension included. Where that last part is empty,
// NOTITLE.ORV stands in for it.
TEST(RecoveryName, IsTheDocumentsNameHiddenWithSavBesideIt) {
  // clang-format off
  const struct { const char* document; const char* recovery; } cases[] = {
      {"LETTER.ORV",      ".LETTER.ORV.sav"},
      {"sub\\LETTER",     "sub\\.LETTER.sav"},
      {"a/b/LETTER",      "a/b/.LETTER.sav"},
      {"D:LETTER",        "D:.LETTER.sav"},
      {"",                ".NOTITLE.ORV.sav"},
      {"sub\\",           "sub\\.NOTITLE.ORV.sav"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(RecoveryName(c.document), c.recovery) << c.document;
}

// The lines given to start_editor count as what the file holds. The answer comes from comparing
// texts, not from a mark set by typing, so undoing the x by hand makes the document unchanged
// again.
TEST_F(Recovery, AChangeIsTrackedAgainstWhatTheFileHolds) {
  MenuBar M = start_editor({"one", "two"});
  EXPECT_EQ(IsDocumentChanged(), 0);
  type(M, "F7 Down End \"x\"");
  EXPECT_EQ(IsDocumentChanged(), 1);
  // CR LF stands between lines only; none follows the last.
  EXPECT_EQ(DocumentText(), "one\r\ntwox");
  EXPECT_EQ(T.RetLineNo(), 2) << "reading the document leaves its cursor where it was";
  EXPECT_EQ(editor_invariants(), "");
  type(M, "Backspace");
  EXPECT_EQ(IsDocumentChanged(), 0) << "back to what the file holds";
}

TEST_F(Recovery, LeavingWritesOnlyWhatChanged) {
  write_file(kDoc, "one\r\ntwo");
  MenuBar M = start_editor({"one", "two"});
  name_document(kDoc);
  ::chmod(kDoc.c_str(), 0640);
  struct stat before;
  ::stat(kDoc.c_str(), &before);
  EXPECT_EQ(LeaveDocument(), 1);
  struct stat after;
  ::stat(kDoc.c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino) << "an unchanged file is not written";

  type(M, "End \"!\"");
  EXPECT_EQ(LeaveDocument(), 1);
  EXPECT_EQ(read_file(kDoc), "one!\r\ntwo");
}

// A new document is written at leaving once it holds text, and a sudden end keeps exactly
// that: a start and quit leaves nothing behind. Empty lines alone are no text.
TEST_F(Recovery, ANewDocumentIsWrittenOnlyOnceItHoldsText) {
  // clang-format off
  const struct { const char* keys; const char* written; } cases[] = {
      {"",                            nullptr},    // untouched
      {"F7 \"abc\" Backspace Backspace Backspace", nullptr},  // typed, then all deleted
      {"Enter",                       nullptr},    // one empty line more
      {"Enter Enter Up",              nullptr},
      {"F7 \"abc\" Ctrl-Y",           nullptr},    // the line deleted
      {"F7 \" \"",                    " "},        // a blank is a character typed
      {"F7 Enter \"x\"",              "\r\nx"},
      {"F7 \"x\" Enter",              "x\r\n"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    MenuBar M = start_editor({});
    MarkDocumentNew();
    name_document("NEW.ORV");
    type(M, c.keys);
    EXPECT_EQ(MustSaveOnLeaving(), c.written ? 1 : 0);
    EXPECT_EQ(IsDocumentChanged(), c.written ? 1 : 0) << "the rescue keeps what leaving writes";
    KeepRecoveryFresh();
    EXPECT_EQ(exists(".NEW.ORV.sav"), c.written != nullptr) << "a pause keeps it too";
    EXPECT_EQ(LeaveDocument(), 1);
    EXPECT_EQ(read_file("NEW.ORV"),
              c.written ? std::optional<std::string>(c.written) : std::nullopt);
    EXPECT_FALSE(exists(".NEW.ORV.sav")) << "left normally: no copy stays";
    ::unlink("NEW.ORV");
  }
}

TEST_F(Recovery, ANewDocumentSavedIsADocumentWithAFile) {
  // Saved untouched (F9's save): its file exists, empty, and leaving finds nothing changed.
  MenuBar M = start_editor({});
  MarkDocumentNew();
  name_document("NEW.ORV");
  EXPECT_EQ(SaveFile(), 1);
  EXPECT_EQ(read_file("NEW.ORV"), "");
  EXPECT_EQ(MustSaveOnLeaving(), 0);
  // Emptied after a save, it is written empty: the file holds what was deleted.
  type(M, "F7 \"text\"");
  EXPECT_EQ(SaveFile(), 1);
  type(M, "Ctrl-Y");
  EXPECT_EQ(MustSaveOnLeaving(), 1);
  EXPECT_EQ(LeaveDocument(), 1);
  EXPECT_EQ(read_file("NEW.ORV"), "");

  // An untouched new document never replaces a file of its name that appeared meanwhile.
  start_editor({});
  MarkDocumentNew();
  name_document("NEW.ORV");
  write_file("NEW.ORV", "someone else's");
  EXPECT_EQ(LeaveDocument(), 1);
  EXPECT_EQ(read_file("NEW.ORV"), "someone else's");
}

TEST_F(Recovery, TheRescueKeepsExactlyTheUnsavedDocumentBesideIt) {
  write_file(kDoc, "one\r\ntwo");
  MenuBar M = start_editor({"one", "two"});
  name_document(kDoc);
  // With nothing unsaved the call only reports that and writes no copy.
  EXPECT_EQ(RescueDocument(), "the document had no unsaved changes");
  EXPECT_FALSE(exists(kRecovery));

  type(M, "F7 End \"3\" Enter \"three\"");
  const std::string said = RescueDocument();
  // The cursor was on the first line, so Enter opens the new line between one3 and two.
  EXPECT_EQ(read_file(kRecovery), "one3\r\nthree\r\ntwo");
  EXPECT_EQ(read_file(kDoc), "one\r\ntwo") << "the document's file is not touched";
  // The document's name is relative, but the message gives the full path, so the copy can be found
  // from any directory.
  EXPECT_EQ(said, "the unsaved document is in " + path(kRecovery));
}

TEST_F(Recovery, APauseInTypingRefreshesTheCopyAndASaveRemovesIt) {
  write_file(kDoc, "one");
  MenuBar M = start_editor({"one"});
  name_document(kDoc);
  // The tests call this directly in place of waiting for a pause. It brings the copy in line with
  // the document: written when there are unsaved changes, rewritten after more typing, removed
  // when none are left.
  KeepRecoveryFresh();
  EXPECT_FALSE(exists(kRecovery)) << "nothing unsaved: no copy";
  type(M, "F7 End \"2\"");
  KeepRecoveryFresh();
  EXPECT_EQ(read_file(kRecovery), "one2");
  type(M, "\"3\"");
  KeepRecoveryFresh();
  EXPECT_EQ(read_file(kRecovery), "one23");
  type(M, "Backspace Backspace");
  KeepRecoveryFresh();
  EXPECT_FALSE(exists(kRecovery)) << "back to what the file holds: the copy goes";

  // English is still on from the F7 above, as the language lasts until the next start_editor or
  // F7.
  type(M, "\"4\"");
  KeepRecoveryFresh();
  ASSERT_TRUE(exists(kRecovery));
  EXPECT_EQ(SaveFile(), 1);
  EXPECT_EQ(read_file(kDoc), "one4");
  EXPECT_FALSE(exists(kRecovery)) << "saved: the copy goes";
}

TEST_F(Recovery, WhereTheDocumentsDirectoryTakesNoFileTheCopyGoesToTheUsersData) {
  ::mkdir(path("gone").c_str(), 0755);
  ASSERT_EQ(::chdir(path("gone").c_str()), 0);
  MenuBar M = start_editor({"one"});
  MarkDocumentNew();
  name_document(kDoc);
  type(M, "F7 End \"2\"");
  ASSERT_EQ(::rmdir(path("gone").c_str()), 0);  // the current directory deleted under us
  EXPECT_EQ(RescueDocument(), "the unsaved document is in " + kept_for_a_deleted_directory());
  EXPECT_EQ(read_file(kept_for_a_deleted_directory()), "one2");
  RemoveRecovery();
  EXPECT_FALSE(exists(kept_for_a_deleted_directory()));
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
}

TEST_F(Recovery, ASaveThatFailsAtLeavingKeepsTheTextAndAsksTwiceBeforeLeaving) {
  ::mkdir(path("gone").c_str(), 0755);
  ASSERT_EQ(::chdir(path("gone").c_str()), 0);
  MenuBar M = start_editor({});
  MarkDocumentNew();
  name_document(kDoc);
  type(M, "F7 \"text\"");
  ASSERT_EQ(::rmdir(path("gone").c_str()), 0);

  // Any other key: back to editing, the text in memory and in the copy.
  int left = -1;
  KeyRun run = run_keys("Esc", [&] { left = LeaveDocument(); });
  expect_exact_keys(run);
  EXPECT_EQ(left, 0);
  ASSERT_FALSE(run.at_read.empty());
  EXPECT_TRUE(run.at_read[0].shows(kSaveFailedLine));
  EXPECT_TRUE(run.at_read[0].shows(kTextKeptLine));
  EXPECT_TRUE(run.at_read[0].shows(kLeaveOrEditLine));
  EXPECT_EQ(read_file(kept_for_a_deleted_directory()), "text");
  EXPECT_EQ(document_lines(), (Lines{"text"}));

  // A, then anything but A at the second question: still back to editing.
  run = run_keys("\"a\" Enter", [&] { left = LeaveDocument(); });
  expect_exact_keys(run);
  EXPECT_EQ(left, 0);
  ASSERT_EQ(run.at_read.size(), 2u);
  EXPECT_TRUE(run.at_read[1].shows(kLeaveUnsavedQuestion));

  // A twice: the editor may end, the copy stays for the next start.
  run = run_keys("\"a\" \"A\"", [&] { left = LeaveDocument(); });
  expect_exact_keys(run);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(read_file(kept_for_a_deleted_directory()), "text");
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
}

TEST_F(Recovery, TheNextOpeningOffersTheCopyAndTakesIt) {
  write_file(kDoc, "saved");
  write_file(kRecovery, "unsaved\r\ntext");
  start_editor({});
  name_document(kDoc);
  // Esc at the name question keeps the name set above, so kDoc is opened; the a then answers the
  // offer of the copy.
  const KeyRun run = run_keys("Esc \"a\"", [] { OpenFile(); });
  expect_exact_keys(run);
  ASSERT_EQ(run.at_read.size(), 2u);
  EXPECT_TRUE(run.at_read[1].shows(kRecoveryExistsLine));
  EXPECT_EQ(document_lines(), (Lines{"unsaved", "text"}));
  EXPECT_EQ(T.RetTotalLines(), 2);
  EXPECT_EQ(editor_invariants(), "");
  // The comparison is with the saved file and not with the text just loaded. Otherwise
  // LeaveDocument would write nothing and the recovered text would be lost.
  EXPECT_EQ(IsDocumentChanged(), 1) << "the file still holds the saved text";
  EXPECT_EQ(LeaveDocument(), 1);
  EXPECT_EQ(read_file(kDoc), "unsaved\r\ntext");
  EXPECT_FALSE(exists(kRecovery)) << "saved: the copy goes";
}

TEST_F(Recovery, ACopyNotTakenIsKeptUnderAVisibleName) {
  write_file(kDoc, "saved");
  write_file(kRecovery, "unsaved");
  write_file(kDoc + ".sav", "an older one");
  MenuBar M = start_editor({});
  name_document(kDoc);
  // Esc keeps the name, Enter turns the copy down, and the last Esc answers the message that says
  // where the copy went.
  const KeyRun run = run_keys("Esc Enter Esc", [] { OpenFile(); });
  expect_exact_keys(run);
  ASSERT_EQ(run.at_read.size(), 3u);
  EXPECT_TRUE(run.at_read[2].shows(kRecoveryKeptLine));
  // The plain .sav name is taken by an older file, so the next free one, .sa1, is used and the
  // older file keeps its contents.
  EXPECT_TRUE(run.at_read[2].shows(kDoc + ".sa1"));
  EXPECT_EQ(document_lines(), (Lines{"saved"}));
  EXPECT_FALSE(exists(kRecovery));
  EXPECT_EQ(read_file(kDoc + ".sa1"), "unsaved");
  EXPECT_EQ(read_file(kDoc + ".sav"), "an older one");
  // This run's own copy goes beside the document again, and is not the one kept.
  type(M, "F7 End \"!\"");
  KeepRecoveryFresh();
  // The hidden name was freed by the renaming, so new typing can use it without touching the copy
  // kept as .sa1.
  EXPECT_EQ(read_file(kRecovery), "saved!");
}

TEST_F(Recovery, ADocumentThatCannotBeReadIsNotTakenOver) {
  ::mkdir(kDoc.c_str(), 0755);  // a name that exists and cannot be read as a file
  start_editor({});
  name_document("\xEA\xF4");
  // Typing the name takes several reads, so the message is looked for on the last screen, the one
  // the closing Esc answers.
  KeyRun run = run_keys("\"ptm\" Enter Esc", [] { OpenFile(); });
  expect_exact_keys(run);
  ASSERT_FALSE(run.at_read.empty());
  EXPECT_TRUE(run.at_read.back().shows(kCannotReadLine));
  EXPECT_STREQ(FileName, "\xEA\xF4") << "the document keeps the name it had";
  EXPECT_TRUE(document_lines().empty());

  // The name already there: the fallback name takes its place.
  start_editor({});
  name_document(kDoc);
  // Now the unreadable name is the document's own, so going back to the name it had would lead to
  // the same directory again.
  run = run_keys("Esc Esc", [] { OpenFile(); });
  expect_exact_keys(run);
  EXPECT_TRUE(run.at_read.back().shows(kCannotReadLine));
  EXPECT_STREQ(FileName, "");
}

TEST_F(Recovery, OpeningSaysHowManyLinesTheReaderChangedAndLeavingDoesNotWriteThem) {
  // Both 79-byte lines are longer than the 76 bytes a line may hold and come in as two each, which
  // with the short one makes 2 + 2 + 1 = 5 lines.
  const std::string file = std::string(79, 'a') + "\r\n" + std::string(79, 'b') + "\r\nshort";
  write_file(kDoc, file);
  start_editor({});
  name_document(kDoc);
  const KeyRun run = run_keys("Esc Esc", [] { OpenFile(); });
  expect_exact_keys(run);
  ASSERT_EQ(run.at_read.size(), 2u);
  EXPECT_TRUE(run.at_read[1].shows(std::string("2 ") + kReadChangedLine));
  EXPECT_EQ(T.RetTotalLines(), 5);
  // What counts as unchanged is the text as it was read in, split lines included; compared with
  // the file's own bytes, the document would look edited and be written back.
  EXPECT_EQ(LeaveDocument(), 1);
  EXPECT_EQ(read_file(kDoc), file) << "opened and left unchanged: the file is not rewritten";
}

// --- The recovery file is the user's alone --------------------------------------------------

mode_t mode_of(const std::string& name) {
  struct stat st;
  return ::lstat(name.c_str(), &st) == 0 ? st.st_mode : 0;
}

std::string link_of(const std::string& name) {
  char to[4096];
  const ssize_t n = ::readlink(name.c_str(), to, sizeof to);
  return n < 0 ? std::string("<not a link>") : std::string(to, static_cast<std::size_t>(n));
}

using Umask = testing_support::ScopedUmask;

// A copy of the unsaved text is nobody else's business: 0600, whatever the document's mode
// and the umask, beside the document and in the user's data directory alike, and an older
// copy of the user's own that others could read is replaced by one they cannot.
TEST_F(Recovery, TheCopyIsReadableByTheUserAloneWhateverTheDocumentsMode) {
  for (const mode_t mask : {mode_t{022}, mode_t{0}, mode_t{077}}) {
    Umask umask_for_the_case(mask);
    for (const mode_t document_mode : {mode_t{0600}, mode_t{0640}, mode_t{0644}, mode_t{0666}}) {
      SCOPED_TRACE(std::to_string(document_mode) + " under umask " + std::to_string(mask));
      write_file(kDoc, "one");
      ASSERT_EQ(::chmod(kDoc.c_str(), document_mode), 0);
      MenuBar M = start_editor({"one"});
      name_document(kDoc);
      type(M, "F7 End \"2\"");
      KeepRecoveryFresh();
      EXPECT_EQ(read_file(kRecovery), "one2");
      EXPECT_EQ(mode_of(kRecovery), S_IFREG | 0600) << "after a pause";
      type(M, "\"3\"");
      RescueDocument();
      EXPECT_EQ(read_file(kRecovery), "one23");
      EXPECT_EQ(mode_of(kRecovery), S_IFREG | 0600) << "at a sudden end";
      RemoveRecovery();
      ForgetRecovery();
    }
  }
  // An older copy that everyone may read is replaced by a private one.
  write_file(kRecovery, "older");
  ASSERT_EQ(::chmod(kRecovery.c_str(), 0644), 0);
  MenuBar M = start_editor({"one"});
  name_document(kDoc);
  type(M, "F7 End \"4\"");
  KeepRecoveryFresh();
  EXPECT_EQ(read_file(kRecovery), "one4");
  EXPECT_EQ(mode_of(kRecovery), S_IFREG | 0600);
  RemoveRecovery();

  // In the user's data directory too.
  ::mkdir(path("gone").c_str(), 0755);
  ASSERT_EQ(::chdir(path("gone").c_str()), 0);
  M = start_editor({"one"});
  MarkDocumentNew();
  name_document(kDoc);
  type(M, "F7 End \"2\"");
  ASSERT_EQ(::rmdir(path("gone").c_str()), 0);
  EXPECT_EQ(RescueDocument(), "the unsaved document is in " + kept_for_a_deleted_directory());
  EXPECT_EQ(mode_of(kept_for_a_deleted_directory()), S_IFREG | 0600);
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
}

// Whatever stands under the recovery file's name and is not a regular file of the user's
// own (a symbolic link, wherever it points or to nothing; a directory; a FIFO; another
// user's file) is left exactly as it is: the copy goes to the user's data directory, and
// the rescue says why it is there.
TEST_F(Recovery, WhatIsNotTheUsersOwnFileIsNeverWrittenThroughOrReplaced) {
  struct Case {
    const char* what;
    std::function<void()> plant;  // puts it under kRecovery
    std::function<void()> check;  // that it, and what it leads to, are as they were
  };
  ::mkdir(path("sub").c_str(), 0755);
  std::vector<Case> cases = {
      {"a link to another of the user's files",
       [] {
         write_file("other.txt", "precious");
         ASSERT_EQ(::symlink("other.txt", kRecovery.c_str()), 0);
       },
       [] {
         EXPECT_EQ(read_file("other.txt"), "precious");
         EXPECT_EQ(link_of(kRecovery), "other.txt");
       }},
      {"a link into another directory",
       [] {
         write_file("sub/deep.txt", "deep");
         ASSERT_EQ(::symlink("sub/deep.txt", kRecovery.c_str()), 0);
       },
       [] {
         EXPECT_EQ(read_file("sub/deep.txt"), "deep");
         EXPECT_EQ(link_of(kRecovery), "sub/deep.txt");
       }},
      {"a link to nothing: no file is made where it points",
       [] { ASSERT_EQ(::symlink("sub/made.txt", kRecovery.c_str()), 0); },
       [] {
         EXPECT_FALSE(exists("sub/made.txt"));
         EXPECT_EQ(link_of(kRecovery), "sub/made.txt");
       }},
      {"a directory", [] { ASSERT_EQ(::mkdir(kRecovery.c_str(), 0755), 0); },
       [] { EXPECT_EQ(mode_of(kRecovery), S_IFDIR | 0755); }},
      {"a FIFO (and nothing waits for a reader)",
       [] { ASSERT_EQ(::mkfifo(kRecovery.c_str(), 0644), 0); },
       [] { EXPECT_EQ(mode_of(kRecovery), S_IFIFO | 0644); }},
  };
  if (::geteuid() == 0) {
    // Only root can give a file to another user; root could write it too, and must not.
    cases.push_back({"another user's file, which root may write",
                     [] {
                       write_file(kRecovery, "theirs");
                       ASSERT_EQ(::chown(kRecovery.c_str(), 1234, 1234), 0);
                       ASSERT_EQ(::chmod(kRecovery.c_str(), 0666), 0);
                     },
                     [] {
                       EXPECT_EQ(read_file(kRecovery), "theirs");
                       struct stat st;
                       ASSERT_EQ(::lstat(kRecovery.c_str(), &st), 0);
                       EXPECT_EQ(st.st_uid, 1234u);
                       EXPECT_EQ(st.st_mode, S_IFREG | 0666);
                     }});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(kDoc, "one");
    c.plant();
    MenuBar M = start_editor({"one"});
    name_document(kDoc);
    type(M, "F7 End \"2\"");
    KeepRecoveryFresh();
    c.check();
    EXPECT_EQ(read_file(kept_elsewhere()), "one2") << "the copy is in the user's data";
    EXPECT_EQ(mode_of(kept_elsewhere()), S_IFREG | 0600);
    type(M, "\"3\"");
    EXPECT_EQ(RescueDocument(), "the unsaved document is in " + kept_elsewhere() + " (" +
                                    path(kRecovery) +
                                    " is not a regular file of the user's own, left as it was)");
    c.check();
    EXPECT_EQ(read_file(kept_elsewhere()), "one23");
    RemoveRecovery();
    c.check();
    EXPECT_FALSE(exists(kept_elsewhere()));
    ForgetRecovery();
    std::error_code ec;
    std::filesystem::remove_all(kRecovery, ec);
  }
}

// At the next opening, only a regular file of the user's own is offered, opened without
// following a link. A link there (to a file that looks like a copy), a FIFO, or anything
// of another user's is not read, not offered and not set aside; for another user's, which
// someone else may have planted, the user is told that this run keeps its copies in the
// data directory, and where.
TEST_F(Recovery, OnlyTheUsersOwnCopyIsOfferedNeverALinkOrAnotherUsersFile) {
  struct Plant {
    const char* what;
    std::function<void()> plant;
    bool told;  // the user is told
  };
  std::vector<Plant> plants = {
      {"the user's own link to a file that looks like a copy",
       [] {
         write_file("other.txt", "not\r\nyours");
         ASSERT_EQ(::symlink("other.txt", kRecovery.c_str()), 0);
       },
       false},
      {"a FIFO", [] { ASSERT_EQ(::mkfifo(kRecovery.c_str(), 0644), 0); }, false},
  };
  if (::geteuid() == 0) {
    // Only root can give a file to another user; root could read it too, and must not.
    plants.push_back({"another user's file",
                      [] {
                        write_file(kRecovery, "not\r\nyours");
                        ASSERT_EQ(::chown(kRecovery.c_str(), 1234, 1234), 0);
                      },
                      true});
    plants.push_back({"another user's link",
                      [] {
                        write_file("other.txt", "not\r\nyours");
                        ASSERT_EQ(::symlink("other.txt", kRecovery.c_str()), 0);
                        ASSERT_EQ(::lchown(kRecovery.c_str(), 1234, 1234), 0);
                      },
                      true});
  }
  for (const auto& p : plants) {
    SCOPED_TRACE(p.what);
    write_file(kDoc, "saved");
    p.plant();
    const mode_t planted = mode_of(kRecovery);
    EXPECT_EQ(HasRecoveryFile(kDoc.c_str()), p.told ? -1 : 0);
    start_editor({});
    name_document(kDoc);
    const KeyRun run = run_keys(p.told ? "Esc Esc" : "Esc", [] { OpenFile(); });
    expect_exact_keys(run);
    ASSERT_EQ(run.at_read.size(), p.told ? 2u : 1u);
    if (p.told) {
      EXPECT_FALSE(run.at_read[1].shows(kRecoveryExistsLine)) << "not offered";
      EXPECT_TRUE(run.at_read[1].shows(kRecoveryNotOwnLine));
      EXPECT_TRUE(run.at_read[1].shows(kRecovery));
      EXPECT_TRUE(run.at_read[1].shows(kCopiesKeptLine));
      EXPECT_TRUE(run.at_read[1].shows(path("data/oruvel"))) << "the directory of the copies";
    }
    EXPECT_EQ(document_lines(), (Lines{"saved"}));
    EXPECT_EQ(mode_of(kRecovery), planted) << "left where it is, as it is";
    EXPECT_FALSE(exists(kDoc + ".sav")) << "not set aside";
    if (S_ISLNK(planted)) {
      EXPECT_EQ(read_file("other.txt"), "not\r\nyours");
    }
    ForgetRecovery();
    ::unlink(kRecovery.c_str());
    ::unlink("other.txt");
  }
}

// --- Two sessions on one document --------------------------------------------------------

// Another session of the document in a child process: it holds the document's lock (as a
// wordproc that has it open does) until it is stopped, or killed, which releases nothing.
class OtherSession {
 public:
  OtherSession() {
    int ready[2], end[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(end), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      platform::LockHolder ignored;
      const bool took = platform::take_lock(kLock.c_str(), "/their/document", &ignored) ==
                        platform::LockState::taken;
      (void)!::write(ready[1], took ? "y" : "n", 1);
      char c;
      (void)!::read(end[0], &c, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(end[0]);
    end_ = end[1];
    char got = 0;
    EXPECT_EQ(::read(ready[0], &got, 1), 1);
    EXPECT_EQ(got, 'y') << "the other session holds the document";
    ::close(ready[0]);
  }
  ~OtherSession() { kill(); }
  pid_t pid() const { return pid_; }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ::close(end_);
    pid_ = -1;
  }
  static inline const std::string kLock = "." + kDoc + ".lck";

 private:
  pid_t pid_ = -1;
  int end_ = -1;
};

TEST_F(Recovery, ADocumentAnotherSessionHoldsIsOpenedOnlyAsTheUserSays) {
  write_file(kDoc, "saved");
  write_file(kRecovery, "their unsaved text");
  OtherSession other;
  const std::string pid = std::to_string(other.pid());

  // R: read-only. Their copy is not offered; a save under the name is refused with the
  // read-only line; this run's copies go to the user's data directory, not over theirs.
  {
    MenuBar M = start_editor({});
    name_document(kDoc);
    const KeyRun run = run_keys("Esc \"r\"", [] { OpenFile(); });
    expect_exact_keys(run);
    ASSERT_EQ(run.at_read.size(), 2u);
    EXPECT_TRUE(run.at_read[1].shows(kHeldElsewhereLine));
    EXPECT_TRUE(run.at_read[1].shows(std::string(kProcessWord) + " " + pid));
    EXPECT_TRUE(run.at_read[1].shows(kHeldChoiceLine));
    EXPECT_EQ(document_lines(), (Lines{"saved"})) << "their copy not offered";
    type(M, "F7 End \"!\"");
    const KeyRun save = run_keys("Esc", [] { EXPECT_EQ(SaveFile(), 0); });
    expect_exact_keys(save);
    EXPECT_TRUE(save.at_read[0].shows(kReadOnlyLine));
    EXPECT_EQ(read_file(kDoc), "saved");
    KeepRecoveryFresh();
    EXPECT_EQ(read_file(kRecovery), "their unsaved text");
    EXPECT_EQ(read_file(kept_elsewhere()), "saved!");
    // Leaving keeps the text too, and says it was read-only.
    int left = -1;
    const KeyRun leave = run_keys("\"a\" \"a\"", [&] { left = LeaveDocument(); });
    expect_exact_keys(leave);
    EXPECT_EQ(left, 1);
    EXPECT_TRUE(leave.at_read[0].shows(kReadOnlyLine));
    EXPECT_EQ(read_file(kDoc), "saved");
    EXPECT_EQ(read_file(kept_elsewhere()), "saved!");
    ForgetRecovery();
    ::unlink(kept_elsewhere().c_str());
  }
  // O: opened anyway; the save writes the file, their copy stays as it was.
  {
    MenuBar M = start_editor({});
    name_document(kDoc);
    const KeyRun run = run_keys("Esc \"O\"", [] { OpenFile(); });
    expect_exact_keys(run);
    EXPECT_EQ(document_lines(), (Lines{"saved"}));
    type(M, "F7 End \"?\"");
    KeepRecoveryFresh();
    EXPECT_EQ(read_file(kRecovery), "their unsaved text");
    EXPECT_EQ(SaveFile(), 1);
    EXPECT_EQ(read_file(kDoc), "saved?");
    EXPECT_EQ(read_file(kRecovery), "their unsaved text") << "their copy is theirs";
    EXPECT_FALSE(exists(kept_elsewhere())) << "this run's own copy went with the save";
    ForgetRecovery();
  }
  // Any other key: back to the list, where another document is chosen.
  {
    start_editor({});
    name_document(kDoc);
    write_file("\xEA\xF4", "other");
    const KeyRun run = run_keys("Esc Esc \"jt\" Enter", [] { OpenFile(); });
    expect_exact_keys(run);
    EXPECT_STREQ(FileName, "\xEA\xF4");
    EXPECT_EQ(document_lines(), (Lines{"other"}));
    ForgetRecovery();
  }
  // The session ends without a word (killed): nothing holds the document, and its copy is
  // offered as a crashed session's is.
  other.kill();
  start_editor({});
  name_document(kDoc);
  const KeyRun run = run_keys("Esc \"a\"", [] { OpenFile(); });
  expect_exact_keys(run);
  ASSERT_EQ(run.at_read.size(), 2u);
  EXPECT_FALSE(run.at_read[1].shows(kHeldElsewhereLine));
  EXPECT_TRUE(run.at_read[1].shows(kRecoveryExistsLine));
  EXPECT_EQ(document_lines(), (Lines{"their unsaved text"}));
}

TEST_F(Recovery, ARunHoldsItsDocumentUntilItLeavesIt) {
  write_file(kDoc, "saved");
  start_editor({});
  name_document(kDoc);
  const KeyRun run = run_keys("Esc", [] { OpenFile(); });
  expect_exact_keys(run);
  platform::LockHolder who;
  EXPECT_FALSE(HeldElsewhere(kDoc.c_str(), &who)) << "its own hold is no other session's";
  // Seen from another process, the document is held, by this one.
  const pid_t child = ::fork();
  if (child == 0) {
    // A forked child shares this process's hold on the lock; it looks with a lock of its own.
    const int fd = ::open(OtherSession::kLock.c_str(), O_RDONLY);
    ::_exit(fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0 ? 0 : 1);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  platform::LockHolder named;
  ASSERT_TRUE(platform::parse_lock_text(read_file(OtherSession::kLock).value_or(""), &named));
  EXPECT_EQ(named.pid, static_cast<long>(::getpid()));
  EXPECT_EQ(LeaveDocument(), 1);
  EXPECT_FALSE(exists(OtherSession::kLock)) << "left: the lock goes";
}

TEST_F(Recovery, ASaveAsksFirstWhenTheFileChangedOnTheDisk) {
  write_file(kDoc, "one");
  MenuBar M = start_editor({});
  name_document(kDoc);
  KeyRun run = run_keys("Esc", [] { OpenFile(); });
  expect_exact_keys(run);
  type(M, "F7 End \"2\"");

  // The same bytes written again (a new time only): nothing to lose, no question.
  write_file(kDoc, "one");
  EXPECT_EQ(SaveFile(), 1);
  EXPECT_EQ(read_file(kDoc), "one2");

  // Another program writes something else: asked; anything but A keeps its text.
  type(M, "\"3\"");
  write_file(kDoc, "theirs");
  run = run_keys("\"n\"", [] { EXPECT_EQ(SaveFile(), 0); });
  expect_exact_keys(run);
  EXPECT_TRUE(run.at_read[0].shows(kChangedOnDiskLine));
  EXPECT_TRUE(run.at_read[0].shows(kReplaceFileQuestion));
  EXPECT_EQ(read_file(kDoc), "theirs");
  int left = -1;
  run = run_keys("Esc", [&] { left = LeaveDocument(); });
  expect_exact_keys(run);
  EXPECT_EQ(left, 0) << "leaving asks too, and goes back to editing";
  EXPECT_EQ(read_file(kDoc), "theirs");
  // A writes over it, and after that save the file is this run's again.
  run = run_keys("\"A\"", [] { EXPECT_EQ(SaveFile(), 1); });
  expect_exact_keys(run);
  EXPECT_EQ(read_file(kDoc), "one23");
  type(M, "\"4\"");
  EXPECT_EQ(SaveFile(), 1);
  // Removed in between: saved again without a question, nothing of anyone's is lost.
  ::unlink(kDoc.c_str());
  type(M, "\"5\"");
  EXPECT_EQ(SaveFile(), 1);
  EXPECT_EQ(read_file(kDoc), "one2345");

  // A document that had no file when it was opened: a file made under its name meanwhile
  // is asked about too.
  ForgetRecovery();
  ::unlink(kDoc.c_str());
  M = start_editor({});
  name_document(kDoc);
  run = run_keys("Esc", [] { OpenFile(); });
  expect_exact_keys(run);
  type(M, "F7 \"mine\"");
  write_file(kDoc, "made meanwhile");
  run = run_keys("Esc", [] { EXPECT_EQ(SaveFile(), 0); });
  expect_exact_keys(run);
  EXPECT_TRUE(run.at_read[0].shows(kChangedOnDiskLine));
  EXPECT_EQ(read_file(kDoc), "made meanwhile");
}

TEST_F(Recovery, CopiesInTheUsersDataAreNamedByTheWholePathAndOfferedAgain) {
  // Two documents of one name in two directories, neither of which takes a copy beside it
  // (a directory stands at the copy's name).
  for (const char* dir : {"a", "b"}) {
    ASSERT_EQ(::mkdir(path(dir).c_str(), 0755), 0);
    write_file(path(dir) + "/" + kDoc, "saved");
    ASSERT_EQ(::mkdir((path(dir) + "/" + kRecovery).c_str(), 0755), 0);
  }
  for (const char* dir : {"a", "b"}) {
    SCOPED_TRACE(dir);
    ASSERT_EQ(::chdir(path(dir).c_str()), 0);
    MenuBar M = start_editor({});
    name_document(kDoc);
    const KeyRun run = run_keys("Esc", [] { OpenFile(); });
    expect_exact_keys(run);
    type(M, std::string("F7 End \"") + dir + "\"");
    EXPECT_EQ(RescueDocument().rfind("the unsaved document is in " + kept_elsewhere(dir), 0), 0u);
    ForgetRecovery();
  }
  EXPECT_EQ(read_file(kept_elsewhere("a")), "saveda");
  EXPECT_EQ(read_file(kept_elsewhere("b")), "savedb") << "not the same copy";

  // The next opening of a's document offers a's copy, and says where it is.
  ASSERT_EQ(::chdir(path("a").c_str()), 0);
  start_editor({});
  name_document(kDoc);
  const KeyRun run = run_keys("Esc \"a\"", [] { OpenFile(); });
  expect_exact_keys(run);
  ASSERT_EQ(run.at_read.size(), 2u);
  EXPECT_TRUE(run.at_read[1].shows(kRecoveryExistsLine));
  EXPECT_EQ(document_lines(), (Lines{"saveda"}));
  EXPECT_EQ(LeaveDocument(), 1);
  EXPECT_EQ(read_file(kDoc), "saveda");
  EXPECT_FALSE(exists(kept_elsewhere("a"))) << "saved: the copy taken goes";
  EXPECT_EQ(read_file(kept_elsewhere("b")), "savedb");
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
}

TEST(EscapedPath, SpellsThePathInOneNameThatReadsBack) {
  // clang-format off
  const struct { const char* path; const char* name; } cases[] = {
      {"/home/valli/letter",  "%2Fhome%2Fvalli%2Fletter"},
      {"/a%2Fb/c",            "%2Fa%252Fb%2Fc"},   // a '%' of the path is escaped itself
      {"/a/b%c",              "%2Fa%2Fb%25c"},
      {"/\xF0\xF4\xED",          "%2F\xF0\xF4\xED"},  // glyph codes stay
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(EscapedPath(c.path), c.name) << c.path;
  // Two paths the escaping could confuse stay apart.
  EXPECT_NE(EscapedPath("/a%2Fb"), EscapedPath("/a/b"));
  // A path too long for a file name: its end, after a digest of the whole.
  const std::string deep = "/" + std::string(300, 'd') + "/letter";
  const std::string name = EscapedPath(deep);
  EXPECT_LE(name.size(), 200u);
  EXPECT_EQ(name.front(), '~');
  EXPECT_EQ(name.substr(name.size() - 9), "%2Fletter");
  EXPECT_NE(EscapedPath(deep), EscapedPath("/" + std::string(300, 'e') + "/letter"));
}

}  // namespace
