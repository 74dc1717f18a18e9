// SPDX-License-Identifier: MIT
#include "prncmd.h"

namespace {

// The commands documents are written with (the help screen lists them for the user).
// clang-format off
constexpr PrnCommand kCommands[] = {
    // names       arguments  action
    {'0', '9',     0,         PrnAction::kFont},       // ^0 ... ^9   font 0 ... 9
    {'b', 'b',     1,         PrnAction::kBorder},     // ^b0 ... ^b9 border design 0 ... 9
    {'c', 'c',     0,         PrnAction::kCentre},     // ^c          centre the rest
    {'j', 'j',     0,         PrnAction::kJustify},    // ^j          justify the rest
    {'m', 'm',     1,         PrnAction::kMargin},     // ^m0 ... ^m9 indent 0 ... 9 inches
    {'n', 'n',     0,         PrnAction::kNormal},     // ^n          normal spacing
    {'u', 'u',     0,         PrnAction::kUnderline},  // ^u          underline on or off
};
// clang-format on

// What '^' and any other byte is.
constexpr PrnCommand kNoCommand = {0, 0, 0, PrnAction::kNormal};

}  // namespace

std::span<const PrnCommand> PrnCommands() { return kCommands; }

const PrnCommand& FindPrnCommand(unsigned char name) {
  for (const PrnCommand& c : kCommands) {
    if (name >= c.first && name <= c.last) return c;
  }
  return kNoCommand;
}

int PrnCommandLength(const unsigned char* str) {
  if (str[1] == 0) return 0;
  const int arguments = FindPrnCommand(str[1]).arguments;
  int n = 1;
  while (n <= arguments && str[1 + n] != 0) ++n;
  return n;
}
