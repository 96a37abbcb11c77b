/*
 * Builds the outbound session messages by chaining fields on a MessageWriter and closing with
 * finish, and parses inbound text through parseMessage. Each outbound message names its kind under
 * the REQCODE key.
 */
#include "online/FrameworkPacket.h"

#include "core/UtilConstants.h"
#include "online/MessageJson.h"

namespace {

const FrameworkPacketParamNames& keys = UtilConstants::_frameworkPacketParamName;

} // namespace

std::string FrameworkPacket::createAuthPacket(std::string_view authKey) {
    return MessageWriter()
        .text(keys.AUTHKEY, authKey)
        .text(keys.REQCODE, keys.AUTH_REQCODE)
        .text(keys.V, UtilConstants::APP_VERSION)
        .text(keys.OS_PLATFORM, UtilConstants::PLATFORM_NAME)
        .finish();
}

std::string FrameworkPacket::createGameSyncRequest(bool inGame) {
    return MessageWriter().text(keys.REQCODE, keys.GAME_SYNC_REQCODE).flag(keys.IN_GAME, inGame).finish();
}

std::string FrameworkPacket::createPauseGamePacket() {
    return MessageWriter().text(keys.REQCODE, keys.PAUSE_REQCODE).finish();
}

// The result need not be an object: SocketNetworkUtil checks that before it looks up members.
rapidjson::Document FrameworkPacket::parsePacket(std::string_view text) {
    return parseMessage(text);
}
