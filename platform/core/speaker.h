// SPDX-License-Identifier: MIT
// The speaker's log of tone changes (the --speaker-log option).
#pragma once

#include <string>

namespace platform {

// Opens the log (truncating it); false when it cannot be created.
bool speaker_open_log(const std::string& path);
void speaker_close_log();

}  // namespace platform
