// SPDX-License-Identifier: MIT
#include "core/options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "screen_grid.h"

namespace {

using platform::ProgramInfo;

// Used by kEditor, the default program of parse(), so a test that names no program can give an
// option without its being refused for lack of a use.
constexpr unsigned kEverything = platform::kUsesSpeaker | platform::kUsesClipboard |
                                 platform::kUsesPrinter | platform::kUsesPrinterPort |
                                 platform::kUsesDrives;
// A program that opens a named document and uses the whole machine, and one that opens
// none and has neither clipboard nor printer port, as the two programs are.
const ProgramInfo kEditor = {.name = "editor",
                             .desktop_id = "oruvel-editor",
                             .window_title = "Editor",
                             .takes_document = true,
                             .about = "editor, a program that opens FILE.\n",
                             .uses = kEverything};
// Takes no document and leaves out kUsesClipboard and kUsesPrinterPort, so the tests below can see
// a FILE, --clipboard and --printer-status refused for the program's sake and not for their form.
const ProgramInfo kFonts = {
    .name = "fonts",
    .desktop_id = "oruvel-fonts",
    .window_title = "Fonts",
    .takes_document = false,
    .about = "fonts, a program of no document.\n",
    .uses = platform::kUsesSpeaker | platform::kUsesPrinter | platform::kUsesDrives};

// args holds only what follows the program's name, which is put in front here as argv[0]; args is
// a copy, so a caller's table keeps its own list. No null pointer follows the last argument, so
// argc alone marks the end: parse({"-x"}) hands over argc 2 and no third element.
platform::OptionsResult parse(std::vector<const char*> args, const ProgramInfo& program = kEditor) {
  args.insert(args.begin(), program.name);
  return platform::parse_options(static_cast<int>(args.size()), args.data(), program);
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
  // Each string is one argument, as after the shell has split the line, so the blanks in "pipe:lpr
  // -o raw" belong to the printer's value. The drives must name directories that exist on the
  // host, because parsing checks them.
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
  ASSERT_EQ(o.drives.size(), 2u);
  // Given as "d:/tmp": the letter is stored in upper case, and the drives keep the order of the
  // command line.
  EXPECT_EQ(o.drives[0].first, 'D');
  EXPECT_EQ(o.drives[0].second, "/tmp");
  EXPECT_EQ(o.drives[1].first, 'E');
}

TEST(Options, BadCommandLinesAreRefusedWithTheOptionNamed) {
  struct Case {
    const char* arg;
    const char* in_message;
  };
  // Each message is matched by a fragment: the argument as typed where the option or its value is
  // unknown, otherwise the forms that would have been accepted. "--backend" without "=" counts as
  // an unknown option, not as one with an empty value.
  const Case cases[] = {
      {"--frobnicate", "unknown option '--frobnicate'"},
      {"-x", "unknown option '-x'"},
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
    EXPECT_NE(r.error.find(c.in_message), std::string::npos) << c.arg << " gave: " << r.error;
  }
}

TEST(Options, OneDocumentIsTakenByAProgramThatOpensOne) {
  struct Case {
    std::vector<const char*> args;
    // In the rows that expect an error this stays "" and is not compared.
    const char* document;  // what is taken, when error is empty
    const char* error;
  };
  // clang-format off
  const Case cases[] = {
      {{"LETTER.TXT"},                         "LETTER.TXT", ""},
      {{"--backend=headless", "sub/a b", "--keys=k"}, "sub/a b", ""},  // options on either side
      {{"/home/u/\xE0\xAE\xA4.txt"},          "/home/u/\xE0\xAE\xA4.txt", ""},  // bytes kept
      {{"-"},                                  "-", ""},           // a name, as for any command
      {{"--", "--keys=k"},                     "--keys=k", ""},    // -- ends the options
      {{"--", "-odd"},                         "-odd", ""},
      {{"a", "b"},                             "", "one FILE only: 'a' and 'b'"},
      {{"--", "a", "--", "b"},                 "", "one FILE only: 'a' and '--'"},
      {{""},                                   "", "an empty FILE name"},
  };
  // clang-format on
  for (const auto& c : cases) {
    const auto r = parse(c.args);
    // Only a label for failures: the first argument, which in several rows is just "--".
    const std::string shown = c.args.empty() ? "" : c.args[0];
    EXPECT_EQ(r.error, c.error) << shown;
    // An empty error string starts with its terminating zero, so this picks the rows that must
    // succeed.
    if (!*c.error) {
      EXPECT_EQ(r.options.document, c.document) << shown;
    }
  }
  // Refused with or without "--" in front: that ends the options but does not make a program
  // without documents take a FILE.
  EXPECT_EQ(parse({"FONT1.TFN"}, kFonts).error,
            "'FONT1.TFN': fonts opens no file named on the command line (see --help)");
  EXPECT_EQ(parse({"--", "x"}, kFonts).error,
            "'x': fonts opens no file named on the command line (see --help)");
  EXPECT_EQ(parse({}).options.document, "") << "no FILE, no document";
}

// Each program is offered exactly the options --help lists for it: those of the parts of the
// machine it uses, and the ones every program has.
TEST(Options, AProgramTakesExactlyTheOptionsItsHelpLists) {
  // clang-format off
  const char* const kOneOfEach[] = {
      "--backend=headless", "--keys=k",       "--screen=s.txt",         "--dump-dir=d",
      "--speaker-log=l",    "--clipboard=c",  "--printer=pdf:p.pdf",    "--printer-status=ready",
      "--drive=D:.",        "--data-dir=d",   "--help",                 "--version",
  };
  // clang-format on
  std::vector<ProgramInfo> programs = {kEditor, kFonts};
  // One program for each use flag, so that an option tied to the wrong flag shows up. The walk
  // doubles bit from 1 and stops after kUsesDrives, so a flag added above that one gets no program
  // here until the bound is moved.
  for (unsigned bit = 1; bit <= platform::kUsesDrives; bit <<= 1)
    programs.push_back({"one", "oruvel-one", "One", false, "", bit});
  // With no flags at all, only the options that every program has may be listed and taken.
  programs.push_back({"none", "oruvel-none", "None", false, "", 0});
  for (const ProgramInfo& program : programs) {
    const std::string help = platform::options_help(program);
    for (const char* arg : kOneOfEach) {
      const std::string_view a = arg;
      // The name up to "=", as a help line starts: "--keys=k" is looked for as a line starting "
      // --keys=". "--help" has no "=", so substr keeps it whole and this term finds nothing; the
      // second search, for the argument followed by a blank, finds it instead.
      const std::string term = "\n  " + std::string(a.substr(0, a.find('='))) + "=";
      const bool listed = help.find(term) != std::string::npos ||
                          help.find("\n  " + std::string(a) + " ") != std::string::npos;
      // The values in kOneOfEach must be good ones, since a bad value would give an error too and
      // look like an option the program lacks. That is why the drive is ".", a directory that
      // exists.
      const auto r = parse({arg}, program);
      // Compared both ways: an option that is listed but refused fails, and so does one that is
      // taken but not listed.
      EXPECT_EQ(r.error.empty(), listed)
          << program.name << " uses " << program.uses << ": " << arg << " gave '" << r.error << "'";
    }
  }
  EXPECT_EQ(parse({"--clipboard=c"}, kFonts).error,
            "option '--clipboard=c': fonts has no use for --clipboard (see --help)");
  // kFonts has kUsesPrinter but not kUsesPrinterPort, so the printer flag alone does not bring
  // --printer-status with it.
  EXPECT_EQ(parse({"--printer-status=ready"}, kFonts).error,
            "option '--printer-status=ready': fonts has no use for --printer-status (see --help)");
}

// --help is the manual page's source (man/genman.sh): the usage line first, then the prose
// of what the program is, then the option lines, each starting with two blanks and a dash,
// its term ending at two blanks.
TEST(Options, HelpIsInTheFormTheManualPageIsMadeFrom) {
  const std::string editor = platform::options_help(kEditor);
  // rfind with position 0 can match only at the very start, which makes it a test of the prefix.
  // The final "  -" pins the first option line directly after the blank line that follows the
  // program's own text.
  EXPECT_EQ(editor.rfind("usage: editor [options] [FILE]\n\n"
                         "editor, a program that opens FILE.\n\n  -",
                         0),
            0u)
      << editor;
  const std::string fonts = platform::options_help(kFonts);
  EXPECT_EQ(fonts.rfind("usage: fonts [options]\n\nfonts, a program of no document.\n\n  -", 0), 0u)
      << fonts;
  EXPECT_NE(editor.find("FILE's, when one is named"), std::string::npos)
      << "where printouts go, for a program that works in its document's directory";
  EXPECT_NE(fonts.find("the program started in"), std::string::npos);
  for (const std::string& help : {editor, fonts}) {
    EXPECT_NE(help.find("\n  --version  "), std::string::npos);
    std::size_t start = 0;
    // Walks the text line by line, from start up to the next line feed.
    while (start < help.size()) {
      const std::size_t end = help.find('\n', start);
      // This has to be an ASSERT: with no line feed left, end would be npos, end + 1 would wrap to
      // 0 and the walk would begin again for ever.
      ASSERT_NE(end, std::string::npos) << "every line ends in a line feed";
      // The length is in bytes and leaves out the line feed.
      EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
      start = end + 1;
    }
  }
}

TEST(Options, AFileIsSplitIntoTheDirectoryToEnterAndTheNameThere) {
  // The split is at the last slash: "a//b" gives "a/" and "b". A file directly under the root
  // keeps "/" as its directory, while "" means that there is none to enter. A path ending in a
  // slash, "." or ".." has no file name to give and is refused.
  struct Case {
    const char* file;
    const char* directory;
    const char* name;
    const char* error;
  };
  // clang-format off
  const Case cases[] = {
      {"LETTER.TXT",          "",          "LETTER.TXT", ""},
      {"sub/LETTER",          "sub",       "LETTER",     ""},
      {"/home/u/docs/LETTER", "/home/u/docs", "LETTER",  ""},
      {"/LETTER",             "/",         "LETTER",     ""},
      {"a//b",                "a/",        "b",          ""},
      {"../up",               "..",        "up",         ""},
      {"\xE0\xAE\xA4 x.txt",   "",          "\xE0\xAE\xA4 x.txt", ""},
      {"sub/",                "",          "",           "sub/ is a directory, not a document"},
      {".",                   "",          "",           ". is a directory, not a document"},
      {"sub/..",              "",          "",           "sub/.. is a directory, not a document"},
      {"/",                   "",          "",           "/ is a directory, not a document"},
      {"",                    "",          "",           "an empty FILE name"},
  };
  // clang-format on
  for (const auto& c : cases) {
    const auto d = platform::split_document_path(c.file);
    EXPECT_EQ(d.error, c.error) << c.file;
    if (*c.error) continue;
    EXPECT_EQ(d.directory, c.directory) << c.file;
    EXPECT_EQ(d.name, c.name) << c.file;
  }
}

TEST(Options, RelativePathsAreAnchoredWhereTheCommandWasGiven) {
  auto r = parse({"--keys=k.keys", "--screen=/abs/s.png", "--speaker-log=logs/l.log",
                  "--clipboard=c.txt", "--printer=file:out.prn", "--data-dir=../data",
                  "--drive=D:/tmp", "--drive=E:."});
  ASSERT_EQ(r.error, "");
  // Anchoring is a separate step after parsing, so "--drive=E:." was checked against the current
  // directory before "/start", which need not exist, is put in front.
  platform::Options o = r.options;
  platform::anchor_paths(&o, "/start");
  EXPECT_EQ(o.keys_file, "/start/k.keys");
  EXPECT_EQ(o.screen_file, "/abs/s.png");
  // No --dump-dir was given: the default "." is anchored like a given path. Paths are joined as
  // they stand, without tidying, hence "/start/." here and "/start/../data" below.
  EXPECT_EQ(o.dump_dir, "/start/.");
  EXPECT_EQ(o.speaker_log, "/start/logs/l.log");
  EXPECT_EQ(o.clipboard_file, "/start/c.txt");
  // The start directory goes in after "file:", not in front of the whole value.
  EXPECT_EQ(o.printer, "file:/start/out.prn");
  EXPECT_EQ(o.data_dir, "/start/../data");
  EXPECT_EQ(o.drives[0].second, "/tmp");
  EXPECT_EQ(o.drives[1].second, "/start/.");
  // clang-format off
  const struct { const char* printer; const char* anchored; } printers[] = {
      {"pdf:out.pdf",      "pdf:/start/out.pdf"},
      {"png:pages",        "png:/start/pages"},
      {"pdf:/abs/out.pdf", "pdf:/abs/out.pdf"},
      {"pipe:lp -o raw",   "pipe:lp -o raw"},  // a command, not a path
      {"",                 ""},                // the default: where the program works
  };
  // clang-format on
  for (const auto& c : printers) {
    // Set directly instead of parsed, so each row tests the anchoring alone.
    platform::Options p;
    p.printer = c.printer;
    platform::anchor_paths(&p, "/start");
    EXPECT_EQ(p.printer, c.anchored) << c.printer;
  }
  // An empty path means not given; turning it into "/start/" would make it look like a file that
  // was asked for.
  platform::Options none;
  platform::anchor_paths(&none, "/start");
  EXPECT_EQ(none.keys_file, "") << "an option not given stays so";
}

using OptionsDrive = testing_support::ScratchDirTest;
using OptionsDocument = testing_support::ScratchDirTest;

// Gives "" when getcwd fails, so a comparison fails instead of reading a null pointer. getcwd
// answers with a path free of symbolic links, so what it is compared with must be free of them
// too.
std::string current_dir() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? buf : "";
}

TEST_F(OptionsDocument, TheDocumentsDirectoryIsEnteredAndItsNameKept) {
  ASSERT_EQ(::mkdir(path("letters").c_str(), 0755), 0);
  std::ofstream(path("letters/LETTER.TXT")) << "x";
  std::ofstream(path("plain.txt")) << "x";
  // Taken before any case changes the directory. The relative names below also rely on the fixture
  // having made the scratch directory the current one, since the files are created through path().
  const std::string start = current_dir();
  struct Case {
    std::string file;
    std::string error;    // empty: entered
    std::string entered;  // the directory it is in afterwards
    const char* name;
  };
  // Three kinds of refusal: a directory that the host will not enter, which carries the host's
  // reason; "letters", which only a look at the disk shows to be a directory; and "letters/.",
  // whose last part cannot name a file. All must leave the process where it was.
  const Case cases[] = {
      {"letters/LETTER.TXT", "", path("letters"), "LETTER.TXT"},
      {"letters/NEW.TXT", "", path("letters"), "NEW.TXT"},  // no such file: a new document
      {path("letters/LETTER.TXT"), "", path("letters"), "LETTER.TXT"},
      {"plain.txt", "", start, "plain.txt"},
      {"nowhere/LETTER.TXT",
       "nowhere/LETTER.TXT: cannot enter its directory nowhere: No such file or directory", start,
       ""},
      {"plain.txt/LETTER",
       "plain.txt/LETTER: cannot enter its directory plain.txt: Not a directory", start, ""},
      {"letters", "letters is a directory, not a document", start, ""},
      {"letters/.", "letters/. is a directory, not a document", start, ""},
  };
  for (const auto& c : cases) {
    // A case that succeeds leaves the process inside letters, where the next relative path would
    // be looked up as letters/letters, so each one starts from the same place.
    ASSERT_EQ(::chdir(start.c_str()), 0);
    EXPECT_EQ(platform::enter_document_directory(c.file), c.error) << c.file;
    EXPECT_EQ(current_dir(), c.entered) << c.file;
    if (c.error.empty()) {
      // named_document() holds the bare name, which is right only together with the directory just
      // entered.
      EXPECT_EQ(platform::named_document(), c.name) << c.file;
    }
  }
  // The current directory belongs to the whole process, so it is put back whatever the last case
  // did.
  ASSERT_EQ(::chdir(start.c_str()), 0);
}

TEST_F(OptionsDrive, ADriveIsAnExistingDirectory) {
  ASSERT_EQ(::mkdir(path("ddrive").c_str(), 0755), 0);
  std::ofstream(path("plain.txt")) << "x";
  // A link's target is resolved from the directory the link is in, so "ddrive" is the one made
  // above. "gone" is never created, which leaves the second link pointing at nothing.
  ASSERT_EQ(::symlink("ddrive", path("todir").c_str()), 0);
  ASSERT_EQ(::symlink("gone", path("dangling").c_str()), 0);
  struct Case {
    std::string arg;
    const char* error;  // empty: taken
  };
  // Links are followed: todir passes as a directory, and dangling fails with the host's reason for
  // a missing file. plain.txt exists, so the host has no error to give and the parser words that
  // refusal itself.
  const Case cases[] = {
      {"--drive=D:" + path("ddrive"), ""},
      {"--drive=D:ddrive", ""},  // relative to where the program starts
      {"--drive=D:todir", ""},   // a link to a directory
      {"--drive=D:.", ""},
      {"--drive=D:/nonexistent",
       "option '--drive=D:/nonexistent': /nonexistent: No such file or directory"},
      {"--drive=D:missing", "option '--drive=D:missing': missing: No such file or directory"},
      {"--drive=E:plain.txt", "option '--drive=E:plain.txt': plain.txt is not a directory"},
      {"--drive=E:plain.txt/sub",
       "option '--drive=E:plain.txt/sub': plain.txt/sub: Not a directory"},
      {"--drive=F:dangling", "option '--drive=F:dangling': dangling: No such file or directory"},
  };
  for (const auto& c : cases) {
    auto r = parse({c.arg.c_str()});
    EXPECT_EQ(r.error, c.error) << c.arg;
    if (!*c.error) {
      // Stops the test before drives[0] is read from an empty list.
      ASSERT_EQ(r.options.drives.size(), 1u) << c.arg;
      // "--drive=D:" is 10 characters long, so substr(10) is the path as typed: "ddrive" for
      // "--drive=D:ddrive". Parsing keeps it relative; anchor_paths is what makes it absolute.
      EXPECT_EQ(r.options.drives[0].second, c.arg.substr(10)) << c.arg;
    }
  }
}

}  // namespace
