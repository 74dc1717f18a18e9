// SPDX-License-Identifier: MIT
// wordproc: the word processor. Its dos_main, the start-up and shut-down sequence, is in
// tamil.cpp with the editing loop; this file only makes the program.
#include "platform/program.h"

const platform::ProgramInfo kProgram = {
    .name = "wordproc",
    .desktop_id = "oruvel-wordproc",
    .window_title = "Oruvel Word Processor",
    .takes_document = true,
    .about =
        "wordproc, the Tamil/English word processor of Oruvel. FILE, a document, opens after\n"
        "the title screen and the keyboard chart, in place of the file list; a name with no\n"
        "file begins a new document of that name, written once it holds text. The program\n"
        "then works in FILE's directory: its file list, saves, recovery copy and printouts\n"
        "are there. Put -- before a FILE that begins with a dash.\n",
    .uses = platform::kUsesSpeaker | platform::kUsesClipboard | platform::kUsesPrinter |
            platform::kUsesPrinterPort | platform::kUsesDrives,
};
