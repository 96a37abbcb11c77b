/*
 * Takes queued table messages, decides whether they still concern the player's table and turns
 * them into calls on the current controller; it also starts play, sends leave requests and puts
 * table scenes on screen. Control runs from processPacket to dispatch, which either calls the
 * controller directly or posts the work to the main thread when scenes are involved. Both paths
 * share the controller, the room id, the leave flag, the next-round flag and the flow state. The
 * queue waits for a completion after a message, so a path that drops one must call
 * packetProcessComplete, while an applied one is often completed later by the controller.
 */
#include "online/GamePacketHandler.h"

#include "core/AppEvents.h"
#include "core/GameConstants.h"
#include "core/ManagerConstants.h"
#include "net/NetQueueManager.h"
#include "net/SocketNetworkUtil.h"
#include "online/GameDisplay.h"
#include "online/GamePacket.h"
#include "online/MultiplayerGameController.h"
#include "online/PacketCodes.h"
#include "platform/engine/Director.h"
#include "platform/engine/InstantActions.h"
#include "platform/engine/IntervalActions.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/UserDefault.h"
#include "player/PlayerDataManager.h"
#include "services/LPHelper.h"

#include <algorithm>
#include <vector>

namespace {

const auto& keys = GameConstants::_gamePacketParamName;

// Matches the box numbers 1 to 9 that GamePacket::spreadBoxKey turns into keys.
constexpr int SPREAD_BOX_COUNT = 9;
constexpr float TABLE_RESET_DELAY = 1.0f;
constexpr float NEXT_ROUND_SEATS_DELAY = 0.6f;
constexpr float NEXT_ROUND_DEAL_DELAY = 1.8f;
const std::string TABLE_RESET_KEY = "tableReset";

PlayerDataManager& players() {
    return *PlayerDataManager::getInstance();
}

void log(const std::string& line) {
    LPHelper().printLog(line);
}

// Only an object whose "RESPONSE_CODE" is the integer 0 is a table message to apply.
bool isSuccessfulMessage(const rapidjson::Document& message) {
    // FindMember may only be used on an object, so this test has to come first.
    if (!message.IsObject())
        return false;
    const auto code =
        message.FindMember(rapidjson::StringRef(keys.RESPONSE_CODE.data(), keys.RESPONSE_CODE.size()));
    // The type is tested before the value is read. A missing code, the text "0" and the number 0.0
    // all fail here.
    return code != message.MemberEnd() && code->value.IsInt() && code->value.GetInt() == 0;
}

// Keeps the order of the list and copies each card text, because the hands of a next round are
// used after the message is gone.
std::vector<_playerCardStruct> readDealtHands(const PacketReader& message) {
    std::vector<_playerCardStruct> hands;
    for (const auto& entry : message.getArray(keys.POSITION_DETAIL_LIST))
        hands.push_back(
            {entry.getInt(keys.DEAL_POSITION_IDX), std::string(entry.getString(keys.DEAL_HAND_CARD_DETAIL))});
    return hands;
}

// The place in the result tells the box: box 4 is at index 3. Each box therefore gets an entry,
// and none may be skipped.
std::vector<std::string> readSpreadBoxes(const PacketReader& message) {
    const PacketReader boxes = message.getObject(keys.SPREADBOXES);
    std::vector<std::string> texts;
    for (int box = 1; box <= SPREAD_BOX_COUNT; ++box)
        texts.emplace_back(boxes.getString(GamePacket::spreadBoxKey(box)));
    return texts;
}

// Shared by both restores. The six arguments are all integers, so the compiler will not notice two
// that are swapped; keep them in the order onGameSync declares.
void syncPositions(GameControllerInterface& table, const PacketReader& message) {
    table.onGameSync(message.getInt(keys.CURRENT_POSITION_INDEX), message.getInt(keys.DEALER_POSITION_INDEX),
                     message.getInt(keys.DEFAULT_TURN_TIMER), message.getInt(keys.NEXT_ROUNDSTART_TIME),
                     message.getInt(keys.TURN_TIMER), message.getInt(keys.SHUFFLE_COUNT));
}

// Reads an entry of a sync's seat list. A join push nests its player under different keys, so
// onTableJoinPush does its own reading.
void addOpponent(GameControllerInterface& table, const PacketReader& entry) {
    table.opponentProfileDetails(entry.getInt(keys.SYNC_POSITION_IDX),
                                 std::string(entry.getString(keys.SYNC_PLAYER_NAME)),
                                 entry.getInt(keys.SYNC_PLAYER_LEVEL), entry.getInt(keys.SYNC_PLAYER_ID),
                                 std::string(entry.getString(keys.SYNC_PROFILE_PIC)));
}

} // namespace

// The first call constructs the handler and thereby registers the packet consumer. The language
// guarantees a single construction even when two threads make that first call together.
GamePacketHandler* GamePacketHandler::getInstance() {
    // Never destroyed: the packet worker may still be inside it when the program ends.
    static auto* instance = new GamePacketHandler();
    return instance;
}

// The consumer holds a bare this, which stays valid because the instance is not destroyed.
GamePacketHandler::GamePacketHandler() {
    players().getQueueManager()->setPacketConsumer(
        [this](const std::string& packet) { processPacket(packet); });
}

// Keeps the replaced controller alive for one more replacement, since attach gave its display only
// a raw pointer. With A current, setting B moves A to previousController, and setting C then lets
// go of A.
void GamePacketHandler::setGameController(std::shared_ptr<GameControllerInterface> newController) {
    std::lock_guard guard(controllerLock);
    previousController = std::move(controller);
    controller = std::move(newController);
}

// Hands out a shared pointer, so the caller's table stays alive even if another thread installs a
// new one in the middle of the call.
std::shared_ptr<GameControllerInterface> GamePacketHandler::getGameController() const {
    std::lock_guard guard(controllerLock);
    return controller;
}

// Without a factory showNewTableScene returns null and its callers take their no-scene paths.
void GamePacketHandler::setTableSceneFactory(TableSceneFactory factory) {
    tableSceneFactory = std::move(factory);
}

void GamePacketHandler::onPlay(int level, int stake) {
    // The new controller must be current before the request goes out, because the answer is
    // applied to whichever controller is current when it arrives.
    newController();
    players().getCurrentSocketNetworkUtil()->sendPacket(GamePacket::createPlayPacket(level, stake));
    showNewTableScene(CachedData::Purge);
    // The table scene reports ready once it has entered, which lets the answers through.
    players().getQueueManager()->appForeground();
}

// A room id of -1 means that there is no room to leave. The first call resets the id, so a second
// one sends nothing.
void GamePacketHandler::sendLeaveRoomRequest() {
    const int room = roomId;
    if (room == -1)
        return;
    // The request is built from the saved number before the next step forgets the room.
    sendLeaveRequest(room);
    onLeaveRoomRequestSent(true);
}

// Also reached through the callback that newController installs, when the controller itself
// reports a leave. The room is forgotten for either value; only true makes later messages of the
// table be ignored.
void GamePacketHandler::onLeaveRoomRequestSent(bool leaving) {
    roomId = -1;
    leaveRequested = leaving;
}

// Chat and alerts do not report completion, unlike the messages that come through dispatch, so
// dropping one is a plain return.
void GamePacketHandler::onChatPushReceived(int room, int seat, const std::string& text) {
    if (leaveRequested)
        return;
    if (auto table = getGameController())
        table->onChatPushRec(room, seat, text);
}

void GamePacketHandler::onAlertMessage(const std::string& text) {
    if (leaveRequested)
        return;
    if (auto table = getGameController())
        table->showAlertMessage(text);
}

void GamePacketHandler::packetProcessComplete() {
    players().getQueueManager()->onPacketProcessCompleted();
}

void GamePacketHandler::processPacket(const std::string& packet) {
    // A rapidjson document cannot be copied. Shared ownership lets a posted main-thread task keep
    // it after this function has returned.
    auto message = std::make_shared<rapidjson::Document>(GamePacket::parsePacket(packet));
    // The socket session queues only successful table messages; anything else is dropped here
    // without holding up the queue.
    if (!isSuccessfulMessage(*message)) {
        log("packet dispatcher: not a successful table message; dropped");
        packetProcessComplete();
        return;
    }
    dispatch(std::move(message));
}

std::shared_ptr<GameControllerInterface> GamePacketHandler::newController() {
    auto table = std::make_shared<MultiplayerGameController>();
    // Installed before the controller is published, so no thread can get hold of a table that
    // cannot yet report a leave.
    table->setLeaveRoomCallback(
        [](bool leaving) { GamePacketHandler::getInstance()->onLeaveRoomRequestSent(leaving); });
    setGameController(table);
    // A restart countdown belongs to the table it was announced at, not to the next one.
    nextRoundPending = false;
    return table;
}

// Returns null, with the running scene left as it was, when there is no factory or the factory
// makes nothing. Callers attach to the returned scene rather than asking the director for it.
engine::RefPtr<engine::Scene> GamePacketHandler::showNewTableScene(CachedData cachedData) {
    if (!tableSceneFactory)
        return nullptr;
    engine::RefPtr<engine::Scene> scene = tableSceneFactory();
    if (!scene)
        return nullptr;
    auto* director = engine::Director::getInstance();
    // Replacing needs a scene that is already running; the first scene of the program has to be
    // started instead.
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    if (cachedData == CachedData::Purge)
        director->purgeCachedData();
    return scene;
}

// The cast yields null for a null scene and for one that is not a GameDisplay, so both answer
// false. The display gets a raw pointer only; ownership stays with the shared pointers held here.
bool GamePacketHandler::attach(engine::Scene* scene,
                               const std::shared_ptr<GameControllerInterface>& tableController) {
    auto* view = dynamic_cast<GameDisplay*>(scene);
    return view && view->setController(tableController.get());
}

int GamePacketHandler::serverPlayerId() const {
    return players().getCurrentPlayerData()->getServerplayerId();
}

void GamePacketHandler::sendLeaveRequest(int room) {
    players().getCurrentSocketNetworkUtil()->sendPacket(GamePacket::createLeaveRoomPacket(room));
}

// Answering true means the message has already been completed, so the caller must only return. A
// second completion would count for a message that has not been applied yet.
bool GamePacketHandler::ignoredWhileLeaving() {
    if (!leaveRequested)
        return false;
    packetProcessComplete();
    return true;
}

// Follows the same contract as ignoredWhileLeaving. With room 12 current, a message for room 15 is
// tracked, completed and answered with true; one for room 12 passes untouched.
bool GamePacketHandler::roomMismatch(const PacketReader& message) {
    const int messageRoom = message.getInt(keys.ROOM_ID);
    const int currentRoom = roomId;
    if (messageRoom == currentRoom)
        return false;
    LPHelper().trackRoomIdMismatch(mismatchEventName, currentRoom, messageRoom);
    packetProcessComplete();
    return true;
}

// Runs on the thread that delivers the packet. Cases that build scenes pass the whole document on
// to the main thread; the others read their fields here.
void GamePacketHandler::dispatch(Message document) {
    const PacketReader message(*document);
    const int packetId = message.getInt(keys.PACKET_ID);
    switch (packetId) {
    case PacketId::PLAY_RESPONSE:
        // Play responses skip admit, because the room is not known yet and the leave flag is
        // cleared only in the handler. Once the document is moved, message must not be read again:
        // the task may already have run and freed it.
        onMainThread(std::move(document), &GamePacketHandler::onPlayResponse);
        return;
    case PacketId::JOIN_ROOM:
        // Not admitted by room either, since this message is the one that sets the room id.
        onJoinRoom(message);
        return;
    case PacketId::TABLE_JOIN:
        // When admit returns a table, nothing is completed in this case: the controller now owes
        // the completion. The cases below that only call the controller work the same way.
        if (auto table = admit(message))
            table->onTableJoin(message.getInt(keys.ROOM_ID), message.getInt(keys.POSITION_IDX));
        return;
    case PacketId::TABLE_JOIN_PUSH:
        if (auto table = admit(message))
            onTableJoinPush(*table, message);
        return;
    case PacketId::GAME_SYNC:
        // A restore brings its own room and ends a pending leave, so neither is checked here. Only
        // the path without restore compares rooms.
        onMainThread(std::move(document), &GamePacketHandler::onGameSync);
        return;
    case PacketId::DEAL_CARDS:
        // The second check runs only if the first let the message pass, so a dropped deal is
        // completed once.
        if (ignoredWhileLeaving() || roomMismatch(message))
            return;
        // A restart countdown since this controller was installed marks the deal as a further
        // hand, which needs a fresh scene. Otherwise the scene on screen is used.
        if (nextRoundPending)
            onMainThread(std::move(document), &GamePacketHandler::onNextRoundDeal);
        else
            onDealCards(message);
        return;
    case PacketId::START_ROUND:
        if (auto table = admit(message))
            table->onStartRoundReceived(message.getInt(keys.POSITION_IDX), message.getInt(keys.TURN_TIMER),
                                        message.getInt(keys.ROUND_ID));
        return;
    case PacketId::FETCH_RESPONSE:
        if (auto table = admit(message)) {
            log("Fetch Response Part1");
            table->onFetchResponse(message.getInt(keys.FETCHED_CARD), message.getInt(keys.DECK_TYPE),
                                   message.getBool(keys.TIMED_OUT),
                                   message.getString(keys.FETCH_CLOSED_DECK_CARDS));
        }
        return;
    case PacketId::FETCH_PUSH:
        if (auto table = admit(message)) {
            log("Fetch Push Part1");
            table->onFetchPush(message.getInt(keys.POSITION_IDX), message.getInt(keys.DECK_TYPE),
                               message.getInt(keys.FETCHED_CARD),
                               message.getString(keys.FETCH_CLOSED_DECK_CARDS));
        }
        return;
    case PacketId::DISCARD_RESPONSE:
        if (auto table = admit(message)) {
            log("Discard Response Part1");
            table->onDiscardResponse(message.getInt(keys.DISCARDED_CARD),
                                     message.getInt(keys.NEXT_POSITION_IDX), message.getBool(keys.TIMED_OUT));
        }
        return;
    case PacketId::DISCARD_PUSH:
        if (auto table = admit(message)) {
            log("Discard Push Part1");
            table->onDiscardPush(message.getInt(keys.POSITION_IDX), message.getInt(keys.NEXT_POSITION_IDX),
                                 message.getInt(keys.DISCARDED_CARD));
        }
        return;
    case PacketId::HIT_RESPONSE:
        if (auto table = admit(message))
            table->onHitResponse(message.getInt(keys.HIT_BOX), message.getString(keys.HIT_CARDS));
        return;
    case PacketId::HIT_PUSH:
        if (auto table = admit(message))
            table->onHitPush(message.getInt(keys.POSITION_IDX), message.getInt(keys.HIT_BOX),
                             message.getString(keys.HIT_CARDS));
        return;
    case PacketId::SPREAD_RESPONSE:
        if (auto table = admit(message))
            table->onSpreadResponse(message.getInt(keys.BOX), message.getString(keys.CARDS));
        return;
    case PacketId::SPREAD_PUSH:
        if (auto table = admit(message))
            table->onSpreadPush(message.getInt(keys.POSITION_IDX), message.getInt(keys.BOX),
                                message.getString(keys.CARDS));
        return;
    case PacketId::RESTART_COUNTDOWN:
        if (auto table = admit(message)) {
            // Set before the controller is told, so the deal that follows the countdown finds the
            // flag.
            nextRoundPending = true;
            table->restartGameCountdown(message.getInt(keys.START_COUNTER));
        }
        return;
    case PacketId::LEAVE_ROOM_PUSH:
        // Only the leave flag is checked; the push is not compared with the current room.
        if (!ignoredWhileLeaving())
            onMainThread(std::move(document), &GamePacketHandler::onTableReset);
        return;
    case PacketId::LEAVE_ROOM_RESPONSE:
        onLeaveRoomResponse(message);
        return;
    case PacketId::REPLACE_PLAYER_PUSH:
        if (auto table = admit(message))
            table->onReplacePlayerPushInGame(message.getInt(keys.POSITION_IDX));
        return;
    // The flow state changes before the display can look at it.
    case PacketId::KNOCK_RESPONSE:
        if (auto table = admit(message)) {
            tableFlowState = TableFlowState::RoundOver;
            table->onKnockResponse(message.getBool(keys.DRAWN));
        }
        return;
    case PacketId::KNOCK_PUSH:
        if (auto table = admit(message)) {
            tableFlowState = TableFlowState::RoundOver;
            table->onKnockPush(message.getBool(keys.DRAWN), message.getInt(keys.POSITION_IDX));
        }
        return;
    default:
        log("packet dispatcher: unknown message kind " + std::to_string(packetId) + "; dropped");
        // An unknown kind still has to be completed, or the messages behind it would wait.
        packetProcessComplete();
        return;
    }
}

// Null means the message is already completed, whichever of the three reasons stopped it: the
// player is leaving, the room differs or there is no controller.
std::shared_ptr<GameControllerInterface> GamePacketHandler::admit(const PacketReader& message) {
    // The leave check goes first because leaving resets the room id to -1; the other way round,
    // late messages would be tracked as room mismatches.
    if (ignoredWhileLeaving() || roomMismatch(message))
        return nullptr;
    auto table = getGameController();
    if (!table)
        packetProcessComplete();
    return table;
}

// One message feeds two controller calls, so the completion is given here, after the second. The
// seat stands in the message itself, the other profile fields in the nested player object.
void GamePacketHandler::onTableJoinPush(GameControllerInterface& table, const PacketReader& message) {
    table.onTableJoinPush(message.getInt(keys.ROOM_ID));
    const PacketReader details = message.getObject(keys.PLAYER_DETAILS);
    table.opponentProfileDetails(message.getInt(keys.POSITION_IDX),
                                 std::string(details.getString(keys.PLAYER_NAME)),
                                 details.getInt(keys.PLAYER_LEVEL), details.getInt(keys.PLAYER_ID),
                                 std::string(details.getString(keys.PROFILE_PIC)));
    tableFlowState = TableFlowState::Playing;
    packetProcessComplete();
}

void GamePacketHandler::onMainThread(Message message,
                                     void (GamePacketHandler::*handler)(const PacketReader&)) {
    // The task owns the document through its captured pointer and makes its reader only when it
    // runs. The message stays uncompleted until the handler or the controller completes it.
    engine::MainThreadQueue::getInstance().post(
        [this, message = std::move(message), handler] { (this->*handler)(PacketReader(*message)); });
}

void GamePacketHandler::onPlayResponse(const PacketReader&) {
    tableFlowState = TableFlowState::WaitingForSeat;
    // From here on table messages are admitted again after an earlier leave.
    leaveRequested = false;
    auto* scene = engine::Director::getInstance()->getRunningScene();
    // The running scene may be missing or not be a table. The controller is then left alone, but
    // the message is still completed below.
    if (auto table = getGameController(); table && attach(scene, table)) {
        table->playResponseSuccess(scene);
        table->setPlayerID(serverPlayerId());
    }
    // Marks the stake of this table as still owed; a later restore reads the flag in
    // deductRestoredStakeOnce.
    engine::UserDefault::getInstance()->setBoolForKey(GameConstants::_betDeductedKey, false);
    packetProcessComplete();
}

void GamePacketHandler::onJoinRoom(const PacketReader& message) {
    const int room = message.getInt(keys.ROOM_ID);
    // A placement that arrives after the player left is refused at once.
    if (leaveRequested) {
        sendLeaveRequest(room);
        packetProcessComplete();
        return;
    }
    // Stored even when there is no controller, so that later messages of this room are not taken
    // for a mismatch.
    roomId = room;
    auto table = getGameController();
    if (!table) {
        packetProcessComplete();
        return;
    }
    table->joinRoomPush(room, message.getInt(keys.BET), message.getInt(keys.PRIZE));
}

// The caller has already checked the leave flag and the room. The deck texts may be passed as
// views, because the message outlives this call.
void GamePacketHandler::onDealCards(const PacketReader& message) {
    auto table = getGameController();
    if (!table) {
        packetProcessComplete();
        return;
    }
    table->onDealCards(message.getString(keys.DEAL_OPEN_DECK_CARDS),
                       message.getString(keys.DEAL_CLOSED_DECK_CARDS), readDealtHands(message),
                       message.getInt(keys.DEALER_POSITION_IDX));
}

// A new hand at the same table after the result: a fresh table scene shows the seats, then deals.
void GamePacketHandler::onNextRoundDeal(const PacketReader& message) {
    auto table = getGameController();
    if (!table) {
        packetProcessComplete();
        return;
    }
    // Set before the new scene is made, so that the scene can learn through isNextRound what it is
    // to show.
    table->setNextRound(true);
    // Runs up to 2.4 seconds later, when the message may be gone, so it holds copies of the texts.
    // The captured table also keeps this controller alive if another replaces it meanwhile.
    auto deal = [table, open = std::string(message.getString(keys.DEAL_OPEN_DECK_CARDS)),
                 closed = std::string(message.getString(keys.DEAL_CLOSED_DECK_CARDS)),
                 hands = readDealtHands(message), dealer = message.getInt(keys.DEALER_POSITION_IDX)] {
        table->onDealCards(open, closed, hands, dealer);
    };
    // Used up by this deal; another next round needs another countdown.
    nextRoundPending = false;
    tableFlowState = TableFlowState::Playing;
    auto scene = showNewTableScene(CachedData::Purge);
    // With no scene to wait for, the cards are dealt at once, so the message still reaches the
    // controller.
    if (!scene) {
        deal();
        return;
    }
    if (attach(scene, table)) {
        table->playResponseSuccess(scene);
        table->setPlayerID(serverPlayerId());
    }
    scene->runAction(engine::Sequence::create(
        engine::DelayTime::create(NEXT_ROUND_SEATS_DELAY),
        engine::CallFunc::create([table] { table->setNextRoundOppDetails(); }),
        engine::DelayTime::create(NEXT_ROUND_DEAL_DELAY), engine::CallFunc::create(std::move(deal))));
}

// Without the restore flag the table on screen is kept. With it, the room state picks what is
// rebuilt, and any state other than the two handled is only completed.
void GamePacketHandler::onGameSync(const PacketReader& message) {
    if (!message.getBool(keys.RESTORE)) {
        onGameSyncWithoutRestore(message);
        return;
    }
    switch (message.getInt(keys.ROOM_STATE)) {
    case RoomState::HAND_RUNNING:
        restoreRunningHand(message);
        return;
    case RoomState::SEATED:
        restoreSeatedTable(message);
        return;
    default:
        packetProcessComplete();
        return;
    }
}

// The common start of both restores. A sync can arrive with no usable table in memory, so a new
// controller is installed and given the room before any seats.
std::shared_ptr<GameControllerInterface> GamePacketHandler::restoredTable(const PacketReader& message) {
    roomId = message.getInt(keys.ROOM_ID);
    // The player is back at this table: a leave request sent earlier no longer holds its messages.
    leaveRequested = false;
    auto table = newController();
    table->gameSyncRoomDetails(roomId, message.getInt(keys.BET), message.getInt(keys.PRIZE),
                               message.getInt(keys.ROUND_ID), true);
    return table;
}

// Fills the controller completely before a scene is attached to it, so that the display has the
// whole hand to lay out.
void GamePacketHandler::restoreRunningHand(const PacketReader& message) {
    auto table = restoredTable(message);
    // The loop below compares entries with getPlayerID, so the id must be in place first.
    table->setPlayerID(serverPlayerId());
    const std::vector<std::string> boxes = readSpreadBoxes(message);
    syncPositions(*table, message);

    // Stays -1 if no entry carries the player's id.
    int ownSeat = -1;
    bool fetched = false;
    int wait = 0;
    std::vector<_playerCardStruct> hands;
    // With player id 40 and entries of id 17 on seat 0 and id 40 on seat 1, ownSeat becomes 1, one
    // opponent is added and hands gets two entries. Fetch state and wait are taken from the own
    // entry only.
    for (const auto& entry : message.getArray(keys.POSITION_LIST)) {
        const int seat = entry.getInt(keys.SYNC_POSITION_IDX);
        if (entry.getInt(keys.SYNC_PLAYER_ID) == table->getPlayerID()) {
            ownSeat = seat;
            fetched = entry.getBool(keys.FETCH_COMPLETED);
            wait = entry.getInt(keys.WAIT);
        } else {
            addOpponent(*table, entry);
        }
        hands.push_back({seat, std::string(entry.getString(keys.HAND_CARD_DETAIL))});
    }
    table->gameSyncRestoreGame(ownSeat, hands, message.getString(keys.OPEN_DECK_CARDS),
                               message.getString(keys.CLOSED_DECK_CARDS), boxes, fetched, wait);
    tableFlowState = TableFlowState::Playing;
    deductRestoredStakeOnce(message.getInt(keys.BET));

    // The scene shows the restore and reports completion when it is done.
    auto scene = showNewTableScene(CachedData::Keep);
    // Without an attached display nobody would report the end of the restore, so it is completed
    // here.
    if (!scene || !attach(scene, table)) {
        packetProcessComplete();
        return;
    }
    table->playResponseSuccess(scene);
}

// Unlike a running hand, the scene is attached before the seats are filled in, and a failure to
// attach does not stop the rest. The seats are sorted by player id in the same way, with
// onTableJoin as the last step.
void GamePacketHandler::restoreSeatedTable(const PacketReader& message) {
    auto table = restoredTable(message);
    table->gameSyncPreRestore(true);
    if (auto scene = showNewTableScene(CachedData::Purge); scene && attach(scene, table))
        table->playResponseSuccess(scene);
    table->setPlayerID(serverPlayerId());
    syncPositions(*table, message);

    int ownSeat = -1;
    for (const auto& entry : message.getArray(keys.POSITION_LIST)) {
        if (entry.getInt(keys.SYNC_PLAYER_ID) == table->getPlayerID())
            ownSeat = entry.getInt(keys.SYNC_POSITION_IDX);
        else
            addOpponent(*table, entry);
    }
    tableFlowState = TableFlowState::Playing;
    table->onTableJoin(roomId, ownSeat);
}

void GamePacketHandler::onGameSyncWithoutRestore(const PacketReader& message) {
    const auto entries = message.getArray(keys.POSITION_LIST);
    // An empty seat list means there is no table to return to. Listeners are told before any room
    // is compared.
    if (entries.empty()) {
        AppEvents::dispatch(ManagerConstants::_customListenerNames.RESTOREUNAVAILABLE);
        packetProcessComplete();
        return;
    }
    // A filled list belongs to the table already in play, so it must carry the current room. It
    // adds opponents to the existing controller and leaves the scene alone.
    if (roomMismatch(message))
        return;
    if (auto table = getGameController())
        for (const auto& entry : entries)
            addOpponent(*table, entry);
    tableFlowState = TableFlowState::Playing;
    packetProcessComplete();
}

// The server resets the table to its waiting state: a fresh table scene waits for players.
void GamePacketHandler::onTableReset(const PacketReader&) {
    // The message is left uncompleted during the one-second wait; the completion comes from the
    // failure branch or from the controller.
    engine::Director::getInstance()->getScheduler()->scheduleOnce(
        [this](float) {
            auto scene = showNewTableScene(CachedData::Keep);
            // Fetched when the timer fires rather than when it is set, so a controller installed
            // during the wait is the one attached.
            auto table = getGameController();
            // Set before the checks, so the state is right even if no display can be attached.
            tableFlowState = TableFlowState::NoTable;
            if (!scene || !table || !attach(scene, table)) {
                packetProcessComplete();
                return;
            }
            table->playResponseSuccess(scene);
            table->setPlayerID(serverPlayerId());
            // Called last, once the controller has its scene and player id.
            table->onLeaveRoomPush();
        },
        this, TABLE_RESET_DELAY, TABLE_RESET_KEY);
}

void GamePacketHandler::onLeaveRoomResponse(const PacketReader& message) {
    if (roomMismatch(message))
        return;
    tableFlowState = TableFlowState::NoTable;
    roomId = -1;
    if (auto table = getGameController())
        table->onLeaveRoomResponse(message.getInt(keys.RESPONSE_CODE));
    packetProcessComplete();
}

// The play response stores false and this method stores true. With a stake of 500, the first
// restore changes the balance by -500, and a second restore of the same table finds true and
// returns.
void GamePacketHandler::deductRestoredStakeOnce(int stake) {
    auto* store = engine::UserDefault::getInstance();
    // Absent counts as deducted: only a table this client started can owe its stake.
    if (store->getBoolForKey(GameConstants::_betDeductedKey, true))
        return;
    // A stake below zero is no stake: it must neither credit chips nor overflow when negated.
    players().onBalanceUpdate(-std::max(stake, 0));
    // Without this the next restore would charge the stake again.
    store->setBoolForKey(GameConstants::_betDeductedKey, true);
}
