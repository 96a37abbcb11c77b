// Whole hands a second: the library headless against the reference server and its bots in this
// process, the player tapping the table scene as `kestrel play` does, and the peak memory of both.
// The resident size is taken after the first and the last hand, so a leak shows as growth; run
// `bench_play --hands=1000` for the long run.

#include "../tests/support/TempDir.h"
#include "HeadlessPlay.h"
#include "LocalServer.h"
#include "app/BootRun.h"
#include "app/GameApplication.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "platform/shell/NetworkChangeReceiver.h"
#include "platform/shell/SocketClient.h"
#include "refserver/RefServer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

int handsToPlay = 30;

double residentMiB() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Chips for a thousand hands: the player takes the server's balance at registration.
refserver::ServerOptions benchServerOptions() {
    auto options = localServerOptions({.onLibraryClock = true});
    options.startingBalance = 1'000'000;
    return options;
}

// The library and the server, set up once: the library is made of singletons.
struct Game {
    Game() {
        if (!server.start())
            return;
        std::string rejected;
        auto run = BootRun::fromArguments({}, rejected);
        run->settings.useLocalServer(server.socketPort(), server.httpPort());
        run->settingsFolder = folder.str();
        run->resourceRoot = KESTREL_SOURCE_DIR;
        run->applySettings();
        shell.install();
        shell::installMainActivity(shell);
        shell::installSocketClient(shell, "127.0.0.1", static_cast<uint16_t>(server.socketPort()),
                                   [this](std::string_view line) { transcript.onServerLine(line); });
        shell::installNetworkChangeReceiver(shell);
        ready = application.launch();
    }

    // Frames until the next hand has ended and its end has been shown; false past `seconds`.
    bool playHand(double seconds) {
        const double until = clock.realSeconds() + seconds;
        while (clock.realSeconds() < until) {
            const auto hold = play.frame();
            if (!hold)
                continue;
            if (play.handsReported() > handsPlayed) {
                handsPlayed = play.handsReported();
                return true;
            }
            play.act(false);
        }
        return false;
    }

    TempDir folder;
    refserver::ManualClock serverClock;
    refserver::RefServer server{benchServerOptions(), &serverClock,
                                std::make_unique<refserver::RandomDealer>(7)};
    shell::DesktopShell shell;
    PlayTranscript transcript{false, PlayTranscript::Results::Written, [](const std::string&) {}};
    GameApplication application;
    PlayTable player{0, transcript, [](const std::string&, const std::string&) {}};
    // The server's timers read the library's clock: frames follow each other as fast as they run.
    FrameClock clock{serverClock, server};
    HeadlessPlay play{clock, transcript, player};
    int handsPlayed = 0;
    bool ready = false;
};

void BM_PlayHands(benchmark::State& state) {
    static Game game;
    if (!game.ready) {
        state.SkipWithError("the library or the server did not start");
        return;
    }
    double afterFirst = 0;
    int hands = 0;
    for (auto _ : state) {
        for (int hand = 0; hand < state.range(0); ++hand) {
            if (!game.playHand(120)) {
                state.SkipWithError("a hand did not end within two minutes");
                return;
            }
            if (++hands == 1)
                afterFirst = residentMiB();
        }
    }
    state.counters["hands/s"] = benchmark::Counter(hands, benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = peakMiB();
    state.counters["rss_first_MiB"] = afterFirst;
    state.counters["rss_last_MiB"] = residentMiB();
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--hands=", 8) == 0)
            handsToPlay = std::max(1, std::atoi(argv[i] + 8));
    benchmark::RegisterBenchmark("BM_PlayHands", BM_PlayHands)
        ->Arg(handsToPlay)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
