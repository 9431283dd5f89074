// node_assessment.cpp - the node files walked as the node page and the
// feed walk them.
#include "assessing.h"
#include "check_system.h"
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

// NodeLimit as the walk takes it, and why it asks for no end when it asks
// for none.
NodeLoop ReadLoop(const Text& nodeLimit)
{
    const std::uint8_t limit = NodeLoopLimit(nodeLimit);
    const ParsedNumber number = ParseNumber(nodeLimit);
    NodeLoop loop;
    loop.nodeLimit = Str(nodeLimit);
    loop.openEnded = limit <= 1;
    loop.thenNodeZero = limit == 1;
    loop.reading = nodeLimit.length == 0 ? NodeLimitReading::Empty
        : number.errorPosition != 0
        ? (nodeLimit.chars[nodeLimit.length - 1] == ' ' ? NodeLimitReading::TrailingSpace : NodeLimitReading::NoNumber)
        : number.value < 0 || number.value > 255 ? NodeLimitReading::OutOfRange
                                                 : NodeLimitReading::Number;
    return loop;
}

// What mends a walk that ends at this node file.
Fix NodeFix(const Found::NodeFileUnusable& end)
{
    if (!end.opened && end.failure.trouble == Trouble::Denied)
        return Fix::AllowReading;
    if (end.shortRecord)
        return Fix::CheckAgain;
    if (end.node == 1)
        return Fix::KeepFirstNode;
    return end.node == 0 ? Fix::WriteNodeLimitZero : Fix::WriteNodeLimit;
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
    status.firstFile = assessing.Shown(NodeFilePath(lines.dataPath, 1));
    status.lastNodeFile = Str(NodeFilePath(Text(), walk.lastShown));
    const std::string endPath = assessing.Shown(NodeFilePath(lines.dataPath, walk.failedNode));

    // The feed with no end asked for lists the nodes up to the first one
    // the board lacks: that is the board, whole.
    const bool feedEndsOpen = assessing.IsFeed() && limit == 0 && walk.failed
        && CheckSystem::IsMissing(walk.openError) && walk.shown > 0;
    if (feedEndsOpen) {
        assessing.Add(Severity::Notice, endPath, NodeLimitLine, Fix::StateNodeLimit,
            Found::NodeListEndsOpen{ReadLoop(lines.nodeLimit), walk.shown, walk.lastShown, walk.failedNode});
    } else if (walk.failed) {
        status.nodesCut = true;
        status.outcome = assessing.IsFeed() ? PageOutcome::Incomplete : PageOutcome::CutShort;
        // A data directory that cannot be used is said already.
        if (!(assessing.dataDirectoryProblem && walk.openError != 0)) {
            Found::NodeFileUnusable end;
            end.loop = ReadLoop(lines.nodeLimit);
            end.node = walk.failedNode;
            end.opened = walk.openError == 0;
            end.shortRecord = end.opened && walk.readError == ShortRecordRead;
            if (!end.shortRecord)
                end.failure = CheckSystem::Describe(end.opened ? walk.readError : walk.openError);
            end.bytesRead = walk.bytesRead;
            end.recordSize = NodeFile.recordSize;
            end.nodesShown = walk.shown;
            end.lastNodeShown = walk.lastShown;
            assessing.Add(Severity::Problem, endPath, NodeLimitLine, NodeFix(end), end);
        }
    }

    if (walk.beyondRoom > 0)
        assessing.Add(Severity::Notice, assessing.Shown(walk.firstBeyondRoom), 0, Fix::None,
            Found::NodeFilesBeyondRoom{static_cast<std::uint64_t>(walk.beyondRoom)});
}
