// SPDX-License-Identifier: MIT
// The picture of the editor's first screen, in the standard character set (code page 437):
// blocks, rules and shades, not Tamil, so it is drawn here as bytes rather than kept with
// the texts.
#pragma once

// 12 lines of at most kIntroPictureWidth columns (its rules run the whole width). Its 13th
// line, the version, is made from the project's version (Intro).
extern const char* const kIntroPicture[12];
constexpr int kIntroPictureWidth = 65;
