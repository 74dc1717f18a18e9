// SPDX-License-Identifier: MIT
// Pieces of the console that the standard streams share with the console library.
#pragma once

#include <cstdarg>
#include <string>

namespace platform {

// The bell of character 7: a short tone through the speaker.
void console_beep();
// A line feed of the console library: down one row inside the window, scrolling it.
void console_line_feed();
// A line feed of teletype output (the standard streams): down one row of the whole screen,
// scrolling it at the bottom.
void teletype_line_feed();
// vsnprintf into a string of any length.
std::string format_va(const char* format, va_list args);

}  // namespace platform
