// code_page_437.cpp - checking UTF-8.
#include "code_page_437.h"

// Walks one sequence at a time. The lead byte's range fixes how many continuation bytes follow and
// the smallest value that length may carry, so an overlong form fails the least test. Example: C3
// A9 gives 0x03 << 6 | 0x29 = 0xE9, at least 0x80, so it is valid.
bool IsValidUtf8(const char* bytes, std::size_t count)
{
    const auto* text = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t at = 0;
    while (at < count) {
        unsigned char lead = text[at];
        std::size_t following = 0;
        std::uint32_t character = 0;
        std::uint32_t least = 0;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // C0 and C1 are left out because they could only carry values below 0x80; F5 to FF fall to
        // the final else.
        if (lead >= 0xC2 && lead <= 0xDF) {
            following = 1;
            character = lead & 0x1Fu;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            following = 2;
            character = lead & 0x0Fu;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            following = 3;
            character = lead & 0x07u;
            least = 0x10000;
        } else {
            return false;
        }
        // Written this way so nothing wraps: at < count here, so count - at - 1 is never negative.
        if (count - at - 1 < following)
            return false;
        for (std::size_t i = 1; i <= following; ++i) {
            unsigned char next = text[at + i];
            if ((next & 0xC0u) != 0x80u)
                return false;
            character = (character << 6) | (next & 0x3Fu);
        }
        if (character < least || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
            return false;
        at += following + 1;
    }
    return true;
}
