// fontedit: the printer-font editor. Its screens arrive with the font editor; until then it
// starts on the platform and ends at once.
#include "platform/program.h"

int dos_main() { return 0; }
