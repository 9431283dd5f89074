// node_status_page.cpp - the node status page, after the configuration.
#include "node_status_page.h"

#include "config.h"
#include "io.h"
#include "node_rows.h"
#include "node_walk.h"
#include "page.h"

void WriteNodeStatusPage()
{
    WritePageHeader(NodeStatusProgram);

    const NodeWalkEnd end = WalkNodes(DataPath, NodeLoopLimit(NodeLimit), [](std::uint8_t node, const NodeRecord& record) {
        if (record.bytes[NodeRecord::InUseOffset] == 0)
            WriteWaitingRow(node);
        else
            WriteActiveRow(node, record);
        // Nothing written after a failure reaches the page: visiting the
        // remaining nodes would only cost system calls.
        return !IoErrorPending();
    });
    // A node file that is missing or short ends the page there, without
    // its footer.
    if (end.failed)
        SetIoError(end.openError != 0 ? end.openError : end.readError);

    WritePageFooter(NodeStatusProgram);
}
