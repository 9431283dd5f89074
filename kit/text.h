// text.h - CountedString, the fixed-capacity text every page is built from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bytes.h"

// A length byte followed by at most Capacity one-byte characters, the form
// in which the BBS stores its text fields. Storing a longer text keeps its
// first Capacity characters and drops the rest without a sign.
template <std::size_t Capacity>
struct CountedString {
    static_assert(Capacity >= 1 && Capacity <= 255, "a capacity is 1 to 255");

    std::uint8_t length = 0;
    // Only the first length characters are ever read, so storage past them
    // is neither cleared nor copied: a text costs what it holds.
    char chars[Capacity];

    CountedString() = default;
    CountedString(const CountedString& other) { Assign(other.chars, other.length); }
    CountedString& operator=(const CountedString& other)
    {
        if (this != &other)
            Assign(other.chars, other.length);
        return *this;
    }

    // Fixed text of the program; a literal longer than the capacity is cut.
    // Made once per literal, so the C library copies it.
    CountedString(const char* literal)
    {
        std::size_t count = std::strlen(literal);
        length = static_cast<std::uint8_t>(count < Capacity ? count : Capacity);
        std::memcpy(chars, literal, length);
    }

    template <std::size_t Other>
    CountedString(const CountedString<Other>& other)
    {
        Assign<(Other < Capacity ? Other : Capacity)>(other.chars, other.length);
    }

    template <std::size_t Other>
    CountedString& operator=(const CountedString<Other>& other)
    {
        Assign<(Other < Capacity ? Other : Capacity)>(other.chars, other.length);
        return *this;
    }

    // MaxCount: what bytes can hold at most, when it is less than Capacity.
    template <std::size_t MaxCount = Capacity>
    void Assign(const char* bytes, std::size_t count)
    {
        length = static_cast<std::uint8_t>(count < Capacity ? count : Capacity);
        MoveBytes<MaxCount>(chars, bytes, length);
    }

    // Appends what fits; the rest is dropped.
    void Append(const char* bytes, std::size_t count)
    {
        std::size_t room = Capacity - length;
        std::size_t taken = count < room ? count : room;
        MoveBytes<Capacity>(chars + length, bytes, taken);
        length = static_cast<std::uint8_t>(length + taken);
    }

    void Append(char byte)
    {
        if (length < Capacity)
            chars[length++] = byte;
    }
};

// Every text that an expression builds has the largest capacity.
using Text = CountedString<255>;

template <std::size_t A, std::size_t B>
bool operator==(const CountedString<A>& a, const CountedString<B>& b)
{
    return a.length == b.length && std::memcmp(a.chars, b.chars, a.length) == 0;
}

// a, then as much of b as fits into 255 characters.
Text ConcatText(const Text& a, const Text& b);

// The characters from position index (counted from 1) on, at most count.
Text CopyText(const Text& text, std::int32_t index, std::int32_t count);

// Removes count characters from position index on; out-of-range arguments
// leave the text unchanged or stop at its end.
void DeleteText(Text& text, std::int32_t index, std::int32_t count);

// Decimal text, with a minus sign when negative and no padding.
Text NumberText(std::int32_t value);

// The text as a NUL-terminated path for the system's calls. False, and name
// left as it was, for a text that holds a NUL byte: the call would take the
// path as cut short there and reach another file.
bool CopyAsPath(const Text& text, char (&name)[256]);

// The decimal digits of magnitude, made from the right so that they end
// just before end; returns where they start. 20 bytes hold any value.
inline char* DecimalDigits(std::uint64_t magnitude, char* end)
{
    do {
        *--end = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    return end;
}

// The last count decimal digits of value, with leading zeros, at at.
inline void FixedDigits(char* at, std::uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// The magnitude of a signed value, with one for the most negative value too.
constexpr std::uint64_t Magnitude(std::int64_t value)
{
    return value < 0 ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

struct ParsedNumber {
    std::int32_t value;
    // 0 when the whole text is a number; otherwise the position of the
    // offending character, or the length plus 1 when a digit was missing.
    std::int32_t errorPosition;
};

// Decimal, or hexadecimal after "$", with leading spaces and a sign.
ParsedNumber ParseNumber(const Text& text);
