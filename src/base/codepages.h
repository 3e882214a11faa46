// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vb::codepage {

// The single-byte code pages the program meets: Windows-1251, the legacy code page of its
// users' texts and dictionaries, and KOI8-R, the single-byte form of Russian that the
// Snowball stemmers take.

// The character of a Windows-1251 byte. 0x98 holds no character in the code page and reads as
// U+0098.
char16_t fromWindows1251(unsigned char byte);

// KOI8-R's code of a small Russian letter (а..я, ё), or 0 for any other character.
unsigned char koi8rOfSmallRussian(char16_t c);
// The small Russian letter of a KOI8-R code, or 0 when the code is none of them.
char16_t smallRussianOfKoi8r(unsigned char code);

} // namespace vb::codepage
