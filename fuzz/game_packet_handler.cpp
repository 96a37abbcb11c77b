// Table messages are outside input: feed any lines to the packet dispatcher of a dealt table,
// through the controller into a table scene that completes at once, and run the main thread's
// work and every delay after each line. Nothing may crash, whatever the server sends.
#include "../tests/online/GameDisplayRecorder.h"
#include "../tests/support/TempDir.h"
#include "online/GamePacketHandler.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/HttpClient.h"
#include "platform/engine/testing/Pump.h"
#include "player/PlayerDataManager.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// A table in room 12: the player on seat 2, Ann on seat 3, ten cards each.
constexpr std::string_view prologue[] = {
    R"({"PACKET_ID":204,"RESPONSE_CODE":0})",
    R"({"PACKET_ID":205,"RESPONSE_CODE":0,"ROOM_ID":12,"BET":500,"PRIZE":800})",
    R"({"PACKET_ID":206,"RESPONSE_CODE":0,"ROOM_ID":12,"POSITION_IDX":2})",
    R"({"PACKET_ID":207,"RESPONSE_CODE":0,"ROOM_ID":12,"POSITION_IDX":3,"PLAYER_DETAILS":{"PLAYER_NAME":"Ann"}})",
    R"({"PACKET_ID":211,"RESPONSE_CODE":0,"ROOM_ID":12,"DEALER_POSITION_IDX":3,"POSITION_DETAIL_LIST":[)"
    R"({"POSITION_IDX":2,"HAND_CARD_DETAIL":"1,2,3,4,5,6,7,8,9,10"},)"
    R"({"POSITION_IDX":3,"HAND_CARD_DETAIL":"40,41,42,43,44,45,46,47,48,49"}],)"
    R"("OPEN_DECK_CARDS":"20","CLOSED_DECK_CARDS":"21,22,23"})",
};

struct Table {
    Table() {
        engine::FileUtils::getInstance()->setWritablePath(folder.str());
        engine::HttpClient::getInstance()->setLoopbackOnly(true); // made-up URLs stay off the network
        engine::testing::Pump::setUpView({1334, 750});
        log.completionDelay = 0;
        PlayerDataManager::getInstance()->getCurrentGameData();
        GamePacketHandler::getInstance()->setTableSceneFactory([this] { return RecordingTableScene::create(log); });
    }

    void apply(std::string_view message) {
        GamePacketHandler::getInstance()->processPacket(std::string(message));
        // Long frames: the restart deal, the table reset and its back button wait up to 2.4 s.
        auto* director = engine::Director::getInstance();
        for (int frame = 0; frame < 4; ++frame)
            director->mainLoop(1.0f);
        log.calls.clear();
    }

    TempDir folder;
    DisplayLog log;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Table table;
    GamePacketHandler::getInstance()->onPlay(3, 500);
    for (auto message : prologue)
        table.apply(message);

    std::string_view lines(reinterpret_cast<const char*>(data), size);
    while (!lines.empty()) {
        const size_t end = lines.find('\n');
        table.apply(lines.substr(0, end));
        if (end == std::string_view::npos)
            break;
        lines.remove_prefix(end + 1);
    }
    return 0;
}
