// node_limit.cpp - the number that ends the node loop, and the nodes' files.
#include "node_limit.h"

std::uint8_t NodeLoopLimit(const Text& nodeLimit)
{
    std::int32_t limit = ParseNumber(nodeLimit).value;
    if (limit < 0 || limit > 255)
        return 0;
    return static_cast<std::uint8_t>(limit);
}

Text NodeFilePath(const Text& dataPath, std::uint8_t node)
{
    return ConcatText(ConcatText(ConcatText(dataPath, "chat"), NumberText(node)), ".dat");
}
