// pipe_colours.cpp - the colour runs of a text.
#include "pipe_colours.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void SplitColours(const Text& stored, ColouredText& coloured)
{
    coloured.text.length = 0;
    coloured.hasColourCode = false;
    coloured.runCount = 0;
    std::int8_t foreground = -1;
    std::int8_t background = -1;
    const std::size_t length = stored.length;
    std::size_t i = 0;
    // The same scan as StripPipeCodes: one pass, a code wholly inside the text.
    while (i < length) {
        const char* at = stored.chars + i;
        if (at[0] == '|' && i + 2 < length && IsDigit(at[2])) {
            if (IsDigit(at[1])) {
                const int code = (at[1] - '0') * 10 + (at[2] - '0');
                if (code < 16) {
                    foreground = static_cast<std::int8_t>(code);
                    coloured.hasColourCode = true;
                } else if (code < 24) {
                    background = static_cast<std::int8_t>(code - 16);
                    coloured.hasColourCode = true;
                }
            }
            i += 3;
            continue;
        }
        ColourRun* last = coloured.runCount > 0 ? &coloured.runs[coloured.runCount - 1] : nullptr;
        if (last == nullptr || last->foreground != foreground || last->background != background) {
            coloured.runs[coloured.runCount++] = {coloured.text.length, 0, foreground, background};
            last = &coloured.runs[coloured.runCount - 1];
        }
        ++last->length;
        coloured.text.chars[coloured.text.length++] = stored.chars[i++];
    }
}
