// SPDX-License-Identifier: MIT
// The desktop's clipboard in the editor: Ctrl-Ins copies, a paste (Shift-Ins, a terminal's
// own paste) types. The document keeps glyph codes; the clipboard holds Unicode text, so
// that what is copied reads as Tamil in any other program and Tamil from anywhere pastes.
#pragma once

#include <string>

// Ctrl-Ins: the marked block's lines (each ending with a line end) or, with no block, the
// current line's text, as UTF-8 on the clipboard. A glyph code with no Unicode of its own
// (a lone part of a two-cell letter) is copied as U+FFFD, so it is seen, not lost. A copy
// the desktop refuses is told in a message box.
void CopyToClipboard();

// A paste: utf8 into the document at the cursor as if its glyph codes had been typed in
// English mode, key by key, so that lines wrap, the counters count and the line limit holds
// as for typing; a line end is Enter, a tab is Tab. Characters with no glyph code, control
// characters and malformed UTF-8 are left out and told in one message box: how many, and
// the code point of the first without a glyph code (else of the first control character). A
// document that reaches its most lines stops the paste there with the message box of that limit.
void PasteText(const std::string& utf8);
