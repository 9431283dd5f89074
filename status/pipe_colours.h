// pipe_colours.h - a text's pipe colour codes as runs of colour, for the
// feed's wordsColours.
#pragma once

#include <cstdint>

#include "text.h"

// A stretch of the text without its codes, and the colours set before it;
// -1 where none was set yet.
struct ColourRun {
    std::uint8_t start;
    std::uint8_t length;
    std::int8_t foreground; // 0 to 15
    std::int8_t background; // 0 to 7
};

// The text as StripPipeCodes leaves it, cut into runs: a run begins where
// the colours change and holds at least one character. The codes are found
// as StripPipeCodes finds them; of those, a colour code is a bar, then two
// digits from 00 to 23: |00 to |15 set the foreground, |16 to |23 the
// background (|16 is 0).
struct ColouredText {
    Text text;
    bool hasColourCode = false;
    int runCount = 0;
    ColourRun runs[255];
};

void SplitColours(const Text& stored, ColouredText& coloured);
