// config_check.cpp - reading a program's configuration as it does.
#include "config_check.h"

#include "config.h"
#include "io.h"
#include "system.h"

static constexpr unsigned char LineFeed = 10;
static constexpr unsigned char CarriageReturn = 13;
static constexpr unsigned char ControlZ = 26;

bool FirstLineHasLoneCarriageReturn(const unsigned char* bytes, std::size_t count)
{
    // The reader takes at most 255 bytes into a line and stops only at an
    // LF or a Ctrl-Z, dropping each CR. A byte of text right after a CR
    // among those is the start of a line the sysop meant, taken into this
    // one.
    std::size_t end = count < 255 ? count : 255;
    for (std::size_t i = 0; i < end; ++i) {
        unsigned char byte = bytes[i];
        if (byte == LineFeed || byte == ControlZ)
            return false;
        if (i > 0 && bytes[i - 1] == CarriageReturn && byte != CarriageReturn)
            return true;
    }
    return false;
}

ConfigReading ReadConfiguration(const Text& path, int lines)
{
    ConfigReading reading;
    // The kit's reader fills the program's own globals; they are kept as
    // they were, since the check reads one configuration after another.
    const Text savedBoardName = BoardName;
    const Text savedDataPath = DataPath;
    const Text savedNodeLimit = NodeLimit;
    BoardName = Text();
    DataPath = Text();
    NodeLimit = Text();
    reading.openError = ReadConfigFile(path, lines);
    TakeIoError();
    reading.boardName = BoardName;
    reading.dataPath = DataPath;
    reading.nodeLimit = NodeLimit;
    BoardName = savedBoardName;
    DataPath = savedDataPath;
    NodeLimit = savedNodeLimit;
    if (reading.openError != 0)
        return reading;

    System::FileHandle handle;
    if (System::OpenForReading(path, handle) != 0)
        return reading;
    unsigned char start[256];
    std::size_t count = sizeof start;
    if (System::Read(handle, start, count) == 0)
        reading.loneCarriageReturn = FirstLineHasLoneCarriageReturn(start, count);
    System::Close(handle);
    return reading;
}
