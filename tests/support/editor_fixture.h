// SPDX-License-Identifier: MIT
// Driving the editor of wordproc in tests: a fresh editor on a given document, keys fed
// straight into the keyboard queue, and a check of the invariants that hold between keys.
#pragma once

#include <string>
#include <vector>

#include "menu.h"

namespace testing_support {

// Resets the machine and every global of the editor, draws the editor screen and loads
// lines as the document (none: an empty document), the cursor on line 1 at column 1 and
// the first 19 lines shown, as after a file was opened.
MenuBar start_editor(const std::vector<std::string>& lines);

// Feeds keys (key-script syntax; its paste and Shift-Ins items too) into the keyboard queue and
// runs the editing loop until every key is consumed, checking editor_invariants() after every key.
// Fails the test when the script does not parse or an invariant breaks.
void type(MenuBar& M, const std::string& keys);

// The document's lines, first to last.
std::vector<std::string> document_lines();
// The number of the document's current line, 1-based (0 for an empty document).
int current_line_number();

// The invariants that hold between keys; an empty string when they all hold, else what is
// wrong:
// - the document's current line holds exactly the line buffer's text;
// - the counters match the document (current line number and total; 1 for an empty one);
// - the console cursor stands on the row showing the current line, at the buffer's column;
// - the rows of the text window show consecutive document lines, blank past the end.
std::string editor_invariants();

}  // namespace testing_support
