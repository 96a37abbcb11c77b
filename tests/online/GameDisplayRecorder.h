#pragma once

#include "net/NetQueueManager.h"
#include "online/GameControllerInterface.h"
#include "online/GameDisplay.h"
#include "platform/engine/InstantActions.h"
#include "platform/engine/IntervalActions.h"
#include "platform/engine/Scene.h"
#include "player/PlayerDataManager.h"

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

// What the recording table scenes were asked, shared by every scene of a test so that a restart,
// which builds a new scene, continues the same record.
struct DisplayLog {
    // Seconds on the virtual clock from a call that shows a message to its completion; 0
    // completes inside the call.
    float completionDelay = 0.25f;
    std::vector<std::string> calls;
    // A message shown while the previous one had not been completed yet.
    int overlaps = 0;
    bool showing = false;
    // Called with each call as it is recorded, to look at the table at that moment.
    std::function<void(const std::string&)> onCall;
};

// A table scene that records each call as "name(arguments)" and, where the real scene ends a
// message with an animation, reports completion after the log's delay on the scene's clock. On
// entering without a controller it reports ready, as a freshly started table does; with a
// restored table it asks for the restore banner, as the real scene does once it has shown it.
class RecordingTableScene : public engine::Scene, public GameDisplay {
public:
    static engine::RefPtr<RecordingTableScene> create(DisplayLog& log) {
        engine::RefPtr<RecordingTableScene> scene(new RecordingTableScene(log));
        scene->init();
        return scene;
    }

    GameControllerInterface* controller() const { return controller_; }

    void onEnter() override {
        engine::Scene::onEnter();
        if (!controller_) {
            afterDelay(
                [] { PlayerDataManager::getInstance()->getQueueManager()->onPacketProcessCompleted(); });
            return;
        }
        auto* table = controller_->getCurrentGameState();
        if (table && table->getGameSyncRestore())
            afterDelay([this] { controller_->onRestoreBannerDisplay(); });
    }

    bool setController(GameControllerInterface* controller) override {
        controller_ = controller;
        return true;
    }
    void enableBackButton() override { note("enableBackButton", {}); }
    void showAllOpponents(std::vector<oppProfiles> opponents, int dealer) override {
        shown("showAllOpponents", {seats(opponents), text(dealer)});
    }
    void setGameSyncOpponent(std::vector<oppProfiles> opponents, bool withCards) override {
        note("setGameSyncOpponent", {seats(opponents), text(withCards)});
    }
    bool onGameSyncRestoreUI() override {
        note("onGameSyncRestoreUI", {});
        return true;
    }
    void onGameSyncTurnStart(int position) override { shown("onGameSyncTurnStart", {text(position)}); }
    void playerTurnStart() override { shown("playerTurnStart", {}); }
    void opponentTurnStart(int position, bool arrange, int previous) override {
        shown("opponentTurnStart", {text(position), text(arrange), text(previous)});
    }
    void onPlayerTimeout() override { note("onPlayerTimeout", {}); }
    void doFetchByPlayer(int deck, Card card, bool timedOut) override {
        shown("doFetchByPlayer", {text(deck), text(card.getCardNumber()), text(timedOut)});
    }
    void openDeckShuffle(int position, int deck, Card card, bool hide) override {
        shown("openDeckShuffle", {text(position), text(deck), text(card.getCardNumber()), text(hide)});
    }
    void startPlayerDiscard(int deck, int cardNumber) override {
        note("startPlayerDiscard", {text(deck), text(cardNumber)});
    }
    void onOpponentFetch(int position, int deck) override {
        shown("onOpponentFetch", {text(position), text(deck)});
    }
    void doDiscard(int cardNumber, bool timedOut, int nextSeat) override {
        shown("doDiscard", {text(cardNumber), text(timedOut), text(nextSeat)});
    }
    void onOpponentDiscard(int position, int cardNumber, int nextSeat) override {
        shown("onOpponentDiscard", {text(position), text(cardNumber), text(nextSeat)});
    }
    void doSpread(int box) override { shown("doSpread", {text(box)}); }
    void doHit(int box, const std::string& cards) override { shown("doHit", {text(box), cards}); }
    void onOpponentSpread(int box, const CardList& cards, int position) override {
        shown("onOpponentSpread", {text(box), formatCardList(cards), text(position)});
    }
    void onOpponentHit(int box, const CardList& cards, int position) override {
        shown("onOpponentHit", {text(box), formatCardList(cards), text(position)});
    }
    void startKnockProcess(bool drawn, int position) override {
        shown("startKnockProcess", {text(drawn), text(position)});
    }
    void restartWithCounter(int seconds) override { shown("restartWithCounter", {text(seconds)}); }
    void onOpponentLeft(int position, const std::string& name) override {
        shown("onOpponentLeft", {text(position), name});
    }
    void showChatFromOpp(const std::string& code, int position) override {
        note("showChatFromOpp", {code, text(position)});
    }
    void showAlertMessage(const std::string& message) override { note("showAlertMessage", {message}); }

private:
    explicit RecordingTableScene(DisplayLog& log) : log_(log) {}

    static std::string text(int value) { return std::to_string(value); }
    static std::string text(bool value) { return value ? "true" : "false"; }
    // Each opponent as name@table position.
    static std::string seats(const std::vector<oppProfiles>& opponents) {
        std::string list;
        for (const auto& opponent : opponents)
            list += (list.empty() ? "" : " ") + opponent.name + "@" + text(opponent.tablePosition);
        return "[" + list + "]";
    }

    void note(const std::string& name, std::initializer_list<std::string> arguments) {
        std::string call = name + "(";
        bool first = true;
        for (const auto& argument : arguments) {
            call += (first ? "" : ",") + argument;
            first = false;
        }
        call += ")";
        log_.calls.push_back(call);
        if (log_.onCall)
            log_.onCall(call);
    }

    // A call that ends a message once its animation is over.
    void shown(const std::string& name, std::initializer_list<std::string> arguments) {
        if (log_.showing)
            ++log_.overlaps;
        log_.showing = true;
        note(name, arguments);
        auto complete = [this] {
            log_.showing = false;
            if (controller_)
                controller_->onPacketProcessComplete();
        };
        if (log_.completionDelay <= 0)
            complete();
        else
            afterDelay(complete);
    }

    void afterDelay(std::function<void()> then) {
        runAction(engine::Sequence::create(engine::DelayTime::create(log_.completionDelay),
                                           engine::CallFunc::create(std::move(then))));
    }

    DisplayLog& log_;
    GameControllerInterface* controller_ = nullptr;
};
