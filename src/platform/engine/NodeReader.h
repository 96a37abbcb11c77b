#pragma once

#include "platform/engine/Node.h"

#include <string_view>

namespace engine {

// What a custom node reader learns about the scene-file node it builds.
struct CustomNodeInfo {
    std::string_view file;
    // Names from the file's root to the node, separated by "/".
    std::string_view path;
    std::string_view name;
    // Free text from the file, for the reader to interpret.
    std::string_view customProperty;
};

// Builds the nodes of one custom class. The scene reader then applies the file's common
// properties and children to the node it returns.
class NodeReader {
public:
    virtual ~NodeReader() = default;
    // Null when the node cannot be built, which fails the whole file.
    virtual RefPtr<Node> createNodeWithSceneFile(const CustomNodeInfo& info) = 0;
};

} // namespace engine
