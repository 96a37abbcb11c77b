/*
 * Creates level panels and passes the level manager's changes to the newest one through current_,
 * a plain pointer that a panel's destructor clears by way of forget.
 */
#include "ui/level/LevelNodeReader.h"

#include "player/PlayerDataManager.h"
#include "ui/level/LevelNode.h"

#include <memory>

namespace {

std::unique_ptr<LevelNodeReader>& instance() {
    static std::unique_ptr<LevelNodeReader> reader;
    return reader;
}

} // namespace

LevelNodeReader* LevelNodeReader::getInstance() {
    if (!instance()) {
        instance() = std::make_unique<LevelNodeReader>();
        // Through the reader, so the display follows whichever panel is current.
        PlayerDataManager::getInstance()->getLevelManager()->setLevelDisplay([](int level, float percent) {
            if (auto& reader = instance(); reader && reader->current_)
                reader->current_->showProgress(level, percent);
        });
    }
    return instance().get();
}

// The level manager's display stays installed. It looks the reader up again on each change, so it
// does nothing until getInstance builds another.
void LevelNodeReader::purge() {
    instance().reset();
}

engine::RefPtr<engine::Node> LevelNodeReader::createNodeWithSceneFile(const engine::CustomNodeInfo&) {
    auto node = LevelNode::create();
    current_ = node.get();
    return node;
}

// An older panel's destruction leaves a newer current_ in place.
void LevelNodeReader::forget(const LevelNode* node) {
    auto& reader = instance();
    if (reader && reader->current_ == node)
        reader->current_ = nullptr;
}
