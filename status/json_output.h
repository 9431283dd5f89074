// json_output.h - a JSON document written through the output stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "text.h"

// Composes the document in place in the output stream's buffer, which
// writes it in as few writes as its size needs: a document is made of many
// short pieces, each copied once. Every string is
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
    JsonOutput& CodePage437String(const char* bytes, std::size_t count);
    // The same text as initials: each word (a run of characters other than
    // spaces) as its first character and a full stop, the words joined by
    // one space. "Jürgen Weiß" gives "J. W.".
    JsonOutput& CodePage437Initials(const Text& text);
    // Text the sysop typed: UTF-8 when its bytes are valid UTF-8, otherwise
    // code page 437.
    JsonOutput& SysopString(const Text& text);

    // Hands everything written so far to standard output. A reader that
    // has gone away ends the program: nothing more could reach it.
    void Flush();

private:
    void Append(const char* bytes, std::size_t count)
    {
        if (count > static_cast<std::size_t>(roomEnd - roomNext)) {
            AppendSlowly(bytes, count);
            return;
        }
        std::memcpy(roomNext, bytes, count);
        roomNext += count;
    }
    void AppendSlowly(const char* bytes, std::size_t count);
    // Room for count bytes (at most 64 KiB) at roomNext: what was composed is
    // committed and the stream's free room taken anew when less is left.
    // Null when nothing more may be written; the piece is then dropped.
    char* Room(std::size_t count);
    void Commit();
    void PutCharacter(std::uint32_t character);

    // The part of the output stream's buffer being composed in: from
    // roomStart to roomNext composed, not yet committed; free up to roomEnd.
    // Before the first piece and after a commit, no room, at a place that
    // is never null.
    static inline char nowhere[1] = {};
    char* roomStart = nowhere;
    char* roomNext = nowhere;
    char* roomEnd = nowhere;
};
