// SPDX-License-Identifier: MIT
// The terminal's own clipboard, as the back end sets it: the control sequence that hands a
// terminal text for its clipboard (OSC 52). Pure: it only makes bytes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// bytes in base64 (RFC 4648, the standard alphabet, padded with '=').
std::string base64(std::string_view bytes);

// The sequence that puts utf8 on the terminal's clipboard: ESC ] 52 ; c ; BASE64 BEL. The
// selection "c" is the desktop's clipboard (the one Ctrl-V and the programs' paste read);
// BEL ends it, which every terminal that takes the sequence accepts.
std::string clipboard_sequence(std::string_view utf8);

}  // namespace platform
