// check_system.cpp - what the check asks of every system alike, through the
// C library and the kit's one low-level write.
#include "check_system.h"

#include <cstdlib>
#include <initializer_list>

#include "system.h"

namespace CheckSystem {

bool StartedAsCgiProgram()
{
    for (const char* name : {"GATEWAY_INTERFACE", "REQUEST_METHOD", "SERVER_PROTOCOL"}) {
        if (std::getenv(name) != nullptr)
            return true;
    }
    return false;
}

// The kit's writer completes partial writes and waits out a full
// non-blocking pipe; a closed one is only an error code. The bytes go
// unchanged on every system: the report's lines end in LF, which every
// console and editor of today shows as it should.
void WriteOut(std::string_view bytes)
{
    System::WriteStandardOutput(bytes.data(), bytes.size());
}

void WriteError(std::string_view bytes)
{
    System::WriteStandardError(bytes.data(), bytes.size());
}

} // namespace CheckSystem
