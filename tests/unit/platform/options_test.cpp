/*
 * Runs command lines through platform::parse_options and checks the settings or the error text
 * that come back. A small helper puts a program name in front of the arguments, so a test lists
 * just the options it is about. The plain tests look at parsing alone, while the drive test first
 * builds directories, a file and links in a scratch directory, because a drive's path is checked
 * against the host file system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/options.h"
#include "screen_grid.h"

namespace {

platform::OptionsResult parse(std::vector<const char*> args) {
  // Slot 0 holds the program name, as in main's argv, and the count includes it. Unlike main's
  // argv, the array has no null pointer after the last argument, so the parser has to stop at the
  // count.
  args.insert(args.begin(), "wordproc");
  return platform::parse_options(static_cast<int>(args.size()), args.data());
}

TEST(Options, DefaultsWithoutArguments) {
  auto r = parse({});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.backend, platform::BackendKind::automatic);
  EXPECT_EQ(r.options.printer, "") << "the default: a PDF per printout";
  EXPECT_EQ(r.options.dump_dir, ".");
  EXPECT_EQ(r.options.printer_status, platform::PrinterStatusForce::from_sink);
}

TEST(Options, EveryOptionIsTaken) {
  auto r = parse({"--backend=headless", "--keys=k.txt", "--screen=s.png", "--dump-dir=d",
                  "--speaker-log=l.log", "--printer=pipe:lpr -o raw", "--printer-status=paper-out",
                  "--drive=d:/tmp", "--drive=E:/"});
  ASSERT_EQ(r.error, "");
  const auto& o = r.options;
  EXPECT_EQ(o.backend, platform::BackendKind::headless);
  EXPECT_EQ(o.keys_file, "k.txt");
  EXPECT_EQ(o.screen_file, "s.png");
  EXPECT_EQ(o.dump_dir, "d");
  EXPECT_EQ(o.speaker_log, "l.log");
  EXPECT_EQ(o.printer, "pipe:lpr -o raw");
  EXPECT_EQ(o.printer_status, platform::PrinterStatusForce::paper_out);
  // Stops the test here on a wrong count, since the lines below index the vector. The drives keep
  // command-line order, and the lower-case "d:" is stored as 'D'.
  ASSERT_EQ(o.drives.size(), 2u);
  EXPECT_EQ(o.drives[0].first, 'D');
  EXPECT_EQ(o.drives[0].second, "/tmp");
  EXPECT_EQ(o.drives[1].first, 'E');
}

TEST(Options, BadCommandLinesAreRefusedWithTheOptionNamed) {
  struct Case {
    const char* arg;
    const char* in_message;
  };
  const Case cases[] = {
      {"--frobnicate", "unknown option '--frobnicate'"},
      {"wordproc.doc", "unknown option 'wordproc.doc'"},
      {"--backend=x11", "'--backend=x11'"},
      {"--keys=", "'--keys='"},
      {"--screen=final.jpg", ".bin, .txt or .png"},
      {"--printer=lpt1", "file:PATH, pipe:COMMAND, pdf:PATH or png:DIRECTORY"},
      {"--printer=pdf:", "pdf:PATH"},
      {"--printer=png:", "png:DIRECTORY"},
      {"--printer-status=busy", "ready, paper-out or error"},
      {"--drive=C:/tmp", "host file system"},
      {"--drive=/tmp", "X:PATH"},
      {"--backend", "unknown option '--backend'"},
  };
  for (const auto& c : cases) {
    auto r = parse({c.arg});
    // An accepted argument fails here too: its error is empty, so find returns npos.
    EXPECT_NE(r.error.find(c.in_message), std::string::npos) << c.arg << " gave: " << r.error;
  }
}

using OptionsDrive = testing_support::ScratchDirTest;

TEST_F(OptionsDrive, ADriveIsAnExistingDirectory) {
  ASSERT_EQ(::mkdir(path("ddrive").c_str(), 0755), 0);
  std::ofstream(path("plain.txt")) << "x";
  // A link's target resolves from the link's own directory, so "ddrive" means the sibling made
  // above.
  ASSERT_EQ(::symlink("ddrive", path("todir").c_str()), 0);
  ASSERT_EQ(::symlink("gone", path("dangling").c_str()), 0);
  struct Case {
    std::string arg;
    const char* error;  // empty: taken
  };
  // The relative cases need the scratch directory to be the working directory. Errors must match
  // in full, including the system's wording for a failed lookup.
  const Case cases[] = {
      {"--drive=D:" + path("ddrive"), ""},
      {"--drive=D:ddrive", ""},  // relative to where the program starts
      {"--drive=D:todir", ""},   // a link to a directory
      {"--drive=D:.", ""},
      {"--drive=D:/nonexistent", "option '--drive=D:/nonexistent': /nonexistent: No such file or directory"},
      {"--drive=D:missing", "option '--drive=D:missing': missing: No such file or directory"},
      {"--drive=E:plain.txt", "option '--drive=E:plain.txt': plain.txt is not a directory"},
      {"--drive=E:plain.txt/sub", "option '--drive=E:plain.txt/sub': plain.txt/sub: Not a directory"},
      {"--drive=F:dangling", "option '--drive=F:dangling': dangling: No such file or directory"},
  };
  for (const auto& c : cases) {
    auto r = parse({c.arg.c_str()});
    EXPECT_EQ(r.error, c.error) << c.arg;
    if (!*c.error) {
      ASSERT_EQ(r.options.drives.size(), 1u) << c.arg;
      // "--drive=D:" is 10 characters, so substr(10) leaves the path as typed: "ddrive" stays
      // relative and "todir" is not replaced by its target.
      EXPECT_EQ(r.options.drives[0].second, c.arg.substr(10)) << c.arg;
    }
  }
}

}  // namespace
