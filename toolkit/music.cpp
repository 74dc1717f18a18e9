// SPDX-License-Identifier: MIT
#include "music.h"

#include "platform/sound.h"

// clang-format off
// The tune: a small waltz in G major, eleven bars of 3/4 at 900 ms a bar (a quarter note is
// 300 ms, an eighth 150 ms, a 50 ms note a third of an eighth, used for the turn that opens
// bars 2 and 5). The pitches are a just-intoned scale on C = 256 Hz, rounded to whole hertz:
// G3 192 (3/4), A3 213 (5/6), D4 288 (9/8), E4 320 (5/4), G4 384 (3/2), A4 427 (5/3),
// B4 480 (15/8), C5 512, D5 576 (9/4), E5 640 (5/2). The scale has no F, so the key reads
// as G major. Four phrases, each ending on a bar-long note: the question (ending on A), the
// same opening answered on G, a falling sequence in the high register that opens again on A,
// and the opening figure an octave down, after a breath, closing on the low G.
const int notes[41][2] = {
    // bar 1: the opening figure
    {480, 150},  // B4
    {576, 150},  // D5
    {640, 150},  // E5
    {576, 150},  // D5
    {480, 300},  // B4
    // bar 2: a turn on A
    {427,  50},  // A4
    {480,  50},  // B4
    {427,  50},  // A4
    {384, 150},  // G4
    {320, 300},  // E4
    {384, 300},  // G4
    // bar 3
    {427, 900},  // A4, the half close
    // bar 4: the opening figure again
    {480, 150},  // B4
    {576, 150},  // D5
    {640, 150},  // E5
    {576, 150},  // D5
    {480, 300},  // B4
    // bar 5
    {427,  50},  // A4
    {480,  50},  // B4
    {427,  50},  // A4
    {384, 150},  // G4
    {480, 300},  // B4
    {427, 300},  // A4
    // bar 6
    {384, 900},  // G4, the full close
    // bar 7: the sequence, high
    {640, 300},  // E5
    {576, 150},  // D5
    {512, 150},  // C5
    {480, 150},  // B4
    {512, 150},  // C5
    // bar 8: one step lower
    {576, 300},  // D5
    {512, 150},  // C5
    {480, 150},  // B4
    {427, 150},  // A4
    {480, 150},  // B4
    // bar 9
    {427, 900},  // A4, open again
    // bar 10: a breath, then the figure an octave down
    {  0, 150},  // rest
    {288, 150},  // D4
    {320, 150},  // E4
    {288, 150},  // D4
    {213, 300},  // A3
    // bar 11
    {192, 900},  // G3, the end
};
// clang-format on

void music() {
  static int num = 0;  // the next note; kept between calls, so the tune goes on from there
  if (notes[num][0] != 0) sound(static_cast<unsigned>(notes[num][0]));
  delay(static_cast<unsigned>(notes[num][1]));
  nosound();
  num = num == 40 ? 0 : num + 1;
}

void BeepToHigh() {
  for (int i = 9; i >= 1; --i) {
    sound(static_cast<unsigned>(128 * i));
    delay(static_cast<unsigned>((10 - i) * 10));
    nosound();
  }
}

// Its first step asks for 0 Hz, which the speaker cannot sound: the sweep begins with
// 100 ms of silence.
void BeepToLow() {
  for (int i = 0; i <= 8; ++i) {
    sound(static_cast<unsigned>(128 * i));
    delay(static_cast<unsigned>((10 - i) * 10));
    nosound();
  }
}
