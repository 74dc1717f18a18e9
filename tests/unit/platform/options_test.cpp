#include <gtest/gtest.h>

#include <vector>

#include "core/options.h"

namespace {

platform::OptionsResult parse(std::vector<const char*> args) {
  args.insert(args.begin(), "wordproc");
  return platform::parse_options(static_cast<int>(args.size()), args.data());
}

TEST(Options, DefaultsWithoutArguments) {
  auto r = parse({});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.backend, platform::BackendKind::automatic);
  EXPECT_EQ(r.options.printer, "file:oruvel-printer.prn");
  EXPECT_EQ(r.options.dump_dir, ".");
  EXPECT_EQ(r.options.printer_status, platform::PrinterStatusForce::from_sink);
}

TEST(Options, EveryOptionIsTaken) {
  auto r = parse({"--backend=headless", "--keys=k.txt", "--screen=s.png", "--dump-dir=d",
                  "--speaker-log=l.log", "--printer=pipe:lpr -o raw", "--printer-status=paper-out",
                  "--drive=d:/tmp/x", "--drive=E:/mnt"});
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
  EXPECT_EQ(o.drives[0].first, 'D');
  EXPECT_EQ(o.drives[0].second, "/tmp/x");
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
      {"--printer=lpt1", "file:PATH or pipe:COMMAND"},
      {"--printer=pdf:out.pdf", "not built yet"},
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

}  // namespace
