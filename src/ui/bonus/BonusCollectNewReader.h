#pragma once

#include "platform/engine/NodeReader.h"

#include <string_view>

class BonusCollectNew;

// Builds the bonus boxes of scene files and drives the one built last.
class BonusCollectNewReader : public engine::NodeReader {
public:
    static constexpr std::string_view NAME = "BonusCollectNewReader";

    static BonusCollectNewReader* getInstance();
    static void purge();

    engine::RefPtr<engine::Node> createNodeWithSceneFile(const engine::CustomNodeInfo& info) override;

    // Each does nothing without a box.
    void showBonusNode();
    void hideBonusNode();
    void setTimerValue();
    void hideBonusParticle();
    BonusCollectNew* currentInstance() const { return current_; }

private:
    friend class BonusCollectNew;
    static void forget(const BonusCollectNew* node);

    BonusCollectNew* current_ = nullptr;
};
