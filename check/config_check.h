// config_check.h - a program's configuration read as the program reads it,
// with what the program cannot see: line ends it does not know.
#pragma once

#include <cstdint>

#include "config.h"
#include "text.h"

struct ConfigReading {
    std::int32_t openError = 0; // 0, or why the program cannot open it
    Configuration lines;
    // The first line, as the program takes it, holds a CR that no LF
    // follows: lines that end in a lone CR all run into BoardName.
    bool loneCarriageReturn = false;
    // For each line the program reads (index 0 is line 1): the bytes it
    // loses past the 255 it takes, 0 for a line that fits.
    std::uint64_t lostBytes[HiddenLine] = {};
};

// Reads the lines of config with the kit's own reader, again to measure
// the lines it cuts, then looks at the first line's raw bytes. Leaves no
// I/O error pending.
ConfigReading ReadConfiguration(const Text& path, const ConfigFile& config);
