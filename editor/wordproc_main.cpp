// wordproc: the word processor. Its start-up and editing loop arrive with the editor; until
// then it starts on the platform and ends at once.
#include "platform/program.h"

int dos_main() { return 0; }
