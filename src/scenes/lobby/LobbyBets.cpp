// The lobby's bet selection: the six bets, their lock marks and glow, the decision on a tap, the
// insufficient-balance popup, the first-bet hint and the hand-over that joins a table.
#include "net/NetQueueManager.h"
#include "online/GamePacketHandler.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "player/PlayerDataManager.h"
#include "scenes/lobby/LobbyPanels.h"
#include "scenes/lobby/LobbyScene.h"
#include "services/LPHelper.h"

namespace {

const LobbySceneNames& names = LobbyScene::_names;

PlayerDataManager& hub() {
    return *PlayerDataManager::getInstance();
}

std::string text(std::string_view view) {
    return std::string(view);
}

// Accepts null, as dynamic_cast of null gives null, so results of getChildByName can be passed in
// directly.
void setText(engine::Node* node, const std::string& value) {
    if (auto* label = dynamic_cast<engine::ui::Text*>(node))
        label->setString(value);
}

int level() {
    return hub().getCurrentPlayerData()->getLevelNumber();
}

int gamesPlayed() {
    return hub().getCurrentGameData()->getGamesPlayed();
}

} // namespace

// The order matters: amounts are set before the buttons print them, and unlock levels before the
// lock marks and the glow are worked out. When the panel is missing, the amounts and the glow
// timeline are set but the lock settings are not read.
void LobbyScene::setUpBetSelection() {
    LPHelper remote;
    bets_.setAmounts(remote.buyInValuesFromLP());
    auto* panel = require({names.selectBet});
    betGlowTimeline_ = loadTimeline(names.betGlowTimeline);
    if (!panel)
        return;
    for (int i = 0; i < BetTable::BET_COUNT; ++i) {
        const auto index = static_cast<size_t>(i);
        auto* button = widget({names.selectBet, names.betButtons[index]});
        wire(button, &LobbyScene::touchEvent);
        if (button)
            setText(button->getChildByName(names.betAmount),
                    text(names.betPrefix) + std::to_string(bets_.amounts()[index]));
    }
    // When lock levels do not apply, isLocked is false for each bet, so the loop below hides the
    // lock marks.
    bets_.setLockLevelsApply(remote.applyLockLevels());
    if (bets_.lockLevelsApply())
        bets_.setUnlockLevels(remote.getUnlockLevels());
    // Bets 0 and 1 are never locked, so the loop starts at 2.
    for (int i = 2; i < BetTable::BET_COUNT; ++i) {
        const auto index = static_cast<size_t>(i);
        auto* lock = find({names.selectBet, names.betLocks[index]});
        if (!lock)
            continue;
        const bool locked = bets_.isLocked(i, level());
        lock->setVisible(locked);
        // The lock mark has an amount label of its own beside the button's, and both have to show
        // the same figure.
        if (locked) {
            setText(lock->getChildByName(names.lockLevel), std::to_string(bets_.unlockLevels()[index]));
            setText(lock->getChildByName(names.betAmount),
                    text(names.betPrefix) + std::to_string(bets_.amounts()[index]));
        }
    }
    showBetGlow();
    // A player who has not finished a game yet is not shown these two messages.
    if (gamesPlayed() == 0)
        for (auto name : {names.levelUpMessage, names.message})
            if (auto* node = find({names.selectBet, name}))
                node->setVisible(false);
}

// Shows nothing when lock levels do not apply, because glowIndex then recommends no bet.
void LobbyScene::showBetGlow() {
    auto glow = bets_.glowIndex(level(), gamesPlayed());
    if (!glow)
        return;
    if (auto* node = require({names.selectBet, names.betGlows[static_cast<size_t>(*glow)]})) {
        node->setVisible(true);
        playOn(node, betGlowTimeline_, names.glow, true);
    }
}

void LobbyScene::hideBetGlow() {
    for (auto glow : bets_.glowsToHide(level()))
        if (glow)
            if (auto* node = find({names.selectBet, names.betGlows[static_cast<size_t>(*glow)]});
                node && node->isVisible())
                node->setVisible(false);
}

// Opens the panel and clears tableRequested_, without which tapBet would go on ignoring taps after
// an earlier join.
void LobbyScene::playBeatAppear() {
    auto* panel = require({names.selectBet});
    if (!panel)
        return;
    panel->setVisible(true);
    tableRequested_ = false;
    // Appear and disappear share this timeline. A callback left from an interrupted disappear
    // would otherwise run at the end of the appear animation and request a table or hide the
    // panel.
    if (selectBetTimeline_)
        selectBetTimeline_->clearLastFrameCallFunc();
    playOn(lobbyNode_, selectBetTimeline_, names.selectBetAppear, false);
    if (gamesPlayed() == 0)
        after(5.0f, [this] { showFirstBetHint(); });
}

// The table is requested when the panel has finished leaving. If the animation cannot be played
// the request is made at once, so the join is not lost.
void LobbyScene::playBeatDisappear() {
    if (!selectBetTimeline_ || !playOn(lobbyNode_, selectBetTimeline_, names.selectBetDisappear, false)) {
        requestTable();
        return;
    }
    selectBetTimeline_->setLastFrameCallFunc([this] {
        selectBetTimeline_->clearLastFrameCallFunc();
        requestTable();
    });
}

// Plays the same animation as playBeatDisappear but ends by hiding the panel instead of requesting
// a table.
void LobbyScene::playBeatDisappearBack() {
    auto* panel = find({names.selectBet});
    auto hide = [this, panel] {
        if (!panel)
            return;
        panel->setVisible(false);
        // The first-bet hint does not outlive the panel.
        for (auto name : {names.betBlackOut, names.pointer})
            if (auto* node = panel->getChildByName(name)) {
                // The hint's nodes may still be running actions, which are stopped before the
                // nodes are hidden.
                node->stopAllActions();
                node->setVisible(false);
            }
    };
    if (!selectBetTimeline_ || !playOn(lobbyNode_, selectBetTimeline_, names.selectBetDisappear, false)) {
        hide();
        return;
    }
    selectBetTimeline_->setLastFrameCallFunc([this, hide] {
        selectBetTimeline_->clearLastFrameCallFunc();
        hide();
    });
}

// Any end action from a closing still under way is removed first; otherwise it could hide the
// popup that has just been reopened.
void LobbyScene::playInsufficientBalanceAppear() {
    auto* popup = require({names.insuffMsgNode});
    if (!popup)
        return;
    popup->setVisible(true);
    if (insufficientTimeline_)
        insufficientTimeline_->setAnimationEndCallFunc(text(names.messageEnd), nullptr);
    playOn(popup, insufficientTimeline_, names.messageStart, false);
}

void LobbyScene::playInsufficientBalanceDisAppear() {
    auto* popup = find({names.insuffMsgNode});
    // An already hidden popup is left alone, so its closing animation is not played again.
    if (!popup || !popup->isVisible())
        return;
    // With no closing animation there is no end to wait for, so the popup is hidden directly.
    if (!insufficientTimeline_ || !insufficientTimeline_->IsAnimationInfoExists(text(names.messageEnd))) {
        popup->setVisible(false);
        return;
    }
    insufficientTimeline_->setAnimationEndCallFunc(text(names.messageEnd),
                                                   [popup] { popup->setVisible(false); });
    playOn(popup, insufficientTimeline_, names.messageEnd, false);
}

// Taps count only while bet selection is open and no table has been requested, so a second tap
// during the closing animation cannot start a second join.
void LobbyScene::tapBet(int index) {
    if (!betSelectionOpen_ || tableRequested_)
        return;
    auto amount = bets_.amount(index);
    if (!amount)
        return;
    // Remembered whatever the decision turns out to be; requestTable later reads the amount, and
    // only a Join leads there from here.
    chosenBet_ = *amount;
    chosenIndex_ = index;
    // With built-in values, level 1, balance 4000 and a multiple of 20: bet 2 is Locked, though
    // that is decided without looking at the balance; bet 1 needs 250 * 20 = 5000 and is
    // InsufficientBalance; bet 0 needs 2000 and is Join if the player is authenticated, else
    // BackToLobby.
    const auto decision = bets_.decide(index, level(), hub().getCurrentPlayerData()->getBalance(),
                                       balanceMultiple_, hub().getPlayerAuthentication());
    switch (decision) {
    case BetTable::Decision::Locked:
        showLockAlert(index);
        break;
    case BetTable::Decision::InsufficientBalance:
        playInsufficientBalanceAppear();
        break;
    case BetTable::Decision::Join:
        // Set before the animation call, which may request the table immediately.
        tableRequested_ = true;
        playBeatDisappear();
        hideBetGlow();
        break;
    case BetTable::Decision::BackToLobby:
        returnToMainView(false);
        break;
    // Not reached from here, as an index outside the table has already returned above; the case
    // keeps the switch complete.
    case BetTable::Decision::Ignore:
        break;
    }
}

void LobbyScene::showLockAlert(int index) {
    // The index needs no check: Locked is only decided for bets 2 to 5.
    const int unlockLevel = bets_.unlockLevels()[static_cast<size_t>(index)];
    showAlert(names.unlockTitle, text(names.unlockMessage) + std::to_string(unlockLevel), names.ok, nullptr);
}

// The queue is stopped before the hand-over to GamePacketHandler; without a queue the hand-over
// still takes place. The level is read now, the bet is the one remembered at the tap.
void LobbyScene::requestTable() {
    if (auto* queue = hub().getQueueManager())
        queue->stopProcessFromPlay();
    GamePacketHandler::getInstance()->onPlay(level(), chosenBet_);
}

void LobbyScene::returnToMainView(bool fromInsufficientPopup) {
    // Closed before the steps are queued, so bets tapped while the panel is still leaving are
    // ignored.
    betSelectionOpen_ = false;
    // The steps are listed in the order in which the view is taken back: popup if it was open, bet
    // panel, lobby buttons, player, play button, bonus node.
    std::vector<std::function<void()>> steps;
    if (fromInsufficientPopup)
        steps.push_back([this] { playInsufficientBalanceDisAppear(); });
    steps.push_back([this] { playBeatDisappearBack(); });
    steps.push_back([this] { playLobbyButtonDisAppear(); });
    steps.push_back([this] { playerShiftback(); });
    steps.push_back([this] { playButtonAppear(); });
    steps.push_back([] { LobbyPanels::showBonusNode(); });
    sequence(std::move(steps), 0.1f);
}

void LobbyScene::showFirstBetHint() {
    auto* panel = find({names.selectBet});
    // This is called 5 seconds after the panel opened, by which time the player may have left the
    // scene or closed the panel.
    if (!isCurrent() || !panel || !panel->isVisible())
        return;
    auto* blackOut = require({names.selectBet, names.betBlackOut});
    playOverlay(blackOut, names._nodePath[1], [this, panel] {
        // Checked again, because the panel can be hidden while the overlay is playing.
        if (panel->isVisible())
            loopPointer(require({names.selectBet, names.pointer}));
    });
}
