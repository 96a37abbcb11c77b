// The table's operations for spreads and hits, the end of a hand, chat, leaving, alerts and the
// restore: each hands the work to its part (TableParts). A message that arrives before the scene
// has entered, and so has no parts yet, completes at once.

#include "scenes/table/GameScene.h"
#include "scenes/table/TableParts.h"

// Opens no message, so without parts the call is simply dropped. The other methods here that lack
// beginMessage behave the same way, apart from onGameSyncRestoreUI.
void GameScene::enableBackButton() {
    if (tableParts_)
        tableParts_->leaving().enableBackButton();
}

void GameScene::enableChatButton() {
    if (tableParts_)
        tableParts_->chat().enableChatButton();
}

// The list is taken by value and dies when this method returns, so the restore part must not keep
// references into it.
void GameScene::setGameSyncOpponent(std::vector<oppProfiles> opponents, bool withCards) {
    if (tableParts_)
        tableParts_->restore().setGameSyncOpponent(opponents, withCards);
}

// The result is the restore part's own answer, or false while there are no parts.
bool GameScene::onGameSyncRestoreUI() {
    if (!tableParts_) {
        completeAtOnce("a restored hand");
        return false;
    }
    return tableParts_->restore().onGameSyncRestoreUI();
}

void GameScene::onGameSyncTurnStart(int tablePosition) {
    if (tableParts_)
        tableParts_->restore().onGameSyncTurnStart(tablePosition);
}

// The pattern for the queued operations below: beginMessage runs first on both paths, so the early
// exit closes a message that is already open. After the hand-over nothing is completed here; that
// is left to the part.
void GameScene::doSpread(int box) {
    beginMessage();
    if (!tableParts_)
        return completeAtOnce("a spread");
    tableParts_->spreadBoxes().doSpread(box);
}

void GameScene::doHit(int box, const std::string& cards) {
    beginMessage();
    if (!tableParts_)
        return completeAtOnce("a hit");
    tableParts_->spreadBoxes().doHit(box, cards);
}

// The cards belong to the caller. A part that animates them after this call returns needs its own
// copy.
void GameScene::onOpponentSpread(int box, const CardList& cards, int tablePosition) {
    beginMessage();
    if (!tableParts_)
        return completeAtOnce("an opponent's spread");
    tableParts_->spreadBoxes().onOpponentSpread(box, cards, tablePosition);
}

void GameScene::onOpponentHit(int box, const CardList& cards, int tablePosition) {
    beginMessage();
    if (!tableParts_)
        return completeAtOnce("an opponent's hit");
    tableParts_->spreadBoxes().onOpponentHit(box, cards, tablePosition);
}

void GameScene::startKnockProcess(bool drawn, int tablePosition) {
    beginMessage();
    if (!tableParts_)
        return completeAtOnce("the end of the hand");
    tableParts_->endOfHand().startKnockProcess(drawn, tablePosition);
}

void GameScene::restartWithCounter(int seconds) {
    beginMessage();
    if (!tableParts_)
        return completeAtOnce("the restart countdown");
    tableParts_->endOfHand().restartWithCounter(seconds);
}

void GameScene::onOpponentLeft(int tablePosition, const std::string& name) {
    beginMessage();
    if (!tableParts_)
        return completeAtOnce("an opponent leaving");
    tableParts_->opponentLeaving().onOpponentLeft(tablePosition, name);
}

void GameScene::showChatFromOpp(const std::string& code, int tablePosition) {
    if (tableParts_)
        tableParts_->chat().showChatFromOpp(code, tablePosition);
}

void GameScene::showAlertMessage(const std::string& text) {
    if (tableParts_)
        tableParts_->alerts().showAlertMessage(text);
}

// afterDiscardLanded also calls this when a discard empties the hand, and completes its own
// message straight afterwards, so no message is opened or completed here.
void GameScene::onKnockButtonTap() {
    if (tableParts_)
        tableParts_->endOfHand().onKnockButtonTap();
}
