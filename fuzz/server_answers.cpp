// Game-server answers through every handler of the player-data hub. The first byte picks the
// handler, the rest is the answer text. Requests the handlers start go to a closed local port.
#include "core/DeploymentSettings.h"
#include "online/MessageJson.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/HttpClient.h"
#include "platform/engine/MainThreadQueue.h"
#include "player/PlayerDataManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

PlayerDataManager& preparedHub() {
    static PlayerDataManager* hub = [] {
        char folder[] = "/tmp/kestrel-fuzz-answers-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        engine::FileUtils::getInstance()->setWritablePath(folder);
        // Answers name download URLs; made-up ones must stay off the network.
        engine::HttpClient::getInstance()->setLoopbackOnly(true);
        DeploymentSettings unreachable;
        unreachable.baseAddress = "http://127.0.0.1:1/";
        DeploymentSettings::install(unreachable);
        auto* players = PlayerDataManager::getInstance();
        players->initPlayer();
        return players;
    }();
    return *hub;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    auto& hub = preparedHub();
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    rapidjson::Document answer = parseMessage(text);
    switch (data[0] % 7) {
    case 0:
        hub.onRegistrationComplete(answer);
        break;
    case 1:
        hub.onFbConnectComplete(answer);
        break;
    case 2:
        hub.onUpdateProductsComplete(answer);
        break;
    case 3:
        hub.onConfirmPurchaseComplete(answer);
        break;
    case 4:
        hub.onGraphAnswer("me", text);
        break;
    case 5:
        hub.onGraphAnswer("me1", text);
        break;
    default:
        hub.getCurrentGameData()->setRestoreData(text);
        break;
    }
    engine::MainThreadQueue::getInstance().drain();
    return 0;
}
