// node_walk.h - the nodes that are shown: which node files are read, in
// which order, and where the walk ends. The node page, the feed and the
// check all walk the nodes through here.
#pragma once

#include <cstdint>

#include "io.h"
#include "node_record.h"
#include "text.h"

// The node counter is 8 bits and the walk ends when it equals the limit, so
// a limit outside 0 to 255 would never end it: such a limit, like text that
// is no number, counts as 0 and visits nodes 1 to 255 once.
std::uint8_t NodeLoopLimit(const Text& nodeLimit);

// Where a walk ended, and what it showed before.
struct NodeWalkEnd {
    int shown = 0;              // nodes handed to the visitor
    std::uint8_t lastShown = 0;
    bool failed = false;        // ended at a node file that cannot be read
    std::uint8_t failedNode = 0;
    std::int32_t openError = 0; // why that file did not open
    std::int32_t readError = 0; // or why its first record could not be read: ShortRecordRead or the system's code
    std::uint64_t bytesRead = 0; // of that file, when it opened
};

// Reads the first record of the node's file into record. Leaves no error
// pending: a failure is put into end instead.
bool ReadNodeFile(const Text& dataPath, std::uint8_t node, NodeRecord& record, NodeWalkEnd& end);

// The last modification, in seconds since 1970, that the node file read
// last had when it was opened: during a visit, the visited node's.
std::int64_t LastNodeFileModified();

// Visits nodes 1 up to the limit minus one, the counter wrapping from 255
// to 0, so that a limit of 1 visits node 0 last and 0 stops after node 255.
// The first node whose file is missing or shorter than a record ends the
// walk; so does a visit that answers false. An error already pending (the
// output has failed) ends it before it starts: reading a node takes and
// clears the errors of its own reads.
template <typename Visit> // bool visit(std::uint8_t node, const NodeRecord& record)
NodeWalkEnd WalkNodes(const Text& dataPath, std::uint8_t limit, Visit visit)
{
    NodeWalkEnd end;
    static NodeRecord record;
    if (IoErrorPending())
        return end;
    std::uint8_t node = 1;
    do {
        if (!ReadNodeFile(dataPath, node, record, end))
            break;
        ++end.shown;
        end.lastShown = node;
        if (!visit(node, record))
            break;
        ++node;
    } while (node != limit);
    return end;
}
