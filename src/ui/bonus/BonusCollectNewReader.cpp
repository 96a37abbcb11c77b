/*
 * Keeps a single reader, built on first request and destroyed by purge, which builds bonus boxes
 * and passes calls on to the latest one. The box is held as a plain pointer, since ownership goes
 * to the caller.
 */
#include "ui/bonus/BonusCollectNewReader.h"

#include "ui/bonus/BonusCollectNew.h"

#include <memory>

namespace {

std::unique_ptr<BonusCollectNewReader>& instance() {
    static std::unique_ptr<BonusCollectNewReader> reader;
    return reader;
}

} // namespace

BonusCollectNewReader* BonusCollectNewReader::getInstance() {
    if (!instance())
        instance() = std::make_unique<BonusCollectNewReader>();
    return instance().get();
}

void BonusCollectNewReader::purge() {
    instance().reset();
}

engine::RefPtr<engine::Node> BonusCollectNewReader::createNodeWithSceneFile(const engine::CustomNodeInfo&) {
    auto node = BonusCollectNew::create();
    current_ = node.get();
    return node;
}

// Uses instance() rather than getInstance(), so a call after purge builds no new reader. The
// comparison keeps a newer box registered when an older one is forgotten.
void BonusCollectNewReader::forget(const BonusCollectNew* node) {
    auto& reader = instance();
    if (reader && reader->current_ == node)
        reader->current_ = nullptr;
}

void BonusCollectNewReader::showBonusNode() {
    if (current_)
        current_->showNode();
}

void BonusCollectNewReader::hideBonusNode() {
    if (current_)
        current_->hideNode();
}

void BonusCollectNewReader::setTimerValue() {
    if (current_)
        current_->setBonusTimerValue();
}

void BonusCollectNewReader::hideBonusParticle() {
    if (current_)
        current_->hideParticles();
}
