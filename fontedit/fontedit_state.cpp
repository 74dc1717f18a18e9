// SPDX-License-Identifier: MIT
#include "fontedit_state.h"

// Defines the editor's shared globals, with both dot grids starting empty.
PrnCharInfo It[256];
unsigned char Dots[48][50];
unsigned char D[48][50];
unsigned char curchar = 0;
char NumStr[5];
char FontFile[256];
