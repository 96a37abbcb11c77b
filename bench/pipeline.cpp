// The online pipeline from a line on the socket to the table scene's call: the desktop socket
// client's reading thread, the session, the packet queue's worker, the dispatcher and the
// controller, then the main thread, with a display that completes each message at once.

#include "../tests/net/ScriptedPeer.h"
#include "../tests/online/GameDisplayRecorder.h"
#include "../tests/support/TempDir.h"
#include "online/GamePacketHandler.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/testing/Pump.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "platform/shell/SocketClient.h"
#include "player/PlayerDataManager.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string line(int packetId, const std::string& members) {
    return R"({"PACKET_ID":)" + std::to_string(packetId) + R"(,"RESPONSE_CODE":0,)" + members + "}\n";
}

// Ann (seat 3) throws the nine of clubs and takes it back from the open deck: a cycle that leaves
// the table as it found it, so it can run for ever.
const std::string annDiscards =
    line(216, R"("ROOM_ID":12,"POSITION_IDX":3,"NEXT_POSITION_IDX":3,"DISCARDED_CARD":48)");
const std::string annTakesItBack =
    line(214, R"("ROOM_ID":12,"POSITION_IDX":3,"DECK_TYPE":1,"FETCHED_CARD":48,"CLOSED_DECK_CARDS":"")");

// The engine's main loop at 60 frames a second, as the game runs it.
class FrameLoop : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// One table in play for the whole run; the benchmark thread is the main thread.
class Pipeline {
public:
    Pipeline() {
        engine::FileUtils::getInstance()->setWritablePath(folder.str());
        engine::testing::Pump::setUpView({1334, 750});
        shell::installMainActivity(shell);
        shell::installSocketClient(shell, "127.0.0.1", peer.port());
        log.completionDelay = 0;
        log.onCall = [this](const std::string&) {
            shownAt = Clock::now();
            ++shown;
        };
        auto* handler = GamePacketHandler::getInstance();
        handler->setTableSceneFactory([this] { return RecordingTableScene::create(log); });

        auto& players = *PlayerDataManager::getInstance();
        players.getCurrentGameData();
        players.getCurrentPlayerData()->setGuid("bench");
        players.connectSocket("bench");
        if (!peer.accept() || peer.readLine().empty())
            std::abort();
        peer.send(line(101, R"("PLAYER_ID":41)"));
        players.getQueueManager()->stopProcessFromPlay();
        handler->onPlay(3, 500);
        peer.readLine();
        peer.send(line(204, R"("ROOM_ID":0)") + line(205, R"("ROOM_ID":12,"BET":500,"PRIZE":800)") +
                  line(206, R"("ROOM_ID":12,"POSITION_IDX":2)") +
                  line(207, R"("ROOM_ID":12,"POSITION_IDX":3,"PLAYER_DETAILS":{"PLAYER_NAME":"Ann"})") +
                  line(211, R"("ROOM_ID":12,"DEALER_POSITION_IDX":3,"POSITION_DETAIL_LIST":[)"
                            R"({"POSITION_IDX":2,"HAND_CARD_DETAIL":"1,2,3,4,5,6,7,8,9,10"},)"
                            R"({"POSITION_IDX":3,"HAND_CARD_DETAIL":"40,41,42,43,44,45,46,47,48,49"}],)"
                            R"("OPEN_DECK_CARDS":"20","CLOSED_DECK_CARDS":"21,22,23")"));
        showUntil(1);
    }

    // Runs the main loop until `count` more messages have been shown.
    void showUntil(long count) {
        const long target = shown + count;
        if (!loop.runUntil([&] { return shown >= target; }, std::chrono::seconds(30)))
            std::abort();
    }

    FrameLoop loop;
    TempDir folder;
    shell::DesktopShell shell;
    ScriptedPeer peer;
    DisplayLog log;
    long shown = 0;
    Clock::time_point shownAt;
};

Pipeline& pipeline() {
    static auto* instance = new Pipeline();
    return *instance;
}

void BM_MessagesPerSecond(benchmark::State& state) {
    auto& table = pipeline();
    const long burst = state.range(0);
    std::string lines;
    for (long i = 0; i < burst / 2; ++i)
        lines += annDiscards + annTakesItBack;
    for (auto _ : state) {
        table.peer.send(lines);
        table.showUntil(burst);
    }
    state.SetItemsProcessed(state.iterations() * burst);
}
BENCHMARK(BM_MessagesPerSecond)->Arg(1000)->Unit(benchmark::kMillisecond);

// One message at a time: from the line leaving the server to the table scene's call, with its
// percentiles beside the mean.
void BM_LineToDisplayLatency(benchmark::State& state) {
    auto& table = pipeline();
    bool discard = true;
    std::vector<double> samples;
    for (auto _ : state) {
        const auto sent = Clock::now();
        table.peer.send(discard ? annDiscards : annTakesItBack);
        table.showUntil(1);
        const double seconds = std::chrono::duration<double>(table.shownAt - sent).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
        discard = !discard;
    }
    std::sort(samples.begin(), samples.end());
    auto percentile = [&samples](double share) {
        return samples[std::min(samples.size() - 1, static_cast<std::size_t>(share * samples.size()))] * 1e6;
    };
    state.counters["p50_us"] = percentile(0.5);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["p999_us"] = percentile(0.999);
}
BENCHMARK(BM_LineToDisplayLatency)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
