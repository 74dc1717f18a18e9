// The program's own entry point. The platform's main() consumes the command line (its
// options, see --help), starts the back end and then calls dos_main, which is what main
// was for the program on DOS: it reads neither the command line nor the environment.
// Its return value, or the status given to exit(), is the process's exit status.
#pragma once

int dos_main();
