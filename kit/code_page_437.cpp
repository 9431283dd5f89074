// code_page_437.cpp - reading UTF-8, and the code page's bytes back from
// the characters they stand for.
#include "code_page_437.h"

// Answers how many bytes, 1 to 4, make the character at bytes, and puts its code point in
// character; it answers 0 for no bytes, a lead that cannot start a character, a sequence cut
// short, a bad continuation, an overlong form or a surrogate, with character then possibly left
// half built.
std::size_t DecodeUtf8(const unsigned char* bytes, std::size_t count, std::uint32_t& character)
{
    if (count == 0)
        return 0;
    unsigned char lead = bytes[0];
    std::size_t following = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) {
        character = lead;
        return 1;
    }
    // Leads 0xC0 and 0xC1 can only start overlong two-byte forms, and leads above 0xF4 only code
    // points past 0x10FFFF, so they all fall to the last branch.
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
        return 0;
    }
    if (count - 1 < following)
        return 0;
    for (std::size_t i = 1; i <= following; ++i) {
        unsigned char next = bytes[i];
        if ((next & 0xC0u) != 0x80u)
            return 0;
        character = (character << 6) | (next & 0x3Fu);
    }
    // E0 80 80 builds 0, below least 0x800, so it is refused as overlong; F4 90 80 80 builds
    // 0x110000 and is refused as too large.
    if (character < least || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
        return 0;
    return following + 1;
}

bool IsValidUtf8(const char* bytes, std::size_t count)
{
    const auto* text = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t at = 0;
    while (at < count) {
        std::uint32_t character = 0;
        std::size_t length = DecodeUtf8(text + at, count - at, character);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

// ASCII maps to itself; for any other character the table is searched, and index i gives byte 0x80
// + i, so index 5 gives 0x85.
bool CodePage437Byte(std::uint32_t character, unsigned char& byte)
{
    if (character < 0x80) {
        byte = static_cast<unsigned char>(character);
        return true;
    }
    for (std::size_t i = 0; i < 128; ++i) {
        if (CodePage437UpperHalf[i] == character) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}
