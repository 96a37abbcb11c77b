#pragma once

#include "online/GameControllerInterface.h"
#include "platform/engine/Scene.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class GameDisplay;

// Drives an online table. Every inbound event first changes the table state on the calling
// thread (the packet worker), then hands one closure to the main thread, where the table scene
// shows it and reports completion when its animation ends. An event that would be shown finds
// no scene only when the table was joined outside a table scene; it is then complete at once,
// so the packet queue never waits for a display that does not exist.
//
// The requests run on the main thread, where the table scene calls them. Chat and alerts arrive
// on the socket's reading thread and are checked and shown on the main thread.
class MultiplayerGameController : public GameControllerInterface {
public:
    MultiplayerGameController() = default;

    void setPlayerID(int playerId) override { this->playerId = playerId; }
    int getPlayerID() const override { return playerId; }
    void playResponseSuccess(engine::Scene* scene) override;
    void onPacketProcessComplete() override;
    void onLobbySync(int) override {}
    void joinRoomPush(int roomId, int bet, int prize) override;
    void gameSyncPreRestore(bool preRestore) override;
    void gameSyncRoomDetails(int roomId, int bet, int prize, int roundId, bool restore) override;
    void onGameSync(int currentSeat, int dealerSeat, int defaultTurnTimer, int nextRoundStart,
                    int turnTimerMs, int shuffleCount) override;
    void gameSyncRestoreGame(int ownSeat, const std::vector<_playerCardStruct>& hands,
                             std::string_view openDeck, std::string_view closedDeck,
                             const std::vector<std::string>& boxTexts, bool fetched, int wait) override;
    void onRestoreBannerDisplay() override;
    void onTableJoin(int roomId, int seat) override;
    void onTableJoinPush(int) override {}
    void opponentProfileDetails(int seat, std::string name, int level, int playerId,
                                std::string profilePic) override;
    void showOpponentProfile() override { onPacketProcessComplete(); }
    void playerProfileFromGameSync(int, std::string, int, int, std::string) override {}
    int getPlayerPositionIDX() const override;
    void onDealCards(std::string_view openDeck, std::string_view closedDeck,
                     const std::vector<_playerCardStruct>& hands, int dealerSeat) override;
    void isDealCardReceived() override {}
    void onStartRoundReceived(int seat, int timer, int roundId) override;
    void fetchRequestPacket(int deckType) override;
    void onFetchResponse(int cardNumber, int deckType, bool timedOut, std::string_view closedDeck) override;
    void onFetchPush(int seat, int deckType, int cardNumber, std::string_view closedDeck) override;
    void discardRequestPacket(int cardNumber) override;
    void onDiscardResponse(int cardNumber, int nextSeat, bool timedOut) override;
    void onDiscardPush(int seat, int nextSeat, int cardNumber) override;
    void sendKnockPacket(bool drawn) override;
    void onKnockResponse(bool drawn) override;
    void onKnockPush(bool drawn, int seat) override;
    void doShowSync() override {}
    void onTurnTimeout() override {}
    void onTimeoutPacketReceived() override {}
    void onLeaveRoom() override;
    void onLeaveRoomResponse(int) override {}
    void onLeaveButtonPress() override;
    void onLeaveRoomPushPre(int seat) override;
    void onLeaveRoomPush() override;
    GameState* getCurrentGameState() override;
    void setLeaveRoomCallback(LeaveRoomCallback callback) override;
    void onChangeOpponentClick() override;
    void restartGameCountdown(int milliseconds) override;
    bool isNextRound() const override { return nextRound; }
    void setNextRound(bool value) override { nextRound = value; }
    void setNextRoundOppDetails() override;
    void sendChatMessage(const std::string& text) override;
    void onChatPushRec(int roomId, int seat, const std::string& text) override;
    void showAlertMessage(const std::string& text) override;
    void onReplacePlayerPushInGame(int seat) override;
    void onReplacePlayerPushOutGame(int seat) override;
    void sendSpreadPacket(int box, const CardList& cards) override;
    void sendHitPacket(int box, std::string_view cards) override;
    void onSpreadResponse(int box, std::string_view cards) override;
    void onHitResponse(int box, std::string_view cards) override;
    void onSpreadPush(int seat, int box, std::string_view cards) override;
    void onHitPush(int seat, int box, std::string_view cards) override;

private:
    // The table scene, kept alive for the work already handed to the main thread.
    struct Display {
        engine::RefPtr<engine::Scene> scene;
        GameDisplay* view = nullptr;
        explicit operator bool() const { return view != nullptr; }
    };
    using DisplayWork = std::function<void(const Display&)>;

    std::shared_ptr<GameState> table() const;
    void replaceTable(std::shared_ptr<GameState> table);
    Display display() const;
    // Shows an inbound message on the main thread; the display reports its completion.
    void show(DisplayWork work);
    // Main-thread work that completes no message; skipped without a display. Answers whether
    // the work was handed over.
    bool showIfDisplayed(DisplayWork work);
    // An inbound message that finds no table has nothing to change or show.
    std::shared_ptr<GameState> tableOrComplete();
    void leave();

    mutable std::mutex lock; // the table and the scene, which the reading thread also reads
    std::shared_ptr<GameState> gameState;
    Display scene;
    std::atomic<int> playerId{0};
    LeaveRoomCallback leaveCallback;
    std::atomic<bool> nextRound{false};
};
