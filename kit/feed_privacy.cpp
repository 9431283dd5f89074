// feed_privacy.cpp - the feed's privacy setting and its hidden names, lines
// 5 and 6 of bbs-status.cfg. Apart from config.cpp, so that the pages,
// which read neither line, do not carry them.
#include "code_page_437.h"
#include "config.h"
#include "fields.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Only A to Z are folded, so bytes from 0x80 up, the code page's own letters among them, must
// match exactly.
char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The bytes of text without the blanks around them.
void Trimmed(const Text& text, std::size_t& first, std::size_t& count)
{
    std::size_t begin = 0;
    std::size_t end = text.length;
    while (begin < end && IsBlank(text.chars[begin]))
        ++begin;
    while (end > begin && IsBlank(text.chars[end - 1]))
        --end;
    first = begin;
    count = end - begin;
}

bool EqualIgnoringAsciiCase(const char* a, const char* b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

// Comparing the lengths first keeps the comparison from reading past either the word or the line.
bool IsWord(const Text& line, std::size_t first, std::size_t count, const char* word)
{
    return std::strlen(word) == count && EqualIgnoringAsciiCase(line.chars + first, word, count);
}

} // namespace

// The word is trimmed and read without regard to ASCII case, so " No-Locations " gives
// NoLocations; an empty or blank line means full, and any other word falls back to Initials with
// false instead of true.
PrivacySetting ParsePrivacy(const Text& line)
{
    std::size_t first = 0;
    std::size_t count = 0;
    Trimmed(line, first, count);
    if (count == 0 || IsWord(line, first, count, "full"))
        return {Privacy::Full, true};
    if (IsWord(line, first, count, "no-locations"))
        return {Privacy::NoLocations, true};
    if (IsWord(line, first, count, "initials"))
        return {Privacy::Initials, true};
    return {Privacy::Initials, false};
}

const char* PrivacyName(Privacy privacy)
{
    switch (privacy) {
    case Privacy::Full:
        return "full";
    case Privacy::NoLocations:
        return "no-locations";
    case Privacy::Initials:
        break;
    }
    return "initials";
}

// Splits the line at commas; count counts every non-blank name, and kept only those the code page
// can hold, whose bytes are packed end to end in bytes with their start and length.
void ParseHiddenNames(const Text& line, HiddenNames& names)
{
    names.count = 0;
    names.kept = 0;
    // This is decided once for the whole line: a valid UTF-8 line has each name mapped into the
    // code page character by character, and any other line is taken byte for byte.
    const bool utf8 = IsValidUtf8(line.chars, line.length);
    std::size_t stored = 0;
    std::size_t at = 0;
    // The <= also visits the piece after the last comma, so "a,,b" gives a, then an empty piece
    // that is skipped, then b.
    while (at <= line.length) {
        std::size_t end = at;
        while (end < line.length && line.chars[end] != ',')
            ++end;
        Text piece;
        piece.Assign(line.chars + at, end - at);
        at = end + 1;
        const Text name = StripPipeCodes(piece);
        std::size_t first = 0;
        std::size_t count = 0;
        Trimmed(name, first, count);
        if (count == 0)
            continue;
        ++names.count;
        // In the code page, byte for byte or character by character.
        const auto* bytes = reinterpret_cast<const unsigned char*>(name.chars + first);
        const std::size_t begin = stored;
        bool representable = true;
        for (std::size_t i = 0; i < count && representable;) {
            std::uint32_t character = bytes[i];
            std::size_t taken = utf8 ? DecodeUtf8(bytes + i, count - i, character) : 1;
            unsigned char byte = bytes[i];
            representable = taken != 0 && (!utf8 || CodePage437Byte(character, byte));
            names.bytes[stored++] = static_cast<char>(byte);
            i += taken == 0 ? 1 : taken;
        }
        // A name with a character the code page lacks is dropped, and stored goes back so that the
        // next name overwrites its partly written bytes.
        if (!representable) {
            stored = begin;
            continue;
        }
        names.start[names.kept] = static_cast<std::uint8_t>(begin);
        names.length[names.kept] = static_cast<std::uint8_t>(stored - begin);
        ++names.kept;
    }
}

// The length must match exactly, and text is compared as code-page bytes, the form in which
// ParseHiddenNames stores the names.
bool IsHiddenName(const HiddenNames& names, const char* text, std::size_t length)
{
    for (int i = 0; i < names.kept; ++i) {
        if (names.length[i] == length && EqualIgnoringAsciiCase(names.bytes + names.start[i], text, length))
            return true;
    }
    return false;
}
