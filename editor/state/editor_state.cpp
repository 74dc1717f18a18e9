// SPDX-License-Identifier: MIT
#include "editor_state.h"

#include "geometry.h"

// Gives the editor's shared state its storage and starting values; the three handlers stay null
// until DrawEditorScreen installs them.
Document File;
EnterLine L(kLineCapacity);
TextInfo T(1, 1, 1);
HighLite HLite;
char Text[80];
char Text2[80];
char FileName[20];
int (*p[5])() = {};
void (*FindTextHandler)() = nullptr;
void (*FindReplaceHandler)() = nullptr;
int (*PrintHandler)() = nullptr;
