/*
 * Keeps one shared reader that creates balance panels, remembers the newest one without owning it,
 * and writes balance changes to the player data. A change first starts the panel's count at the
 * old balance, then clamps and saves the new one; the panel reads the new value at its first
 * delayed step.
 */
#include "ui/balance/BalanceNodeReader.h"

#include "player/PlayerDataManager.h"
#include "ui/balance/BalanceNode.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

std::unique_ptr<BalanceNodeReader>& instance() {
    static std::unique_ptr<BalanceNodeReader> reader;
    return reader;
}

// Balance changes saturate instead of wrapping round.
void changeStoredBalance(long long amount) {
    auto* hub = PlayerDataManager::getInstance();
    auto* player = hub->getCurrentPlayerData();
    player->setBalance(static_cast<int>(std::clamp<long long>(player->getBalance() + amount,
                                                              std::numeric_limits<int>::min(),
                                                              std::numeric_limits<int>::max())));
    hub->savePlayerData();
}

} // namespace

BalanceNodeReader* BalanceNodeReader::getInstance() {
    if (!instance())
        instance() = std::make_unique<BalanceNodeReader>();
    return instance().get();
}

// The next getInstance makes a new reader with no current panel, so a panel that still exists no
// longer counts along.
void BalanceNodeReader::purge() {
    instance().reset();
}

engine::RefPtr<engine::Node> BalanceNodeReader::createNodeWithSceneFile(const engine::CustomNodeInfo&) {
    auto node = BalanceNode::create();
    current_ = node.get();
    return node;
}

// Uses instance() instead of getInstance() so that a panel destroyed after purge doesn't create a
// reader. The comparison keeps a newer panel current when an older one goes.
void BalanceNodeReader::forget(const BalanceNode* node) {
    auto& reader = instance();
    if (reader && reader->current_ == node)
        reader->current_ = nullptr;
}

int BalanceNodeReader::getBalance() const {
    return PlayerDataManager::getInstance()->getCurrentPlayerData()->getBalance();
}

void BalanceNodeReader::increaseBalance(int amount) {
    if (current_)
        current_->startCount(getBalance());
    updateStorageBalance(amount);
}

void BalanceNodeReader::decreaseBalance(int amount) {
    if (current_)
        current_->startCount(getBalance());
    decreaseStorageBalance(amount);
}

void BalanceNodeReader::updateStorageBalance(int amount) {
    changeStoredBalance(amount);
}

void BalanceNodeReader::decreaseStorageBalance(int amount) {
    // Widened before the sign changes, because negating the smallest int would overflow.
    changeStoredBalance(-static_cast<long long>(amount));
}

void BalanceNodeReader::updateUI() {
    if (current_)
        current_->updateUI();
}
