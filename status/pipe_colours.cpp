// pipe_colours.cpp - the colour runs of a text.
#include "pipe_colours.h"

#include <cstring>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A bar at `at` starts a code when the code lies wholly inside the text and
// ends in a digit: the test StripPipeCodes makes.
bool StartsCode(const Text& stored, std::size_t at)
{
    return at + 2 < static_cast<std::size_t>(stored.length) && IsDigit(stored.chars[at + 2]);
}

// The next code's bar at or after `from`, or the text's length.
std::size_t NextCode(const Text& stored, std::size_t from)
{
    const auto length = static_cast<std::size_t>(stored.length);
    while (from < length) {
        const void* bar = std::memchr(stored.chars + from, '|', length - from);
        if (bar == nullptr)
            return length;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(bar) - stored.chars);
        if (StartsCode(stored, at))
            return at;
        from = at + 1;
    }
    return length;
}

// Text between two codes: the last run grows when its colours are these,
// else a run begins.
void AddText(ColouredText& coloured, const char* text, std::size_t count, std::int8_t foreground,
    std::int8_t background)
{
    ColourRun* last = coloured.runCount > 0 ? &coloured.runs[coloured.runCount - 1] : nullptr;
    if (last == nullptr || last->foreground != foreground || last->background != background) {
        coloured.runs[coloured.runCount++] = {static_cast<std::uint8_t>(coloured.text.length), 0, foreground,
            background};
        last = &coloured.runs[coloured.runCount - 1];
    }
    std::memcpy(coloured.text.chars + coloured.text.length, text, count);
    coloured.text.length = static_cast<std::uint8_t>(coloured.text.length + count);
    last->length = static_cast<std::uint8_t>(last->length + count);
}

} // namespace

void SplitColours(const Text& stored, ColouredText& coloured)
{
    coloured.text.length = 0;
    coloured.hasColourCode = false;
    coloured.runCount = 0;
    std::int8_t foreground = -1;
    std::int8_t background = -1;
    const auto length = static_cast<std::size_t>(stored.length);
    std::size_t i = 0;
    // The same scan as StripPipeCodes: one pass, a code wholly inside the
    // text; the text between two codes is copied whole.
    while (i < length) {
        const std::size_t code = NextCode(stored, i);
        if (code > i)
            AddText(coloured, stored.chars + i, code - i, foreground, background);
        if (code == length)
            break;
        const char* at = stored.chars + code;
        if (IsDigit(at[1])) {
            const int number = (at[1] - '0') * 10 + (at[2] - '0');
            if (number < 16) {
                foreground = static_cast<std::int8_t>(number);
                coloured.hasColourCode = true;
            } else if (number < 24) {
                background = static_cast<std::int8_t>(number - 16);
                coloured.hasColourCode = true;
            }
        }
        i = code + 3;
    }
}
