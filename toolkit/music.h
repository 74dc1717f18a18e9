// SPDX-License-Identifier: MIT
// The PC-speaker tune of the title and closing screens, and the two short sweeps that
// dialogues and searches signal with. Everything here waits in the platform's millisecond
// delay, so a call takes exactly as long as the sound it makes; none of it reads a key.
#pragma once

// The tune: notes[k][0] is a frequency in Hz (0 for a rest), notes[k][1] a duration in ms.
// 41 notes, 9900 ms in all.
extern const int notes[41][2];

// Plays the next note of the tune and returns when it has ended, with the speaker silent.
// The position is kept between calls (it starts at the first note when the program starts
// and goes back to it after the last), so the closing screen goes on where the title screen
// left the tune.
void music();

// A falling sweep: 1152 Hz for 10 ms down in steps of 128 Hz to 128 Hz for 90 ms; 450 ms.
void BeepToHigh();
// A rising sweep: 100 ms of silence, then 128 Hz for 90 ms up to 1024 Hz for 20 ms; 540 ms.
void BeepToLow();
