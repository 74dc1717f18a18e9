// SPDX-License-Identifier: MIT
// Printer fonts: the glyph record as the printer takes it (ready-made 24-pin columns), the
// font file of 256 records, the one font wordproc holds, and the conversions between a
// glyph's bitmap and its record that fontedit edits through.
#pragma once

#include <cstddef>
#include <string>

// One glyph: colcount print columns of two bands (the head's two passes) of three pin bytes
// each. Stored in the font file exactly as laid out here, 302 bytes with no gaps.
struct PrnCharInfo {
  unsigned char colcount;          // 0: no glyph for this code; 27 stands for 26 packed
  signed char dir;                 // dots the glyph is moved by (negative: left)
  unsigned char dotcol[2][3][50];  // [band][byte row][column], bit 7 the top pin
};
static_assert(sizeof(PrnCharInfo) == 302, "the font file's record is 302 bytes");

// A pin byte taken apart: `one` is bit 0 (the lowest dot of the group), `eight` bit 7 (the
// top one), as the compiler allocates bit-fields from the least significant bit up.
struct Bits {
  unsigned char one : 1;
  unsigned char two : 1;
  unsigned char three : 1;
  unsigned char four : 1;
  unsigned char five : 1;
  unsigned char six : 1;
  unsigned char seven : 1;
  unsigned char eight : 1;
};
union Pin8 {
  unsigned char Byte;
  Bits B;
};

// A printer glyph: 48 dot rows (two passes of the 24-pin head) by at most 50 columns.
constexpr int kDotRows = 48;
constexpr int kDotCols = 50;
constexpr std::size_t kFontBytes = 256 * sizeof(PrnCharInfo);  // 77,312

// wordproc's font in force, and fontedit's font being edited: all zero (no glyphs) until a
// font is read; wordproc replaces it only whole. (Which font it is, is the print engine's
// state: prnstate.h.)
extern PrnCharInfo Ch[256];

// Reads a whole font file (the first 77,312 bytes of it) into font. A file that cannot be
// opened, or holds fewer bytes, leaves font untouched and gives 0; 1 when read.
int ReadFontFile(const char* path, PrnCharInfo* font);
// Creates or truncates path and writes the 256 records of font in code order; 1 when every
// byte was written, 0 when the file cannot be opened or the write failed.
int WriteFontFile(const char* path, const PrnCharInfo* font);

// Where the shipped fonts lie.
inline constexpr const char* kShippedFontDir = "\\oruvel\\";
// "Font<n>.TFN".
std::string FontFileName(int FontNum);
// The file "Font<n>.TFN" is read from: the current directory's when there is one (even one
// that cannot be read: a user's own font wins), else the one in "\oruvel\" where the fonts
// that ship lie (a document prints from any directory).
std::string FontFilePath(int FontNum);
// Loads that file into Ch: 1 when read whole; 0 when not, and Ch keeps the font it held
// (never half of one font and half of another). Says nothing: the caller tells the user.
int LoadFont(int FontNum);
// LoadFont, and "Cannot read file" on the console when it gives 0.
int ReadCharInfo(int FontNum);

// Packs a bitmap (1 = dot, [row][column]) into P's columns and colcount, blank columns
// dropped wherever they stand; dir is left alone. Returns the number of non-blank columns;
// 26 of them are stored as colcount 27, the printer then giving the glyph a blank column.
unsigned char CalPrnData(PrnCharInfo* P, unsigned char Dots[48][50]);
// Unpacks record c of the font Ch into the whole bitmap, all 50 columns.
void RetrievePinInfo(unsigned char c, PrnCharInfo* Ch, unsigned char Dots[48][50]);
