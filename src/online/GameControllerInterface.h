/*
 * Declares the abstract operations through which table messages, the player's actions and the
 * scene reach the controller of one table. The dispatcher in GamePacketHandler unpacks table
 * messages into plain numbers, flags and texts, so no signature here carries JSON. A restore comes
 * in a fixed order: gameSyncRoomDetails, then onGameSync, then the opponents' profiles, and last
 * gameSyncRestoreGame for a running hand or onTableJoin for a seated table. Texts passed as
 * string_view are borrowed for the call, so an implementation that keeps one must copy it.
 */
#pragma once

#include "cards/CardList.h"
#include "online/GameState.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

// The seam between the table scene and whatever drives the table. The packet dispatcher calls
// the inbound operations, one table message at a time on the packet worker; the table scene
// calls the requests, the queries, onRestoreBannerDisplay and onPacketProcessComplete on the
// main thread. The slot order is part of the interface.
class GameControllerInterface {
public:
    using LeaveRoomCallback = std::function<void(bool)>;

    // Lets an implementation be destroyed through a pointer to this interface.
    virtual ~GameControllerInterface() = default;

    // Has to be set before a restore walks the seat list, because getPlayerID is what tells the
    // own entry from the opponents'.
    virtual void setPlayerID(int playerId) = 0;
    virtual int getPlayerID() const = 0;
    // Keeps the scene when it is a table scene, otherwise none.
    virtual void playResponseSuccess(engine::Scene* scene) = 0;
    virtual void onPacketProcessComplete() = 0;
    virtual void onLobbySync(int value) = 0;
    virtual void joinRoomPush(int roomId, int bet, int prize) = 0;
    virtual void gameSyncPreRestore(bool preRestore) = 0;
    virtual void gameSyncRoomDetails(int roomId, int bet, int prize, int roundId, bool restore) = 0;
    virtual void onGameSync(int currentSeat, int dealerSeat, int defaultTurnTimer, int nextRoundStart,
                            int turnTimerMs, int shuffleCount) = 0;
    // ownSeat is -1 when no listed entry carries the player's id. hands covers the listed seats,
    // the own one included, and boxTexts has nine entries, with box 1 at index 0.
    virtual void gameSyncRestoreGame(int ownSeat, const std::vector<_playerCardStruct>& hands,
                                     std::string_view openDeck, std::string_view closedDeck,
                                     const std::vector<std::string>& boxTexts, bool fetched, int wait) = 0;
    virtual void onRestoreBannerDisplay() = 0;
    virtual void onTableJoin(int roomId, int seat) = 0;
    virtual void onTableJoinPush(int roomId) = 0;
    virtual void opponentProfileDetails(int seat, std::string name, int level, int playerId,
                                        std::string profilePic) = 0;
    virtual void showOpponentProfile() = 0;
    virtual void playerProfileFromGameSync(int seat, std::string name, int level, int playerId,
                                           std::string profilePic) = 0;
    virtual int getPlayerPositionIDX() const = 0;
    // Reached on two threads: straight from the dispatcher for a first hand, and on the main
    // thread for a next round.
    virtual void onDealCards(std::string_view openDeck, std::string_view closedDeck,
                             const std::vector<_playerCardStruct>& hands, int dealerSeat) = 0;
    virtual void isDealCardReceived() = 0;
    virtual void onStartRoundReceived(int seat, int timer, int roundId) = 0;
    virtual void fetchRequestPacket(int deckType) = 0;
    virtual void onFetchResponse(int cardNumber, int deckType, bool timedOut,
                                 std::string_view closedDeck) = 0;
    virtual void onFetchPush(int seat, int deckType, int cardNumber, std::string_view closedDeck) = 0;
    virtual void discardRequestPacket(int cardNumber) = 0;
    virtual void onDiscardResponse(int cardNumber, int nextSeat, bool timedOut) = 0;
    virtual void onDiscardPush(int seat, int nextSeat, int cardNumber) = 0;
    virtual void sendKnockPacket(bool drawn) = 0;
    virtual void onKnockResponse(bool drawn) = 0;
    virtual void onKnockPush(bool drawn, int seat) = 0;
    virtual void doShowSync() = 0;
    virtual void onTurnTimeout() = 0;
    virtual void onTimeoutPacketReceived() = 0;
    virtual void onLeaveRoom() = 0;
    // The dispatcher lets only messages with code 0 through, so the value it passes here is 0.
    virtual void onLeaveRoomResponse(int responseCode) = 0;
    virtual void onLeaveButtonPress() = 0;
    virtual void onLeaveRoomPushPre(int seat) = 0;
    virtual void onLeaveRoomPush() = 0;
    virtual GameState* getCurrentGameState() = 0;
    // The flag reaches the dispatcher's leaveRequested: true makes it drop table messages until a
    // play response or a restore clears it.
    virtual void setLeaveRoomCallback(LeaveRoomCallback callback) = 0;
    virtual void onChangeOpponentClick() = 0;
    // Milliseconds here, whereas GameDisplay::restartWithCounter takes seconds, so 5000
    // corresponds to 5 there.
    virtual void restartGameCountdown(int milliseconds) = 0;
    virtual bool isNextRound() const = 0;
    virtual void setNextRound(bool nextRound) = 0;
    virtual void setNextRoundOppDetails() = 0;
    virtual void sendChatMessage(const std::string& text) = 0;
    virtual void onChatPushRec(int roomId, int seat, const std::string& text) = 0;
    virtual void showAlertMessage(const std::string& text) = 0;
    virtual void onReplacePlayerPushInGame(int seat) = 0;
    virtual void onReplacePlayerPushOutGame(int seat) = 0;
    virtual void sendSpreadPacket(int box, const CardList& cards) = 0;
    virtual void sendHitPacket(int box, std::string_view cards) = 0;
    virtual void onSpreadResponse(int box, std::string_view cards) = 0;
    virtual void onHitResponse(int box, std::string_view cards) = 0;
    virtual void onSpreadPush(int seat, int box, std::string_view cards) = 0;
    virtual void onHitPush(int seat, int box, std::string_view cards) = 0;
};
