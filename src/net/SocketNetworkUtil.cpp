/*
 * Sorts inbound text by result code and packet id: session messages are acted on here, table
 * messages go to the player's packet queue. Outbound, the send methods pass text, mostly built by
 * FrameworkPacket, to SocketNetworkBridge. connectSocket belongs before authClient, because it
 * registers the receiver that takes the server's answer.
 */
#include "net/SocketNetworkUtil.h"

#include "core/AppEvents.h"
#include "core/ManagerConstants.h"
#include "core/UtilConstants.h"
#include "net/NetQueueManager.h"
#include "net/SocketNetworkBridge.h"
#include "online/FrameworkPacket.h"
#include "online/GamePacketHandler.h"
#include "online/PacketCodes.h"
#include "online/PacketReader.h"
#include "platform/engine/MainThreadQueue.h"
#include "player/PlayerDataManager.h"
#include "services/LPHelper.h"

#include <optional>

namespace {

const auto& keys = UtilConstants::_frameworkPacketParamName;
const auto& events = ManagerConstants::_customListenerNames;
const auto& analytics = ManagerConstants::_lpEventNames;

PlayerDataManager& players() {
    return *PlayerDataManager::getInstance();
}

// The session may answer before the engine's event dispatcher is up; the event then waits for it.
void deliverEvent(std::string_view name) {
    AppEvents::dispatchWhenEnabled(name, AppEvents::SOCKET_SESSION_POLL);
}

// The message's result code; none when the message is not an object with an integer code.
std::optional<int> responseCode(const rapidjson::Document& message) {
    if (!message.IsObject())
        return std::nullopt;
    // The key is given with its length, as a string_view need not end in a null character;
    // StringRef points at the text without copying it.
    const auto member =
        message.FindMember(rapidjson::StringRef(keys.RESPONSE_CODE.data(), keys.RESPONSE_CODE.size()));
    if (member == message.MemberEnd() || !member->value.IsInt())
        return std::nullopt;
    return member->value.GetInt();
}

} // namespace

SocketNetworkUtil::~SocketNetworkUtil() {
    // The registered lambda captures `this`, so the bridge must not keep it beyond this object's
    // life. Zero means connectSocket has not run.
    if (registration != 0)
        SocketNetworkBridge::releaseReceiver(registration);
}

void SocketNetworkUtil::connectSocket(const std::string&) {
    // The dispatcher takes the table messages from the queue once it exists; make sure it does
    // before the first one can arrive.
    GamePacketHandler::getInstance();
    // A repeated call replaces the earlier callback and its number, so the destructor has just the
    // latest to release.
    registration =
        SocketNetworkBridge::connectSocket([this](const std::string& packet) { receivePacket(packet); });
}

void SocketNetworkUtil::authClient() {
    SocketNetworkBridge::connectSocketAndroid(
        FrameworkPacket::createAuthPacket(players().getCurrentPlayerData()->getGuid()));
}

void SocketNetworkUtil::sendPacket(const std::string& packet) {
    SocketNetworkBridge::writePacket(packet);
}

void SocketNetworkUtil::sendGameSync(bool inGame) {
    sendPacket(FrameworkPacket::createGameSyncRequest(inGame));
}

void SocketNetworkUtil::sendPausePacket() {
    sendPacket(FrameworkPacket::createPauseGamePacket());
}

bool SocketNetworkUtil::isSocketConnected() {
    return SocketNetworkBridge::isSocketConnected();
}

void SocketNetworkUtil::receivePacket(const std::string& packet) {
    const rapidjson::Document message = FrameworkPacket::parsePacket(packet);
    const auto code = responseCode(message);
    if (!code)
        return;
    const PacketReader reader(message);
    const int packetId = reader.getInt(keys.PACKET_ID);
    // A failed message goes no further, whatever its id: a table message with a non-zero code
    // never reaches the queue. Only a failed pause raises an event.
    if (*code != 0) {
        if (packetId == PacketId::PAUSE_RESPONSE)
            deliverEvent(events.PAUSE_GAME_FAIL);
        return;
    }
    // Ids above the limit are table messages. The original text is queued, not the parsed
    // document, since the queue's consumer takes a string.
    if (packetId > PacketId::LAST_SESSION_MESSAGE) {
        players().getQueueManager()->addPacketToQueue(packet);
        return;
    }
    // Session messages are handled at once on the calling thread, so a chat or alert does not wait
    // for the table message in processing. Ids without a case are ignored.
    switch (packetId) {
    case PacketId::AUTHENTICATED:
        onAuthenticated(reader.getBool(keys.RESTORE), reader.getInt(keys.PLAYER_ID));
        return;
    case PacketId::ONLINE_PLAYERS:
        players().setNumberOfOnlinePlayers(reader.getInt(keys.ONLINE_PLAYERS));
        return;
    case PacketId::CHAT_MESSAGE:
        GamePacketHandler::getInstance()->onChatPushReceived(reader.getInt(keys.ROOM_ID),
                                                             reader.getInt(keys.POSITION_IDX),
                                                             std::string(reader.getString(keys.CODE)));
        return;
    case PacketId::ALERT_MESSAGE:
        GamePacketHandler::getInstance()->onAlertMessage(std::string(reader.getString(keys.MESSAGE)));
        return;
    case PacketId::PAUSE_RESPONSE:
        onPauseAccepted();
        return;
    default:
        return;
    }
}

void SocketNetworkUtil::onAuthenticated(bool restore, int serverPlayerId) {
    // The player flags are set before the event is delivered, so a listener that reads them finds
    // the new state. A restore raises RESTOREAVAILABLE in place of SOCKETAUTHENTICATED, not both.
    players().setPlayerAuthentication(true);
    if (restore) {
        players().setRestoreAvailable(true);
        deliverEvent(events.RESTOREAVAILABLE);
    } else {
        deliverEvent(events.SOCKETAUTHENTICATED);
    }
    // The profile belongs to the main thread.
    engine::MainThreadQueue::getInstance().post([serverPlayerId] {
        // The id is captured by value because this runs after onAuthenticated may have returned;
        // `this` is not captured, so the task does not depend on this object.
        players().getCurrentPlayerData()->setServerPlayerId(serverPlayerId);
        players().savePlayerData();
    });
    const LPHelper lpHelper;
    lpHelper.trackEventOnce(std::string(analytics.FIRST_SOCKET_AUTH));
    lpHelper.trackEvent(std::string(analytics.SOCKET_AUTH_COMPLETE));
}

// The table is rebuilt from the game sync answer, not from what queued up while the app was away.
void SocketNetworkUtil::onPauseAccepted() {
    auto* queue = players().getQueueManager();
    // The order matters: clearing after the request could drop its answer, and lifting the hold
    // before clearing could let the worker hand out an outdated message.
    queue->clearQueue();
    sendGameSync(true);
    queue->appForeground();
}
