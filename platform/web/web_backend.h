// SPDX-License-Identifier: MIT
// The web back end: the programs in a browser tab, compiled to WebAssembly. The machine's
// screen is drawn into the page's canvas, the browser's keyboard and mouse feed it, the
// speaker sounds through Web Audio, and every wait of the program yields to the browser.
#pragma once

#include <memory>
#include <string>

#include "core/backend.h"

namespace platform {

// The back end of the page (page/index.html): its canvas, its controls. Null with a message
// in *error when the page lacks them.
std::unique_ptr<Backend> make_web_backend(std::string* error);

}  // namespace platform
