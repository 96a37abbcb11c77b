/*
 * Ties one frame of a headless run together: the clock advances the library, the transcript and
 * the results are written under the hold, and the player then taps, leaving in awaiting_ a note
 * for the next frame's clock.
 */
#include "HeadlessPlay.h"

#include "platform/engine/Director.h"
#include "player/PlayerDataManager.h"
#include "scenes/table/GameScene.h"

namespace {

NetQueueManager& packetQueue() {
    return *PlayerDataManager::getInstance()->getQueueManager();
}

} // namespace

std::optional<NetQueueManager::IdleHold> HeadlessPlay::frame() {
    clock_.frame(awaiting_);
    // Cleared here because act() is not called after a frame without a hold, and the old answer
    // must not carry over.
    awaiting_ = false;
    auto hold = packetQueue().holdWhileIdle();
    if (!hold)
        return hold;
    auto* table = dynamic_cast<GameScene*>(engine::Director::getInstance()->getRunningScene());
    transcript_.flush(table ? table->gameState() : nullptr);
    results_.watch(table);
    return hold;
}

void HeadlessPlay::act(bool leaving) {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (leaving)
        player_.leave(running, clock_.now());
    else
        player_.act(running, clock_.now());
    // Idle with messages waiting: the worker hands the next one out as soon as the hold ends.
    awaiting_ = player_.awaitingAnswer(clock_.now()) || packetQueue().getQueueSize() > 0;
}
