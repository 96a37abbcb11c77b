/*
 * Answers the table's parts in tests and keeps a trace of what they asked for. Requests go through
 * record() into one list in order of arrival, which a test compares as a whole or searches with
 * called(). Completions go to a separate counter. The getters answer with a constant 0 or with a
 * value the test has set, and no recorded call changes those answers.
 */
#pragma once

#include "online/GameControllerInterface.h"

#include <string>
#include <vector>

// A controller that records what the table's parts ask of it and counts the completions.
class RecordingController : public GameControllerInterface {
public:
    // Not owned, and null until a test sets it. getCurrentGameState() hands out this same pointer,
    // so the state has to outlive the parts that ask for it.
    GameState* table = nullptr;
    // Counted rather than recorded, so a test can compare calls exactly without listing
    // completions, and a message completed twice shows up as 2.
    int completions = 0;
    // A test sets this directly to choose what isNextRound() reports, since setNextRound() leaves
    // only an entry in calls.
    bool nextRound = false;
    // One entry per call, repeats included. Comparing it with a one-element list therefore proves
    // that the call was made once and that no other recorded call was.
    std::vector<std::string> calls;

    void record(std::string call) { calls.push_back(std::move(call)); }
    // Matches the whole entry, arguments included: after sendHitPacket(1, "3") the entry is
    // "sendHitPacket(1,3)", so called("sendHitPacket") returns false.
    bool called(const std::string& call) const {
        for (const auto& made : calls)
            if (made == call)
                return true;
        return false;
    }

    // The ID is dropped, so getPlayerID() still answers 0 afterwards.
    void setPlayerID(int) override { record("setPlayerID"); }
    int getPlayerID() const override { return 0; }
    void playResponseSuccess(engine::Scene*) override { record("playResponseSuccess"); }
    void onPacketProcessComplete() override { ++completions; }
    void onLobbySync(int) override { record("onLobbySync"); }
    void joinRoomPush(int, int, int) override { record("joinRoomPush"); }
    void gameSyncPreRestore(bool) override { record("gameSyncPreRestore"); }
    void gameSyncRoomDetails(int, int, int, int, bool) override { record("gameSyncRoomDetails"); }
    void onGameSync(int, int, int, int, int, int) override { record("onGameSync"); }
    void gameSyncRestoreGame(int, const std::vector<_playerCardStruct>&, std::string_view, std::string_view, const std::vector<std::string>&, bool, int) override { record("gameSyncRestoreGame"); }
    void onRestoreBannerDisplay() override { record("onRestoreBannerDisplay"); }
    void onTableJoin(int, int) override { record("onTableJoin"); }
    void onTableJoinPush(int) override { record("onTableJoinPush"); }
    void opponentProfileDetails(int, std::string, int, int, std::string) override { record("opponentProfileDetails"); }
    void showOpponentProfile() override { record("showOpponentProfile"); }
    void playerProfileFromGameSync(int, std::string, int, int, std::string) override { record("playerProfileFromGameSync"); }
    int getPlayerPositionIDX() const override { return 0; }
    void onDealCards(std::string_view, std::string_view, const std::vector<_playerCardStruct>&, int) override { record("onDealCards"); }
    void isDealCardReceived() override { record("isDealCardReceived"); }
    void onStartRoundReceived(int, int, int) override { record("onStartRoundReceived"); }
    void fetchRequestPacket(int) override { record("fetchRequestPacket"); }
    void onFetchResponse(int, int, bool, std::string_view) override { record("onFetchResponse"); }
    void onFetchPush(int, int, int, std::string_view) override { record("onFetchPush"); }
    void discardRequestPacket(int) override { record("discardRequestPacket"); }
    void onDiscardResponse(int, int, bool) override { record("onDiscardResponse"); }
    void onDiscardPush(int, int, int) override { record("onDiscardPush"); }
    // The flag becomes part of the entry, so a test can tell a knock after a draw from one
    // without.
    void sendKnockPacket(bool drawn) override { record(drawn ? "sendKnockPacket(true)" : "sendKnockPacket(false)"); }
    void onKnockResponse(bool) override { record("onKnockResponse"); }
    void onKnockPush(bool, int) override { record("onKnockPush"); }
    void doShowSync() override { record("doShowSync"); }
    void onTurnTimeout() override { record("onTurnTimeout"); }
    void onTimeoutPacketReceived() override { record("onTimeoutPacketReceived"); }
    void onLeaveRoom() override { record("onLeaveRoom"); }
    void onLeaveRoomResponse(int) override { record("onLeaveRoomResponse"); }
    void onLeaveButtonPress() override { record("onLeaveButtonPress"); }
    void onLeaveRoomPushPre(int) override { record("onLeaveRoomPushPre"); }
    void onLeaveRoomPush() override { record("onLeaveRoomPush"); }
    GameState* getCurrentGameState() override { return table; }
    void setLeaveRoomCallback(LeaveRoomCallback) override { record("setLeaveRoomCallback"); }
    void onChangeOpponentClick() override { record("onChangeOpponentClick"); }
    void restartGameCountdown(int) override { record("restartGameCountdown"); }
    bool isNextRound() const override { return nextRound; }
    void setNextRound(bool) override { record("setNextRound"); }
    void setNextRoundOppDetails() override { record("setNextRoundOppDetails"); }
    void sendChatMessage(const std::string& text) override { record("sendChatMessage(" + text + ")"); }
    void onChatPushRec(int, int, const std::string&) override { record("onChatPushRec"); }
    void showAlertMessage(const std::string&) override { record("showAlertMessage"); }
    void onReplacePlayerPushInGame(int) override { record("onReplacePlayerPushInGame"); }
    void onReplacePlayerPushOutGame(int) override { record("onReplacePlayerPushOutGame"); }
    // The box and the cards both go into the entry, with the cards in the text form of
    // formatCardList(). An expected entry should be built with the same function, so that the two
    // texts agree.
    void sendSpreadPacket(int box, const CardList& cards) override { record("sendSpreadPacket(" + std::to_string(box) + "," + formatCardList(cards) + ")"); }
    // The cards come as text already and are recorded unchanged. The string_view is turned into a
    // std::string first because operator+ does not join the two types.
    void sendHitPacket(int box, std::string_view cards) override { record("sendHitPacket(" + std::to_string(box) + "," + std::string(cards) + ")"); }
    void onSpreadResponse(int, std::string_view) override { record("onSpreadResponse"); }
    void onHitResponse(int, std::string_view) override { record("onHitResponse"); }
    void onSpreadPush(int, int, std::string_view) override { record("onSpreadPush"); }
    void onHitPush(int, int, std::string_view) override { record("onHitPush"); }
};
