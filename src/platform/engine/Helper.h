#pragma once

#include "platform/engine/Node.h"

#include <string_view>

namespace engine::ui {

struct Helper {
    // Depth-first search below (and including) `root`; the first node with the name.
    static Node* seekNodeByName(Node* root, std::string_view name);
    static Node* seekWidgetByName(Node* root, std::string_view name) { return seekNodeByName(root, name); }
    // Applies the scene file's percent layouts below `root` against the parents' sizes.
    static void doLayout(Node* root) {
        if (root)
            root->doLayout();
    }
};

} // namespace engine::ui
