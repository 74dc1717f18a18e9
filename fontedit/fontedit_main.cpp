// SPDX-License-Identifier: MIT
// fontedit: the printer-font editor.
#include "dialogue.h"
#include "platform/program.h"

// fontedit plays its opening tune, prints test glyphs without asking the port's status,
// and opens the font files the user names; it has no clipboard.
const platform::ProgramInfo kProgram = {
    .name = "fontedit",
    .desktop_id = "oruvel-fontedit",
    .window_title = "Oruvel Font Editor",
    .takes_document = false,
    .about =
        "fontedit, the printer-font editor of Oruvel, runs in a window or headless: its grid\n"
        "needs graphics, which a terminal has not. It reads and writes the fonts in the\n"
        "directory it starts in.\n",
    .uses = platform::kUsesSpeaker | platform::kUsesPrinter | platform::kUsesDrives,
};

int dos_main() { return FontEditor(); }
