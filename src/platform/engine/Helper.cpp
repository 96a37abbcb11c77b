/*
 * Recurses through a node tree, testing each parent before its children and returning null for a
 * null root or no match.
 */
#include "platform/engine/Helper.h"

namespace engine::ui {

Node* Helper::seekNodeByName(Node* root, std::string_view name) {
    if (!root)
        return nullptr;
    if (root->getName() == name)
        return root;
    for (const auto& child : root->getChildren())
        if (Node* found = seekNodeByName(child, name))
            return found;
    return nullptr;
}

} // namespace engine::ui
