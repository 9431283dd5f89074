// node_walk.cpp - the node limit and the reading of one node's file.
#include "node_walk.h"

#include "data_files.h"
#include "io.h"

std::uint8_t NodeLoopLimit(const Text& nodeLimit)
{
    std::int32_t limit = ParseNumber(nodeLimit).value;
    if (limit < 0 || limit > 255)
        return 0;
    return static_cast<std::uint8_t>(limit);
}

// One node's file at a time. Program-wide, as every RecordFile: too large
// for the stack.
static RecordFile file;
static std::int64_t lastModified = 0;

std::int64_t LastNodeFileModified()
{
    return lastModified;
}

bool ReadNodeFile(const Text& dataPath, std::uint8_t node, NodeRecord& record, NodeWalkEnd& end)
{
    OpenNodeFile(file, dataPath, node);
    if (std::int32_t error = TakeIoError(); error != 0) {
        end.failed = true;
        end.failedNode = node;
        end.openError = error;
        return false;
    }
    // The node's state is the file's first record; nothing after it is read.
    file.recordsLeft = 1;
    ReadRecord(file, record.bytes);
    std::int32_t error = TakeIoError();
    const std::uint64_t bytesRead = file.position;
    lastModified = file.modified;
    CloseFile(file);
    TakeIoError();
    if (error != 0) {
        end.failed = true;
        end.failedNode = node;
        end.readError = error;
        end.bytesRead = bytesRead;
        return false;
    }
    return true;
}
