// SPDX-License-Identifier: MIT
// The sdl back end: a desktop window showing the machine's screen, the keyboard and mouse
// feeding it, the speaker through SDL audio.
#pragma once

#include <memory>
#include <string>

#include "core/backend.h"

namespace platform {

// Opens the window (and, when it can, the audio device). Returns null with a message in
// *error when there is no display to open a window on; a missing audio device only costs
// the sound.
std::unique_ptr<Backend> make_sdl_backend(std::string* error);

}  // namespace platform
