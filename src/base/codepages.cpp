// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/codepages.h"

namespace vb::codepage {
namespace {

// Windows-1251 from 0x80 to 0xBF; 0xC0 to 0xFF are А to я (U+0410 to U+044F) in order.
constexpr char16_t kWindows1251From80[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

// KOI8-R's small Russian letters, at 0xC0 to 0xDF; ё is at 0xA3.
constexpr char16_t kKoi8rSmallFromC0[] = u"юабцдефгхийклмнопярстужвьызшэщчъ";
constexpr unsigned char kKoi8rYo = 0xA3;

// KOI8-R's code of а..я (U+0430 to U+044F).
struct Koi8rCodes {
    unsigned char code[0x20] = {};
    constexpr Koi8rCodes()
    {
        for (int i = 0; i < 0x20; ++i)
            code[kKoi8rSmallFromC0[i] - u'а'] = static_cast<unsigned char>(0xC0 + i);
    }
};
constexpr Koi8rCodes kKoi8rCodes;

} // namespace

char16_t fromWindows1251(unsigned char byte)
{
    return byte < 0x80 ? char16_t(byte)
        : byte >= 0xC0 ? char16_t(0x0410 + (byte - 0xC0))
                       : kWindows1251From80[byte - 0x80];
}

unsigned char koi8rOfSmallRussian(char16_t c)
{
    if (c >= u'а' && c <= u'я')
        return kKoi8rCodes.code[c - u'а'];
    return c == u'ё' ? kKoi8rYo : 0;
}

char16_t smallRussianOfKoi8r(unsigned char code)
{
    if (code >= 0xC0)
        return kKoi8rSmallFromC0[code - 0xC0];
    return code == kKoi8rYo ? u'ё' : 0;
}

} // namespace vb::codepage
