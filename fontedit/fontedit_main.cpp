// fontedit: the printer-font editor.
#include "dialogue.h"
#include "platform/program.h"

const platform::ProgramInfo kProgram = {"fontedit", "oruvel-fontedit", "Oruvel Font Editor",
                                        false};

int dos_main() { return FontEditor(); }
