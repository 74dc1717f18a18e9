// fontedit: the printer-font editor.
#include "dialogue.h"
#include "platform/program.h"

int dos_main() { return FontEditor(); }
