#pragma once

#include "online/GameControllerInterface.h"
#include "online/PacketReader.h"
#include "platform/engine/Scene.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <rapidjson/document.h>
#include <string>

// The dispatcher's coarse state of the table, read by the life cycle, the lobby and the
// advertising rule.
enum class TableFlowState { NoTable = -1, WaitingForSeat = 0, Playing = 1, RoundOver = 2 };

// The single entry point of table messages, for the whole run. The packet queue hands it one
// message at a time on its worker; it checks that the message belongs to the current room, keeps
// the table flow state and the room, and turns the message into calls on the table's controller.
// It creates the controller when a table starts or is restored and switches to a new table
// scene when a table starts, is restored or restarts.
//
// Every message handed to it ends in exactly one completion report to the queue: at once when
// it is dropped or needs no display, from the controller or the table scene otherwise. Messages
// that set up a scene (204, 208, 211 after a restart countdown, 236) are handled as a whole on
// the main thread. The entry points for the lobby, the life cycle and the socket session may be
// called from any thread.
class GamePacketHandler {
public:
    // Makes the table scene; the scene implements GameDisplay. Null when it cannot be made.
    using TableSceneFactory = std::function<engine::RefPtr<engine::Scene>()>;

    // Created on first use, installing itself as the packet queue's consumer.
    static GamePacketHandler* getInstance();
    GamePacketHandler(const GamePacketHandler&) = delete;
    GamePacketHandler& operator=(const GamePacketHandler&) = delete;

    void setGameController(std::shared_ptr<GameControllerInterface> newController);
    std::shared_ptr<GameControllerInterface> getGameController() const;
    TableFlowState getCurretGameState() const { return tableFlowState; }
    int getRoomId() const { return roomId; }
    // Set once at start-up, on the main thread.
    void setTableSceneFactory(TableSceneFactory factory);

    // Starts a table on the main thread, after the lobby has blocked the queue.
    void onPlay(int level, int stake);
    void sendLeaveRoomRequest();
    void onLeaveRoomRequestSent(bool leaving);
    void onChatPushReceived(int roomId, int seat, const std::string& text);
    void onAlertMessage(const std::string& text);

    void packetProcessComplete();
    void processPacket(const std::string& packet);

private:
    using Message = std::shared_ptr<const rapidjson::Document>;

    GamePacketHandler();

    // Whether a scene switch also drops the engine's cached data of the scene it replaces.
    enum class CachedData { Keep, Purge };

    std::shared_ptr<GameControllerInterface> newController();
    engine::RefPtr<engine::Scene> showNewTableScene(CachedData cachedData);
    // Gives the scene the controller; answers whether the scene took it.
    bool attach(engine::Scene* scene, const std::shared_ptr<GameControllerInterface>& tableController);
    int serverPlayerId() const;
    void sendLeaveRequest(int room);

    // Guards: each answers true when it has completed the message, which is then dropped.
    bool ignoredWhileLeaving();
    bool roomMismatch(const PacketReader& message);
    // The controller for a play message of the current room; none, and the message completed,
    // while leaving, for another room or without a table.
    std::shared_ptr<GameControllerInterface> admit(const PacketReader& message);

    void dispatch(Message message);
    void onMainThread(Message message, void (GamePacketHandler::*handler)(const PacketReader&));
    void onPlayResponse(const PacketReader& message);
    void onJoinRoom(const PacketReader& message);
    void onTableJoinPush(GameControllerInterface& table, const PacketReader& message);
    void onDealCards(const PacketReader& message);
    void onNextRoundDeal(const PacketReader& message);
    void onGameSync(const PacketReader& message);
    // The controller of a table the server restores, with its room details.
    std::shared_ptr<GameControllerInterface> restoredTable(const PacketReader& message);
    void restoreRunningHand(const PacketReader& message);
    void restoreSeatedTable(const PacketReader& message);
    void onGameSyncWithoutRestore(const PacketReader& message);
    void onTableReset(const PacketReader& message);
    void onLeaveRoomResponse(const PacketReader& message);
    void deductRestoredStakeOnce(int stake);

    mutable std::mutex controllerLock;
    std::shared_ptr<GameControllerInterface> controller;
    // The controller before the current one: the previous table scene and work already handed
    // to the main thread may still call it.
    std::shared_ptr<GameControllerInterface> previousController;
    std::atomic<bool> leaveRequested{false};
    std::atomic<bool> nextRoundPending{false};
    std::atomic<int> roomId{-1};
    const std::string mismatchEventName{"ROOM_NO_MISMATCH"};
    std::atomic<TableFlowState> tableFlowState{TableFlowState::NoTable};
    TableSceneFactory tableSceneFactory; // main thread only
};
