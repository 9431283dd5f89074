// sample_description.h - the readable text that describes a sample BBS:
// its callers, nodes and oneliners, and what its live mode draws on.
#pragma once

#include <string>
#include <vector>

#include "bbs_records.h"

struct NodeState {
    int number = 0;
    Node record;
};

struct SampleBbs {
    std::vector<Caller> callers;
    std::vector<NodeState> nodes;
    std::vector<Oneliner> oneliners;
    // Live mode only: what callers who log on do, and what they write.
    std::vector<std::string> activities;
    std::vector<Oneliner> chatter;
};

// Reads the description at path. On a fault it returns false and error
// names the line and what is wrong with it.
bool ReadSampleDescription(const std::string& path, SampleBbs& bbs, std::string& error);

// The NodeLimit that shows every node of the description: one more than
// the highest node's number.
int NodeLimitFor(const SampleBbs& bbs);

// The description as one JSON document, text in UTF-8 as written there,
// for the scripts and tests that set up or check a sample BBS:
//   {"nodeLimit": 6,
//    "callers": [{"callNumber", "name", "location", "baud", "node", "date"}],
//    "nodes": [{"number", "busy", and when busy "handle", "location", "activity"}],
//    "oneliners": [{"handle", "words"}],
//    "activities": ["..."], "chatter": [{"handle", "words"}]}
// Dates are "YYYY-MM-DD HH:MM"; pipe codes stay as written.
std::string DescriptionJson(const SampleBbs& bbs);
