// SPDX-License-Identifier: MIT
// tamilconv: the programs' documents to UTF-8 text and back (see --help).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "glyphtext/convert.h"
#include "hostfile/hostfile.h"
#include "oruvel/version.h"

namespace {

// Besides input that does not convert, main returns this for an input it cannot open or read and
// for output it cannot write; 2 is kept for the command line alone.
constexpr int kExitBadInput = 1;
constexpr int kExitBadUsage = 2;

constexpr char kHelp[] =
    "Usage: tamilconv --to-unicode|--to-document [OPTION]... [FILE]\n"
    "Convert a document of wordproc (Tamil glyph codes, CR LF lines) to UTF-8 text, or\n"
    "UTF-8 text to such a document. FILE is read, or standard input when it is - or absent.\n"
    "\n"
    "  --to-unicode      document to UTF-8: each glyph-code syllable becomes its Unicode\n"
    "                    in logical order (a sign written before the consonant follows it),\n"
    "                    in NFC; ASCII and the embedded print commands (^1, ^c ...) pass\n"
    "                    unchanged; CR LF becomes LF\n"
    "  --to-document     UTF-8 to document: Tamil matched longest first against the\n"
    "                    keystroke syllables (two-cell letters get both cells), decomposed\n"
    "                    vowels read as composed; LF and CR LF become CR LF\n"
    "  --crlf            with --to-unicode: keep CR LF line ends\n"
    "  --replace=CHAR    write CHAR (one visible character) for what has no counterpart\n"
    "                    instead of failing; with --to-document CHAR needs a glyph code\n"
    "  -o FILE, --output=FILE\n"
    "                    write to FILE instead of standard output (- is standard output):\n"
    "                    replaced only when the whole result is written, a link written\n"
    "                    through, its mode kept; anything but a regular file is refused\n"
    "  --help            show this help and exit\n"
    "  --version         print the version and exit\n"
    "\n"
    "A character with no glyph code, or a glyph code with no Unicode (a lone part of a\n"
    "two-cell letter), is reported as FILE:LINE:COLUMN and nothing is written; columns count\n"
    "characters of a text and bytes of a document. Malformed UTF-8 (invalid bytes, overlong\n"
    "forms, surrogates, sequences cut short) is reported the same way.\n"
    "\n"
    "Exit status: 0 converted, 1 bad input or a file that cannot be read or written,\n"
    "2 a bad command line.\n";

// Hands back the exit status, so that main can report and leave in one statement: return
// usage_error(...).
int usage_error(const std::string& message) {
  std::fprintf(stderr, "tamilconv: %s\nTry 'tamilconv --help'.\n", message.c_str());
  return kExitBadUsage;
}

bool read_all(std::FILE* f, std::string* out) {
  char buf[65536];
  // fread gives 0 both at the end of the input and on an error, so the loop stops for either and
  // ferror tells them apart afterwards. What was read before an error stays in *out.
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, got);
  return std::ferror(f) == 0;
}

bool write_all(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // write may take fewer bytes than it was offered, a pipe for instance, so done moves on by
    // what was taken and the rest is offered again. A signal before any byte went (EINTR) is no
    // failure. On false, errno is still that of the failed write, and main prints it.
    const ssize_t w = ::write(fd, data.data() + done, data.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(w);
  }
  return true;
}

// Writes data to path whole, the way every program and tool writes a file (hostfile): a
// new file beside it, put in its place only when complete, so that a failed write leaves
// the old file as it was; links written through, the mode kept, nothing but a regular file
// replaced. The message after the path when it fails.
bool write_file_whole(const std::string& path, const std::string& data, std::string* error) {
  std::FILE* f = hostfile::fopen_replacement(path);
  if (f == nullptr) {
    // Kept at once, because the calls that follow may change errno. refusal_words has a text only
    // for the refusals of hostfile (EINVAL, EISDIR, EPERM); for another error, such as ENOENT, it
    // is empty and strerror speaks instead.
    const int e = errno;
    const std::string refused = hostfile::refusal_words(e);
    *error = refused.empty() ? std::strerror(e) : refused;
    return false;
  }
  // The stream buffers, so a full disk may show only when the commit flushes it: both results have
  // to be checked. Empty data passes here, 0 bytes written of 0, and gives an empty file.
  if (std::fwrite(data.data(), 1, data.size(), f) != data.size()) {
    *error = std::strerror(errno);
    // After the message is made, since closing and unlinking may change errno. This drops the new
    // file; the target has not been touched yet.
    hostfile::discard_replacement(f);
    return false;
  }
  // The commit closes f and forgets it whether it succeeds or not, so f must not be discarded or
  // used after a failure here.
  if (hostfile::commit_replacement(f) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  return true;
}

// The number of UTF-8 characters in s when it is valid UTF-8, else -1.
int utf8_length(const std::string& s) {
  glyphtext::ConvertOptions plain;
  std::string ignored;
  std::vector<glyphtext::ConvertProblem> problems;
  // Decoding problems stop unicode_to_document with a "malformed" message; characters
  // without a glyph code do not matter here.
  glyphtext::unicode_to_document(s, plain, &ignored, &problems);
  if (!problems.empty() && problems.front().message.rfind("malformed", 0) == 0) return -1;
  int n = 0;
  // Counts the bytes that are not continuation bytes (10xxxxxx), one for each code point: ள (E0 AE
  // B3) counts 1, but a consonant with a separate vowel sign counts 2.
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

// Checks the whole command line before it reads anything, then holds input and result in memory
// and opens the output only after the conversion succeeded. So input and output may be the same
// file.
int main(int argc, char** argv) {
  enum class Direction { none, to_unicode, to_document };
  Direction direction = Direction::none;
  glyphtext::ConvertOptions options;
  bool replace = false;
  std::string input = "-";
  // Needed beside input, whose default "-" looks the same as a "-" given by the user.
  bool have_input = false;
  std::string output;

  for (int k = 1; k < argc; ++k) {
    const std::string_view a = argv[k];
    if (a == "--help") {
      std::fputs(kHelp, stdout);
      // Flushed here so that help that could not be written ends with status 1.
      return std::fflush(stdout) == 0 ? 0 : kExitBadInput;
    }
    if (a == "--version") return oruvel::PrintVersion("tamilconv");
    if (a == "--to-unicode" || a == "--to-document") {
      const Direction d = a == "--to-unicode" ? Direction::to_unicode : Direction::to_document;
      // The same direction given twice is accepted; only the opposite one is refused.
      if (direction != Direction::none && direction != d) {
        return usage_error("--to-unicode and --to-document exclude each other");
      }
      direction = d;
    } else if (a == "--crlf") {
      options.crlf = true;
    } else if (a.starts_with("--replace=")) {
      options.replacement = std::string(a.substr(10));
      // An empty replacement means "report it" to the converters, so this flag is what lets a bare
      // --replace= be refused below.
      replace = true;
    } else if (a == "-o" || a == "--output") {
      if (k + 1 >= argc) return usage_error(std::string(a) + " needs a file name");
      // The next argument is taken as it is, even one that begins with a dash. A later output
      // option overrides an earlier one.
      output = argv[++k];
    } else if (a.starts_with("--output=")) {
      output = std::string(a.substr(9));
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" is not caught here and goes on as the input name. "--" has no special meaning
      // and is refused, so a file whose name begins with a dash is given as ./-name.
      return usage_error("unknown option '" + std::string(a) + "'");
    } else {
      if (have_input) return usage_error("only one input file can be given");
      input = std::string(a);
      have_input = true;
    }
  }
  // Checked after the loop, so that the options may come in any order.
  if (direction == Direction::none) return usage_error("say --to-unicode or --to-document");
  if (options.crlf && direction != Direction::to_unicode) {
    return usage_error("--crlf goes with --to-unicode (documents always have CR LF)");
  }
  if (replace) {
    const std::string& r = options.replacement;
    // Unsigned, or a lead byte such as E0 could be negative and pass for a control character below
    // 0x20.
    const auto first = r.empty() ? 0u : static_cast<unsigned char>(r[0]);
    if (utf8_length(r) != 1 || first < 0x20 || first == 0x7F) {
      return usage_error("--replace needs one visible character");
    }
    if (direction == Direction::to_document) {
      std::string bytes;
      std::vector<glyphtext::ConvertProblem> problems;
      // Default options, so that a character without a glyph code is reported and not replaced in
      // its turn.
      if (!glyphtext::unicode_to_document(r, {}, &bytes, &problems)) {
        return usage_error("--replace=" + r + " has no glyph code to write into a document");
      }
      // From here on the replacement is in document bytes; for --to-unicode it stays the UTF-8
      // that was given.
      options.replacement = bytes;
    }
  }

  std::string data;
  const std::string name = input == "-" ? "(standard input)" : input;
  {
    std::FILE* f = input == "-" ? stdin : std::fopen(input.c_str(), "rb");
    if (f == nullptr) {
      std::fprintf(stderr, "tamilconv: %s: %s\n", name.c_str(), std::strerror(errno));
      return kExitBadInput;
    }
    const bool ok = read_all(f, &data);
    // Saved before fclose, which may change it.
    const int saved = errno;
    if (f != stdin) std::fclose(f);
    if (!ok) {
      std::fprintf(stderr, "tamilconv: %s: %s\n", name.c_str(), std::strerror(saved));
      return kExitBadInput;
    }
  }

  std::string result;
  std::vector<glyphtext::ConvertProblem> problems;
  const bool converted = direction == Direction::to_unicode
                             ? glyphtext::document_to_unicode(data, options, &result, &problems)
                             : glyphtext::unicode_to_document(data, options, &result, &problems);
  if (!converted) {
    for (const glyphtext::ConvertProblem& p : problems) {
      std::fprintf(stderr, "tamilconv: %s:%d:%d: %s\n", name.c_str(), p.line, p.column,
                   p.message.c_str());
    }
    // The hint is left out for malformed UTF-8, which stops the conversion even with a
    // replacement.
    std::fprintf(stderr, "tamilconv: nothing written%s\n",
                 problems.size() > 0 && problems.front().message.rfind("malformed", 0) == 0
                     ? ""
                     : " (--replace=CHAR writes a mark instead)");
    return kExitBadInput;
  }

  // An empty name, as from --output=, also means standard output.
  if (output.empty() || output == "-") {
    if (!write_all(STDOUT_FILENO, result)) {
      std::fprintf(stderr, "tamilconv: standard output: %s\n", std::strerror(errno));
      return kExitBadInput;
    }
    return 0;
  }
  std::string error;
  if (!write_file_whole(output, result, &error)) {
    std::fprintf(stderr, "tamilconv: %s: %s\n", output.c_str(), error.c_str());
    return kExitBadInput;
  }
  return 0;
}
