// json_output.cpp - composing and escaping the JSON document.
#include "json_output.h"

#include <array>
#include <cstring>

#include "code_page_437.h"
#include "io.h"

namespace {

// One character as it stands in a JSON string: its escape, or its UTF-8.
struct Encoded {
    // Bytes used of bytes. The array holds seven, one more than the longest encoding, so the fixed
    // six-byte copies in CodePage437String stay inside it.
    std::uint8_t length = 0;
    char bytes[7] = {};
};

// Copies a literal escape and counts its length during constant evaluation, so the table below
// costs nothing at run time.
constexpr Encoded Escape(const char* text)
{
    Encoded encoded;
    while (text[encoded.length] != '\0') {
        encoded.bytes[encoded.length] = text[encoded.length];
        ++encoded.length;
    }
    return encoded;
}

constexpr Encoded Encode(std::uint32_t character)
{
    constexpr char hex[] = "0123456789abcdef";
    switch (character) {
    case '"':
        return Escape("\\\"");
    case '\\':
        return Escape("\\\\");
    case '\b':
        return Escape("\\b");
    case '\f':
        return Escape("\\f");
    case '\n':
        return Escape("\\n");
    case '\r':
        return Escape("\\r");
    case '\t':
        return Escape("\\t");
    default:
        break;
    }
    Encoded encoded;
    // Markup characters, and the C0 and C1 control characters with DEL.
    if (character < 0x20 || character == '<' || character == '>' || character == '&'
        || (character >= 0x7F && character <= 0x9F)) {
        encoded = Escape("\\u00..");
        encoded.bytes[4] = hex[character >> 4];
        encoded.bytes[5] = hex[character & 0xFu];
    } else if (character < 0x80) {
        encoded.bytes[encoded.length++] = static_cast<char>(character);
    } else if (character < 0x800) {
        encoded.bytes[encoded.length++] = static_cast<char>(0xC0u | (character >> 6));
        encoded.bytes[encoded.length++] = static_cast<char>(0x80u | (character & 0x3Fu));
    } else if (character < 0x10000) {
        encoded.bytes[encoded.length++] = static_cast<char>(0xE0u | (character >> 12));
        encoded.bytes[encoded.length++] = static_cast<char>(0x80u | ((character >> 6) & 0x3Fu));
        encoded.bytes[encoded.length++] = static_cast<char>(0x80u | (character & 0x3Fu));
    } else {
        encoded.bytes[encoded.length++] = static_cast<char>(0xF0u | (character >> 18));
        encoded.bytes[encoded.length++] = static_cast<char>(0x80u | ((character >> 12) & 0x3Fu));
        encoded.bytes[encoded.length++] = static_cast<char>(0x80u | ((character >> 6) & 0x3Fu));
        encoded.bytes[encoded.length++] = static_cast<char>(0x80u | (character & 0x3Fu));
    }
    return encoded;
}

// Every stored byte as the feed writes it, worked out by the compiler.
constexpr std::array<Encoded, 256> MakeCodePage437Table()
{
    // Each of the 256 byte values is mapped and encoded once, so CodePage437String only looks up
    // and copies.
    std::array<Encoded, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
        table[byte] = Encode(CodePage437Character(static_cast<unsigned char>(byte)));
    return table;
}

constexpr std::array<Encoded, 256> CodePage437Json = MakeCodePage437Table();

// The most one character of a string takes: an escape \u00XX.
constexpr std::size_t LongestEncoding = 6;

} // namespace

void JsonOutput::Flush()
{
    Commit();
    FlushOutput();
    if (IoErrorPending())
        ExitProgram(0);
}

void JsonOutput::Commit()
{
    CommitOutput(static_cast<std::size_t>(roomNext - roomStart));
    // Back at nowhere there is no free room, so the next Append goes through Room and reserves
    // anew.
    roomStart = roomNext = roomEnd = nowhere;
}

char* JsonOutput::Room(std::size_t count)
{
    if (count <= static_cast<std::size_t>(roomEnd - roomNext))
        return roomNext;
    // What was composed is committed first, so it is not lost when new room is taken.
    Commit();
    const OutputRoom room = ReserveOutput(count);
    // A short reservation leaves the room empty after the commit, and this piece is dropped.
    if (room.size < count)
        return nullptr;
    roomStart = roomNext = room.at;
    roomEnd = room.at + room.size;
    return roomNext;
}

void JsonOutput::AppendSlowly(const char* bytes, std::size_t count)
{
    // In pieces a buffer takes, should a text ever be larger than one.
    constexpr std::size_t LargestPiece = 4096;
    // A piece that finds no room ends the loop, dropping it and the rest of the text.
    while (count > 0) {
        const std::size_t piece = count < LargestPiece ? count : LargestPiece;
        if (Room(piece) == nullptr)
            return;
        std::memcpy(roomNext, bytes, piece);
        roomNext += piece;
        bytes += piece;
        count -= piece;
    }
}

void JsonOutput::PutCharacter(std::uint32_t character)
{
    Encoded encoded = Encode(character);
    Append(encoded.bytes, encoded.length);
}

JsonOutput& JsonOutput::Number(std::int64_t value)
{
    // Twenty bytes hold the 19 digits of any int64 magnitude. DecimalDigits fills them backwards
    // from the end and returns where they begin, and the sign goes in front.
    char digits[20];
    const char* first = DecimalDigits(Magnitude(value), digits + sizeof digits);
    if (value < 0)
        Append("-", 1);
    Append(first, static_cast<std::size_t>(digits + sizeof digits - first));
    return *this;
}

JsonOutput& JsonOutput::String(const char* ascii)
{
    Append("\"", 1);
    for (const char* at = ascii; *at != '\0'; ++at)
        PutCharacter(static_cast<unsigned char>(*at));
    Append("\"", 1);
    return *this;
}

JsonOutput& JsonOutput::CodePage437String(const char* bytes, std::size_t count)
{
    // A text is at most 255 characters, initials 383: composed in place,
    // each byte's encoding copied from the table.
    if (count > 384)
        count = 384;
    // Six bytes per character plus the two quotes covers the worst case: 255 bytes reserve 1532.
    // Nothing is written when that room cannot be had.
    char* composed = Room(2 + LongestEncoding * count);
    if (composed == nullptr)
        return *this;
    *composed++ = '"';
    for (std::size_t i = 0; i < count; ++i) {
        const Encoded& encoded = CodePage437Json[static_cast<unsigned char>(bytes[i])];
        // Six bytes are always copied, but only length of them count. The surplus is overwritten
        // by the next character or left past roomNext.
        std::memcpy(composed, encoded.bytes, LongestEncoding);
        composed += encoded.length;
    }
    *composed++ = '"';
    // The bytes composed directly in the room join the pending piece here, without going through
    // Append.
    roomNext = composed;
    return *this;
}

JsonOutput& JsonOutput::CodePage437String(const Text& text)
{
    return CodePage437String(text.chars, text.length);
}

JsonOutput& JsonOutput::CodePage437Initials(const Text& text)
{
    // 128 words at most, three characters each but the last.
    char initials[384];
    std::size_t count = 0;
    bool inWord = false;
    // "  Ann  Lee" gives "A. L.": each space ends a word, and only a word's first byte is kept.
    for (int i = 0; i < text.length; ++i) {
        const char c = text.chars[i];
        if (c == ' ') {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            if (count > 0)
                initials[count++] = ' ';
            initials[count++] = c;
            initials[count++] = '.';
        }
    }
    return CodePage437String(initials, count);
}

JsonOutput& JsonOutput::SysopString(const Text& text)
{
    // Bytes that are not valid UTF-8 are taken as code page 437 instead.
    if (!IsValidUtf8(text.chars, text.length))
        return CodePage437String(text);
    Append("\"", 1);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.chars);
    int at = 0;
    while (at < text.length) {
        // Valid UTF-8: the lead byte tells the length of its sequence.
        unsigned char lead = bytes[at];
        // Once the text is checked as valid, a lead at 0x80 or above is at least 0xC2. The mask
        // keeps the lead's value bits: 0x3F >> 1 is 0x1F, >> 2 is 0x0F, >> 3 is 0x07.
        int following = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        std::uint32_t character = following == 0 ? lead : lead & (0x3Fu >> following);
        for (int i = 1; i <= following; ++i)
            character = (character << 6) | (bytes[at + i] & 0x3Fu);
        // Each decoded character goes through Encode, so markup and control characters the sysop
        // typed are escaped too.
        PutCharacter(character);
        at += following + 1;
    }
    Append("\"", 1);
    return *this;
}
