#pragma once

#include "cards/CardSequence.h"
#include "core/GameConstants.h"
#include "net/NetQueueManager.h"
#include "online/GameControllerInterface.h"
#include "online/GameDisplay.h"
#include "platform/engine/InstantActions.h"
#include "platform/engine/IntervalActions.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UserDefault.h"
#include "player/PlayerDataManager.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// What the self-playing table scenes of one test did, shared by every scene of the test (a
// restart and a restore each build a new one).
struct TablePlay {
    // Seconds on the virtual clock a shown message takes before its completion.
    float animationSeconds = 0.25f;
    // Seconds on the virtual clock between the end of one animation and the player's next tap.
    float thinkSeconds = 0.1f;
    std::vector<std::string> calls;
    int overlaps = 0; // a message shown while the previous one had not been completed
    bool showing = false;
    int turns = 0;
    int handsEnded = 0;
    int deals = 0;
    int timeouts = 0;
    // Asked at each turn of the player before the draw; true keeps the player from drawing.
    std::function<bool()> holdTurn;
    // Called with each call that shows a message, as it is shown, to look at the table then.
    std::function<void(const std::string&, const GameState&)> onShown;

    bool saw(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

// A table scene that plays the player's side as the real one does, through the controller: it
// draws at each turn (from the open deck every third turn), spreads the first meld of the
// arranged hand into the first free box, lays off whatever fits, discards its highest card
// (never the card just taken from the open deck while another one is left) and knocks half a
// second after its hand runs empty. It pays the stake at each deal and credits the
// pot when the table model names the player winner, as the real scene does. Each message it
// shows ends with one completion after an animation on the virtual clock.
class ReferenceServerTable : public engine::Scene, public GameDisplay {
public:
    static engine::RefPtr<ReferenceServerTable> create(TablePlay& play) {
        engine::RefPtr<ReferenceServerTable> scene(new ReferenceServerTable(play));
        scene->init();
        return scene;
    }

    void onEnter() override {
        engine::Scene::onEnter();
        if (!controller_) {
            after(play_.animationSeconds,
                  [] { PlayerDataManager::getInstance()->getQueueManager()->onPacketProcessCompleted(); });
            return;
        }
        if (table().getGameSyncRestore())
            after(play_.animationSeconds, [this] { controller_->onRestoreBannerDisplay(); });
    }

    // Whatever the scene was still showing ends when it leaves, as on the real table scene, and a
    // message that reaches it afterwards completes at once: the queue goes on either way.
    void onExit() override {
        engine::Scene::onExit();
        left_ = true;
        stopAllActions();
        if (play_.showing) {
            play_.showing = false;
            if (controller_)
                controller_->onPacketProcessComplete();
        }
    }

    bool setController(GameControllerInterface* controller) override {
        controller_ = controller;
        return true;
    }
    void enableBackButton() override { note("enableBackButton"); }
    void showAllOpponents(std::vector<oppProfiles> opponents, int dealer) override {
        ++play_.deals;
        payStake();
        shown("showAllOpponents(" + std::to_string(opponents.size()) + "," + std::to_string(dealer) + ")");
    }
    void setGameSyncOpponent(std::vector<oppProfiles>, bool withCards) override {
        note(std::string("setGameSyncOpponent(") + (withCards ? "true" : "false") + ")");
    }
    bool onGameSyncRestoreUI() override {
        note("onGameSyncRestoreUI()");
        return true;
    }
    void onGameSyncTurnStart(int position) override {
        shown("onGameSyncTurnStart(" + std::to_string(position) + ")", [this, position] {
            if (position != 1)
                return;
            // A hand emptied by the discard before the line went down only waits for the knock.
            if (table().isFetchedCompleted() || table().getPlayerCards().empty())
                playNextMove();
            else
                draw();
        });
    }
    void playerTurnStart() override {
        ++play_.turns;
        shown("playerTurnStart()", [this] {
            if (play_.holdTurn && play_.holdTurn())
                return;
            draw();
        });
    }
    void opponentTurnStart(int position, bool, int) override {
        shown("opponentTurnStart(" + std::to_string(position) + ")");
    }
    void onPlayerTimeout() override {
        ++play_.timeouts;
        note("onPlayerTimeout()");
    }
    void doFetchByPlayer(int deck, Card card, bool timedOut) override {
        shown(
            "doFetchByPlayer(" + std::to_string(deck) + "," + std::to_string(card.getCardNumber()) + ")",
            timedOut ? Then{} : [this] { playNextMove(); });
    }
    void openDeckShuffle(int position, int deck, Card card, bool hideShuffle) override {
        const bool ownDraw = position == 1 && !hideShuffle;
        shown("openDeckShuffle(" + std::to_string(position) + "," + std::to_string(deck) + "," +
                  std::to_string(card.getCardNumber()) + ")",
              ownDraw ? [this] { playNextMove(); } : Then{});
    }
    void startPlayerDiscard(int deck, int cardNumber) override {
        lockedDiscardCard_ = deck == OPEN_DECK ? cardNumber : -1;
        note("startPlayerDiscard");
    }
    void onOpponentFetch(int position, int deck) override {
        shown("onOpponentFetch(" + std::to_string(position) + "," + std::to_string(deck) + ")");
    }
    void doDiscard(int cardNumber, bool, int) override {
        shown("doDiscard(" + std::to_string(cardNumber) + ")", [this] { knockIfEmpty(); });
    }
    void onOpponentDiscard(int position, int cardNumber, int) override {
        shown("onOpponentDiscard(" + std::to_string(position) + "," + std::to_string(cardNumber) + ")");
    }
    void doSpread(int box) override {
        shown("doSpread(" + std::to_string(box) + ")", [this] { playNextMove(); });
    }
    void doHit(int box, const std::string& cards) override {
        shown("doHit(" + std::to_string(box) + "," + cards + ")", [this] { playNextMove(); });
    }
    void onOpponentSpread(int box, const CardList& cards, int position) override {
        shown("onOpponentSpread(" + std::to_string(box) + "," + formatCardList(cards) + "," +
              std::to_string(position) + ")");
    }
    void onOpponentHit(int box, const CardList& cards, int position) override {
        shown("onOpponentHit(" + std::to_string(box) + "," + formatCardList(cards) + "," +
              std::to_string(position) + ")");
    }
    void startKnockProcess(bool drawn, int position) override {
        ++play_.handsEnded;
        auto& state = table();
        if (state.isPlayerWinner())
            PlayerDataManager::getInstance()->onBalanceUpdate(state.getWinAmount());
        shown(std::string("startKnockProcess(") + (drawn ? "true" : "false") + "," +
              std::to_string(position) + ")");
    }
    void restartWithCounter(int seconds) override {
        note("restartWithCounter(" + std::to_string(seconds) + ")");
        controller_->onPacketProcessComplete();
    }
    void onOpponentLeft(int position, const std::string&) override {
        shown("onOpponentLeft(" + std::to_string(position) + ")");
    }
    void showChatFromOpp(const std::string& code, int position) override {
        note("showChatFromOpp(" + code + "," + std::to_string(position) + ")");
    }
    void showAlertMessage(const std::string& message) override { note("showAlertMessage(" + message + ")"); }

private:
    using Then = std::function<void()>;
    static constexpr int OPEN_DECK = 1;
    static constexpr int CLOSED_DECK = 0;
    static constexpr float KNOCK_DELAY = 0.5f;

    explicit ReferenceServerTable(TablePlay& play) : play_(play) {}

    GameState& table() const { return *controller_->getCurrentGameState(); }

    void payStake() {
        auto* store = engine::UserDefault::getInstance();
        PlayerDataManager::getInstance()->onBalanceUpdate(-table().getBetAmount());
        store->setBoolForKey(GameConstants::_betDeductedKey, true);
    }

    // The closed deck normally; the open deck every third turn, and when the stock is gone for good.
    void draw() {
        const auto& state = table();
        const bool stockLeft = state.getClosedDeckSize() > 0 || state.canShuffleDeck();
        const bool takeOpen = !state.getOpenDeckCards().empty() && (play_.turns % 3 == 0 || !stockLeft);
        controller_->fetchRequestPacket(takeOpen ? OPEN_DECK : CLOSED_DECK);
    }

    // One move at a time, each waiting for the server's answer: spread, hit, then discard.
    void playNextMove() {
        const auto& state = table();
        const CardList hand = state.getPlayerCards();
        if (hand.empty()) {
            knockIfEmpty();
            return;
        }
        const auto groups = CardSequence().getSequence(hand, state.getSortDetails());
        const int freeBox = state.getAvailableSpreadbox();
        auto meld = std::find_if(groups.begin(), groups.end(), isMeld);
        if (freeBox > 0 && meld != groups.end()) {
            controller_->sendSpreadPacket(freeBox, *meld);
            return;
        }
        for (const Card& card : hand)
            for (int box = 1; box <= 9; ++box)
                if (state.isHitAllowed(box, card.getCardNumber())) {
                    controller_->sendHitPacket(box, std::to_string(card.getCardNumber()));
                    return;
                }
        controller_->discardRequestPacket(chooseDiscard(hand));
    }

    static bool isMeld(const CardList& group) {
        return group.size() >= 3 &&
               (CardSequence::checkIsSameOfKind(group) || CardSequence::checkIsSequence(group));
    }

    int chooseDiscard(const CardList& hand) const {
        CardList allowed;
        std::copy_if(hand.begin(), hand.end(), std::back_inserter(allowed),
                     [this](const Card& card) { return card.getCardNumber() != lockedDiscardCard_; });
        if (allowed.empty())
            return hand.front().getCardNumber();
        return std::max_element(
                   allowed.begin(), allowed.end(),
                   [](const Card& a, const Card& b) { return a.getPointValue() < b.getPointValue(); })
            ->getCardNumber();
    }

    void knockIfEmpty() {
        if (!table().getPlayerCards().empty())
            return;
        after(KNOCK_DELAY, [this] { controller_->sendKnockPacket(false); });
    }

    void note(const std::string& call) { play_.calls.push_back(call); }

    // A call that shows a message: its completion comes after the animation, then the player's
    // next tap, if any.
    void shown(const std::string& call, Then next = {}) {
        if (left_) {
            note(call + " after the scene left");
            controller_->onPacketProcessComplete();
            return;
        }
        if (play_.showing)
            ++play_.overlaps;
        play_.showing = true;
        note(call);
        if (play_.onShown)
            play_.onShown(call, table());
        after(play_.animationSeconds, [this, next = std::move(next)] {
            play_.showing = false;
            controller_->onPacketProcessComplete();
            if (next)
                after(play_.thinkSeconds, next);
        });
    }

    void after(float seconds, Then then) {
        runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                           engine::CallFunc::create(std::move(then))));
    }

    TablePlay& play_;
    GameControllerInterface* controller_ = nullptr;
    int lockedDiscardCard_ = -1;
    bool left_ = false;
};
