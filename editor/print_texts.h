// SPDX-License-Identifier: MIT
// The Tamil texts of the print command, in the glyph codes of the screen font (what each
// code draws: data/tamil-glyphs.tsv). Each comment gives the Unicode text the bytes spell and
// their width in cells (one a byte); tools/tamil2glyphs.py turns such a text into its bytes.
#pragma once

// The box shown when the printer reports an error or no paper, four lines:
// "அச்சுப்பொறி தயாராக இல்லை" (the printer is not ready), 21 cells;
// "அச்சுப்பொறியை இயக்கவும் (switch on)" (switch the printer on), 30 cells;
// "காகிதத்தையும் (port) I இணைப்பையும் பாருங்கள்" (look at the paper and the connection to
// port I), 36 cells;
// "ஏதாவது ஒரு விசையை அழுத்தவும்" (press any key), 23 cells.
extern const char* const kPrinterNotReady[5];
// The box that stays up while the document prints, three lines:
// "அச்சிடுகிறது..." (printing...), 12 cells;
// "நிறுத்த ESC அழுத்தவும்" (press ESC to stop), 17 cells;
// "தயவுசெய்து காத்திருக்கவும்" (please wait), 18 cells.
extern const char* const kPrintingNow[4];
