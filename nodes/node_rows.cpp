// node_rows.cpp - a node as one table row.
#include "node_rows.h"

#include "fields.h"
#include "io.h"
#include "page.h"
#include "record_fields.h"

// Row for a node nobody is on: its number, N/A in the two middle columns and a fixed activity
// text, all handed to one WriteLine.
void WriteWaitingRow(std::uint8_t node)
{
    WriteLine(ConcatText(ConcatText("<td align=\"left\">", NumberText(node)),
        " </td><td align=\"left\"> N/A </td><td align=\"left\"> N/A </td><td align=\"left\"> Waiting for call </td></TR>"));
}

// Row for an active node: handle, location and activity are read from fixed offsets in the record,
// and only the location goes through CleanField while the other two go through Field.
void WriteActiveRow(std::uint8_t node, const NodeRecord& record)
{
    WriteLine(RowWrite()
                  .Markup("<td align=\"left\">")
                  .Number(node)
                  .Markup("</td><td align=\"left\">")
                  .Field(StoredField(record.bytes, NodeRecord::HandleOffset))
                  .Markup("</td><td align=\"left\">")
                  .CleanField(StoredField(record.bytes, NodeRecord::LocationOffset))
                  .Markup("</td><td align=\"left\">")
                  .Field(StoredField(record.bytes, NodeRecord::ActivityOffset))
                  .Markup("</td></TR>"));
}
