// node_assessment.cpp - the node files walked as the node page and the
// feed walk them.
#include <cerrno>

#include "assessing.h"
#include "data_files.h"
#include "node_walk.h"

namespace {

struct CheckedWalk : NodeWalkEnd {
    int beyondRoom = 0;
    Text firstBeyondRoom;
};

// The programs' own walk, noting the node files whose length bytes run
// past their fields.
CheckedWalk Walk(const Text& dataPath, std::uint8_t limit)
{
    CheckedWalk walk;
    static_cast<NodeWalkEnd&>(walk) =
        WalkNodes(dataPath, limit, [&walk, &dataPath](std::uint8_t node, const NodeRecord& record) {
            if (HasLengthBeyondRoom(NodeFile, record.bytes) && walk.beyondRoom++ == 0)
                walk.firstBeyondRoom = NodeFilePath(dataPath, node);
            return true;
        });
    return walk;
}

// The node file that ended the walk, the nodes before it, and the line
// that would end it there.
void DescribeEnd(Finding& finding, const NodeWalkEnd& walk, const Configuration& lines, std::uint8_t limit)
{
    finding.path = NodeFilePath(lines.dataPath, walk.failedNode);
    finding.node = walk.failedNode;
    finding.nodesShown = walk.shown;
    finding.lastNodeShown = walk.lastShown;
    finding.nodeLoopLimit = limit;
    finding.text = lines.nodeLimit;
    finding.configLine = 3;
    finding.suggested = walk.failedNode;
}

} // namespace

void AssessNodes(Assessing& assessing)
{
    const Configuration& lines = assessing.config.lines;
    const std::uint8_t limit = NodeLoopLimit(lines.nodeLimit);
    const CheckedWalk walk = Walk(lines.dataPath, limit);
    PageStatus& status = assessing.result.status;
    status.nodesShown = walk.shown;
    status.lastNodeShown = walk.lastShown;
    status.firstFile = NodeFilePath(lines.dataPath, 1);

    // The feed with no end asked for lists the nodes up to the first one
    // the board lacks: that is the board, whole.
    const bool feedEndsOpen = assessing.IsFeed() && limit == 0 && walk.failed && walk.openError == ENOENT
        && walk.shown > 0;
    if (feedEndsOpen) {
        DescribeEnd(assessing.Add(FindingKind::NodeListEndsOpen, Severity::Notice), walk, lines, limit);
    } else if (walk.failed) {
        status.nodesCut = true;
        status.outcome = assessing.IsFeed() ? PageOutcome::Incomplete : PageOutcome::CutShort;
        // A data directory that cannot be used is said already.
        if (!(assessing.dataDirectoryProblem && walk.openError != 0)) {
            Finding& finding = assessing.Add(FindingKind::NodeFileUnusable, Severity::Problem);
            DescribeEnd(finding, walk, lines, limit);
            finding.openFailed = walk.openError != 0;
            finding.error = walk.openError != 0 ? walk.openError : walk.readError;
            finding.bytes = walk.bytesRead;
        }
    }

    if (walk.beyondRoom > 0) {
        Finding& finding = assessing.Add(FindingKind::NodeFilesBeyondRoom, Severity::Notice);
        finding.path = walk.firstBeyondRoom;
        finding.count = static_cast<std::uint64_t>(walk.beyondRoom);
    }
}
