// io.cpp - the pending I/O error, the output stream, the program's path and end.
#include "io.h"

#include <cstring>

#include "system.h"

// The programs run one thread, so the pending error is one code, as the
// output buffer below is one buffer.
static std::int32_t pendingIoError = 0;

std::int32_t TakeIoError()
{
    std::int32_t code = pendingIoError;
    pendingIoError = 0;
    return code;
}

bool IoErrorPending()
{
    return pendingIoError != 0;
}

void SetIoError(std::int32_t code)
{
    pendingIoError = code;
}

TextFile Output = {Text(), 1, FileState::Writing};

// The response is gathered here and handed to standard output when the
// buffer fills and when the program ends, so a page costs as few writes as
// its size needs. What the buffer holds is exactly what writing through
// would have written by then: a failure that stops the page keeps later
// bytes out, never the earlier ones.
static char outputBuffer[65536];
static std::size_t outputSize = 0;
// The failure of a write to standard output: the reader has gone or the
// stream is closed, so no later byte can reach it either.
static std::int32_t outputFailure = 0;

static void WriteOut(const char* bytes, std::size_t count)
{
    if (outputFailure != 0)
        return;
    outputFailure = System::WriteStandardOutput(bytes, count);
    if (outputFailure != 0)
        SetIoError(outputFailure);
}

void FlushOutput()
{
    if (outputSize > 0)
        WriteOut(outputBuffer, outputSize);
    outputSize = 0;
}

// Fills the buffer and hands it on each time it is full; what is larger
// than a buffer by itself goes out as it stands.
static void Append(const char* bytes, std::size_t count)
{
    if (outputSize == 0 && count >= sizeof outputBuffer) {
        WriteOut(bytes, count);
        return;
    }
    while (count > 0 && pendingIoError == 0) {
        std::size_t room = sizeof outputBuffer - outputSize;
        std::size_t taken = count < room ? count : room;
        std::memcpy(outputBuffer + outputSize, bytes, taken);
        outputSize += taken;
        bytes += taken;
        count -= taken;
        if (outputSize == sizeof outputBuffer)
            FlushOutput();
    }
}

// Whether a write may go on; when it may not for a reason of the stream's
// own, that reason becomes the pending error.
static bool MayWrite()
{
    if (pendingIoError != 0)
        return false;
    if (Output.state != FileState::Writing) {
        SetIoError(FileNotOpenForWriting);
        return false;
    }
    if (outputFailure != 0) {
        SetIoError(outputFailure);
        return false;
    }
    return true;
}

static void WriteThrough(const char* bytes, std::size_t count, bool endLine)
{
    if (!MayWrite())
        return;
    Append(bytes, count);
    if (endLine)
        Append("\r\n", 2);
}

void WriteText(const char* bytes, std::size_t count)
{
    WriteThrough(bytes, count, false);
}

void WriteLine(const char* bytes, std::size_t count)
{
    WriteThrough(bytes, count, true);
}

void WriteText(const Text& text)
{
    WriteThrough(text.chars, text.length, false);
}

void WriteLine(const Text& text)
{
    WriteThrough(text.chars, text.length, true);
}

void WriteLine()
{
    WriteThrough(nullptr, 0, true);
}

OutputRoom ReserveOutput(std::size_t least)
{
    if (!MayWrite())
        return {nullptr, 0};
    if (sizeof outputBuffer - outputSize < least) {
        FlushOutput();
        if (pendingIoError != 0)
            return {nullptr, 0};
    }
    return {outputBuffer + outputSize, sizeof outputBuffer - outputSize};
}

void CommitOutput(std::size_t count)
{
    outputSize += count;
    if (outputSize == sizeof outputBuffer)
        FlushOutput();
}

Text ProgramPath()
{
    return System::ExecutablePath();
}

void ExitProgram(int code)
{
    // What the buffer holds was written before any failure that is still
    // pending, so it goes out all the same.
    FlushOutput();
    pendingIoError = 0;
    Output.state = FileState::Closed;
    System::Exit(code);
}
