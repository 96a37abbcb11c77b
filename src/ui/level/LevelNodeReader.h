#pragma once

#include "platform/engine/NodeReader.h"

#include <string_view>

class LevelNode;

// Builds the level panels of scene files; the level manager's changes show on the one built last.
class LevelNodeReader : public engine::NodeReader {
public:
    static constexpr std::string_view NAME = "LevelNodeReader";

    // The first call hands the level manager its display.
    static LevelNodeReader* getInstance();
    static void purge();

    engine::RefPtr<engine::Node> createNodeWithSceneFile(const engine::CustomNodeInfo& info) override;
    LevelNode* currentInstance() const { return current_; }

private:
    friend class LevelNode;
    static void forget(const LevelNode* node);

    LevelNode* current_ = nullptr;
};
