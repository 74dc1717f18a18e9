// SPDX-License-Identifier: MIT
// The Games menu of wordproc's main menu bar (entry 3 of the menu table) and its typing
// tutor for the Tamil keyboard: glyphs, each typed by a pair of keys, fall down a window, and
// the player stops each one by pressing the second key of its pair before it lands.
//
// A game spans any number of runs of the tutor: leaving with Esc keeps the statistics below,
// and the next run goes on with the same game. Only the 100th missed glyph ends a game: it
// shows the summary and resets the statistics.
//
// The random draws come from the platform's generator, seeded from the clock when the tutor
// starts; the clock is virtual in headless runs, so the same key script plays the same game.
// The tutor composes its glyphs with the composition engine but leaves the engine's state as
// the editor had it: a syllable begun in the document still combines after the tutor.
#pragma once

#include <bitset>
#include <cstdint>

// Twice the glyphs missed in the current game (0 ... 200); it also speeds the game up: the
// step delay is drawn below 420 - NumCh ms.
extern std::int16_t NumCh;
// The points of the current game.
extern std::int32_t TotPoint;
// One flag per column of the playing field (screen columns 4 ... 67): set once a falling
// glyph has passed through that column.
extern std::bitset<64> EndGame;

// The menu: four entries at column 14, row 3, status line at (3, 2). Entry 0 runs the typing
// tutor; entries 1-3 (games that are not part of the program) show the contact message in a
// window until Esc. Returns what PopUp::Selection returned: the entry chosen (0 ... 3), -1
// for Esc, 100 for Left, 101 for Right; the menu is closed before the entry acts.
int Games();

// The tutor: a window at (3, 3)-(70, 23) with the ground on screen row 22 and the labels of
// the glyph's points and the game's total on its top row; glyph after glyph falls until a
// fall ends with Esc as its last key, or the game ends. Esc never cuts a fall short.
void TypingSkills();

// Draws the next pair of keys: ch1 is one of ' ; Z [ ] or a lower-case letter other than a,
// q and s; ch2 is f or such a letter, never equal to ch1. Returns 0.
int GenTwoRanChars(int& ch1, int& ch2);

// Drops the glyph string ch (1-4 glyph codes) down a random column; the player must press
// ch2 (ch1 is the key before it, shown by the glyph itself). Returns 999 when this fall was
// the 100th miss and the game has ended (after the summary and a key), otherwise the last key
// read during the fall (0 for an extended key or none; 27 also when the keyboard has ended).
int CharFall(const unsigned char* ch, int ch1, int ch2);

// The flight of a glyph hit on row num + 4 back up to row 5, one row every 5 ms with a rising
// chirp. Returns 0.
int CharUp(const unsigned char* ch, int x, int num);
