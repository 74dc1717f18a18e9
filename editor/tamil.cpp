// SPDX-License-Identifier: MIT
#include "tamil.h"

#include "geometry.h"

// Storage for the editing globals; Text's 80 bytes hold a full line of L with its terminator.
Document File;
EnterLine L(kLineCapacity);
TextInfo T(1, 1, 1);
HighLite HLite;
char Text[80];
char Text2[80];
