// wordproc: the word processor. Its dos_main, the start-up and shut-down sequence, is in
// tamil.cpp with the editing loop; this file only makes the program.
#include "platform/program.h"

const platform::ProgramInfo kProgram = {"wordproc", "oruvel-wordproc", "Oruvel Word Processor",
                                        true};
