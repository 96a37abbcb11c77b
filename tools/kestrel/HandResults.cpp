#include "HandResults.h"

#include "PlayTranscript.h"
#include "player/PlayerDataManager.h"
#include "scenes/table/GameScene.h"

void HandResults::watch(GameScene* table) {
    // Until the player sits down, the first hand's stake is not taken yet.
    if (!table) {
        if (reported_ == 0)
            balanceBefore_ = PlayerDataManager::getInstance()->getCurrentPlayerData()->getBalance();
        return;
    }
    if (!table->hasHandEndObserver())
        table->setHandEndObserver([this, table] { report(*table); });
}

// The worker waits for the completion that follows, so the model is the ended hand's.
void HandResults::report(GameScene& table) {
    const GameState* state = table.gameState();
    if (!state)
        return;
    // The knock may still wait in the transcript: it goes first.
    transcript_.flush(state);
    const Player* player = PlayerDataManager::getInstance()->getCurrentPlayerData();
    const int balance = player->getBalance();
    ++reported_;
    transcript_.handResult(*state, balance - balanceBefore_.value_or(balance), balance,
                           player->getLevelNumber());
    balanceBefore_ = balance;
}
