// config_check.cpp - reading a program's configuration as it does.
#include "config_check.h"

#include "io.h"
#include "system.h"

ConfigReading ReadConfiguration(const Text& path, const ConfigFile& config)
{
    ConfigReading reading;
    // The kit's own reader fills lines. On an open failure nothing more is read, and
    // loneCarriageReturn and lostBytes stay at their defaults.
    reading.openError = ReadConfigFile(path, config, reading.lines);
    TakeIoError();
    if (reading.openError != 0)
        return reading;

    TextFile file;
    OpenTextFile(file, path);
    if (TakeIoError() == 0) {
        // lostBytes has HiddenLine entries, so this second pass stops there even when config.lines
        // is larger.
        for (int line = 0; line < config.lines && line < HiddenLine; ++line)
            ReadLine(file, reading.lostBytes[line]);
        CloseFile(file);
        TakeIoError();
    }

    System::FileHandle handle;
    if (System::OpenForReading(path, handle) != 0)
        return reading;
    unsigned char start[256];
    std::size_t count = sizeof start;
    // The first line is judged from at most 256 raw bytes; if this open fails, loneCarriageReturn
    // stays false.
    if (System::Read(handle, start, count) == 0)
        reading.loneCarriageReturn = FirstLineHasLoneCarriageReturn(start, count);
    System::Close(handle);
    return reading;
}
