// text_file.cpp - files read line by line: the configuration.
#include "io.h"

#include "system.h"

static constexpr unsigned char LineFeed = 10;
static constexpr unsigned char CarriageReturn = 13;
static constexpr unsigned char ControlZ = 26;

void OpenTextFile(TextFile& file, const Text& path)
{
    System::FileHandle handle;
    std::int32_t error = System::OpenForReading(path, handle);
    if (error != 0) {
        SetIoError(error);
        return;
    }
    file.name = path;
    file.handle = handle;
    file.state = FileState::Reading;
    file.position = 0;
    file.end = 0;
}

enum class Peek { Byte, EndOfFile, Failed };

// Looks at the next byte without taking it, refilling the buffer when it
// has run empty.
static Peek PeekByte(TextFile& file, unsigned char& byte)
{
    if (file.position == file.end) {
        std::size_t count = sizeof file.buffer;
        std::int32_t error = System::Read(file.handle, file.buffer, count);
        if (error != 0) {
            SetIoError(error);
            return Peek::Failed;
        }
        file.position = 0;
        file.end = static_cast<std::uint8_t>(count);
        if (count == 0)
            return Peek::EndOfFile;
    }
    byte = file.buffer[file.position];
    return Peek::Byte;
}

// The line, and when the line is longer than the 255 bytes taken, how many
// bytes after them it loses, its end aside.
static Text TakeLine(TextFile& file, std::uint64_t* lost)
{
    Text line;
    if (IoErrorPending())
        return line;
    if (file.state != FileState::Reading) {
        SetIoError(FileNotOpenForReading);
        return line;
    }

    // Take the line: a CR is dropped but counts towards the 255 bytes, an LF
    // or a Ctrl-Z ends it without being taken.
    unsigned char byte = 0;
    Peek peek = Peek::Byte;
    for (int taken = 0; taken < 255; ++taken) {
        peek = PeekByte(file, byte);
        if (peek != Peek::Byte || byte == LineFeed || byte == ControlZ)
            break;
        ++file.position;
        if (byte != CarriageReturn)
            line.Append(static_cast<char>(byte));
    }
    if (peek == Peek::Failed)
        return line;

    // Skip to the start of the next line: past an LF, or past a CR and one
    // LF right after it. A Ctrl-Z stays where it is, so every later call
    // stops at it too.
    while (PeekByte(file, byte) == Peek::Byte && byte != ControlZ) {
        ++file.position;
        if (byte == LineFeed)
            break;
        if (byte == CarriageReturn) {
            if (PeekByte(file, byte) == Peek::Byte && byte == LineFeed)
                ++file.position;
            break;
        }
        if (lost != nullptr)
            ++*lost;
    }
    return line;
}

Text ReadLine(TextFile& file)
{
    return TakeLine(file, nullptr);
}

Text ReadLine(TextFile& file, std::uint64_t& lost)
{
    lost = 0;
    return TakeLine(file, &lost);
}

void CloseFile(TextFile& file)
{
    if (file.state == FileState::Closed) {
        SetIoError(FileNotOpen);
        return;
    }
    // Only the output stream is open for writing: what it holds goes out
    // before its descriptor closes.
    if (file.state == FileState::Writing)
        FlushOutput();
    std::int32_t error = System::Close(file.handle);
    file.state = FileState::Closed;
    file.handle = System::NoHandle;
    if (error != 0)
        SetIoError(error);
}

bool FirstLineHasLoneCarriageReturn(const unsigned char* bytes, std::size_t count)
{
    // ReadLine takes at most 255 bytes into a line and stops only at an LF
    // or a Ctrl-Z, dropping each CR. A byte of text right after a CR among
    // those is the start of a line the sysop meant, taken into this one.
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
