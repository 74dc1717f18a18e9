// SPDX-License-Identifier: MIT
// The Songs menu of wordproc: five tunes played on the speaker while their words appear,
// syllable by syllable, in a window. Each tune is a notes file of the installed data
// ("\oruvel\"): one note a line, "FREQUENCY DURATION [FRAGMENT]" in decimal Hz and ms and a
// lyric fragment of glyph codes, and lines holding only the newline between the rows of the
// words.
#pragma once

// The menu: a pull-down at column 10, row 3, with the five titles in Tamil and each title in
// Latin letters on the status row. Returns what PopUp::Selection returns: the entry chosen
// (0-4), -1 for Esc, 100 for Left, 101 for Right; a tune is played only for an entry.
int Songs();

// Plays tune Selection (0-4) in a window (3, 5)-(70, 20) in colour set 1, which is closed
// again afterwards, restoring the screen. Before every line the keyboard is tested: a key
// waiting ends the tune after the current note and is left unread, so that whatever reads
// the keyboard next (the editor) receives it.
//   - A line holding only the newline moves the words to a new row.
//   - A note line writes its fragment at the cursor (at most its first four bytes, one cell a
//     byte), sounds the frequency for the duration (divided by the tune's divisor: 2 for
//     tune 0, else 1) and stops the speaker. A frequency of 18 Hz or less (0, or a negative
//     one) is a rest: silence for the duration.
//   - A line that is not a note is skipped and the tune goes on: no frequency or no duration,
//     a number that is not followed by a blank or the end, a duration below 0 or above 65535
//     ms, a frequency above 65535 Hz (the speaker and the delay took 16-bit values), and a line
//     longer than 19 characters, which is read to its end and dropped whole, so that its rest
//     is never taken for a note of its own.
// Any other Selection, or a file that cannot be opened, shows "Notes file not available" in
// the window until a key is pressed (the key is read: it only dismisses the message) or for
// 1.5 seconds.
void PlaySong(int Selection);
