// json_output.h - a JSON document written to standard output through a
// fixed buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "text.h"

// Composes bytes in its buffer and hands them to the output stream when it
// fills and at Flush, so a whole feed costs a few writes. Every string is
// escaped so that the document can stand inside an HTML script element:
// quote, backslash, <, > and & and every control character are written as
// escapes, and never as themselves.
class JsonOutput {
public:
    // Punctuation, keys and header lines, written exactly as they stand: a
    // literal's length is known where it is written, a pointer's counted.
    template <std::size_t N>
    JsonOutput& Raw(const char (&literal)[N])
    {
        Append(literal, N - 1);
        return *this;
    }
    template <typename Pointer, std::enable_if_t<std::is_pointer_v<Pointer>, int> = 0>
    JsonOutput& Raw(Pointer text)
    {
        Append(text, std::strlen(text));
        return *this;
    }
    JsonOutput& Number(std::int64_t value);
    // A quoted string of fixed ASCII text.
    JsonOutput& String(const char* ascii);
    // A quoted string of text as the BBS stores it, in code page 437.
    JsonOutput& CodePage437String(const Text& text);
    // Text the sysop typed: UTF-8 when its bytes are valid UTF-8, otherwise
    // code page 437.
    JsonOutput& SysopString(const Text& text);

    // Hands everything composed so far to the output stream. A reader that
    // has gone away ends the program: nothing more could reach it.
    void Flush();

private:
    // Flushes first when fewer than count bytes are free.
    void Reserve(std::size_t count);
    void Append(const char* bytes, std::size_t count);
    void PutCharacter(std::uint32_t character);

    std::size_t size_ = 0;
    char bytes_[16384];
};
