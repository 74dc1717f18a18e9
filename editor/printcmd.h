// SPDX-License-Identifier: MIT
// The print command (F8, the File menu's print entry, and the offer when the editor is left):
// the question, the printer's state, the parameter dialog and the copies of the document.
#pragma once

// Asks whether to print; when the answer is A and the printer is ready, the parameter
// dialog and then the copies asked for, at least one; Esc while a copy prints ends it after
// the current line, closes its page and starts no further copy. Then a box closed with Esc
// tells where the printout went (and its pages, when drawn as pages) or why it failed.
// Returns 0.
int Printing();
// 1 when the first parallel port reports neither an I/O error nor the end of the paper;
// otherwise 0 after a box: why the printer sink cannot take a printout, closed with Esc, or,
// for the port's own state, the printer box until a key.
int CheckPrintStatus();
// One copy of the document with a message box up while it prints, each line's text told to
// the printer before the line; returns the key that stopped it (27 for Esc), or 1.
int PrintText();
