/*
 * Runs a whole game from one command line: options become a PlayOptions and a BootRun, an
 * in-process server is started unless another is named, the shell is installed and the application
 * launched. A window or terminal run then hands control to its own loop, while a headless run
 * stays here and alternates HeadlessPlay's frame() and act() until the player is back in the
 * lobby. The order of the set-up matters: the server's ports must be known before the settings are
 * applied, and the shell must be in place before launch.
 */
#include "Command.h"
#include "FrameClock.h"
#include "HeadlessPlay.h"
#include "LocalServer.h"
#include "PlayModes.h"
#include "PlayTable.h"
#include "PlayTranscript.h"
#include "app/BootMonitor.h"
#include "app/BootRun.h"
#include "app/GameApplication.h"
#include "platform/engine/Director.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/render/Renderer.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/DesktopWindow.h"
#include "platform/shell/MainActivity.h"
#include "platform/shell/NetworkChangeReceiver.h"
#include "platform/shell/SocketClient.h"
#include "player/PlayerDataManager.h"
#include "refserver/RefServer.h"
#include "scenes/lobby/BetTable.h"
#include "scenes/lobby/LobbyScene.h"
#include "scenes/table/GameScene.h"
#include "services/LPHelper.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

int runPlay(kestrel::Arguments arguments);

constexpr std::string_view TRANSCRIPT_HELP = R"(
Starts a reference server with bots on free loopback ports unless --server names one, launches the
library, goes through the loading scene and the lobby (taps "PlayNow" and the bet of the stake,
default the lowest), plays N hands (default 3) with the rematch between them, leaves to the lobby
and exits 0. Every move is a tap on the table scene. Headless runs keep the library's own clock as
fast as the messages allow (the in-process server's timers run on it too); --realtime paces frames
at 60 a second. --snapshots DIR writes the screen as a PNG after every move. Exit 1 when the server
cannot be reached or the run does not end within --timeout seconds (default 120), 2 on a bad option.

--human: you play at the terminal, in real time. The table is printed after every change and
commands are read from standard input (type "help" for them); each is made of taps on the scene.
--window: the whole game in a desktop window of --size pixels (default 1334x750, the window's
shape picks the layout), played with the mouse (a click is a touch) and Escape (the back key),
in real time until the window is closed.

Transcript, a line per event; with --json each line is a JSON object with "event" and these fields:
  deal     dealer, hand1 hand2 [hand3] (cards of each table position), open, stock (count)
  turn     seat                           whose turn starts
  draw     seat, deck ("stock"|"open"), card (empty for an opponent's card from the stock)[, timedOut]
  discard  seat, card
  spread   seat, box, cards
  hit      seat, box, cards
  knock    seat, hand (number)           the hand ended by an emptied hand
  drawn    seat, hand                    the hand ended drawn
  result   winner (table position, "tie" or "all"), playerWon, deadwood ("1:N 2:N"), net (the
           balance's change over the hand, stake and pot), balance, level
  rematch  seconds
  end      text                          the hands played, the balance and the server's
Seats are table positions: 1 the player, 2 and 3 the next seats. Cards read rank then suit:
A 2-10 J Q K, S H D C ("7H", "10S", "QC"). A progress line per hand goes to standard error.)";

const kestrel::Command playCommand{
    "play",
    "[--server HOST:PORT --http URL] [--hands N] [--stake S] [--seed S] [--settings DIR] [--json]\n"
    "       [--snapshots DIR] [--realtime] [--timeout SECONDS] [--human | --window [--size WxH]]",
    "play hands at a table headless, with taps on the table scene, against a reference server",
    &runPlay,
    TRANSCRIPT_HELP,
};

struct PlayOptions {
    int hands = 3;
    std::optional<int> stake;
    // Drawn anew for each run, so hands differ from run to run unless --seed fixes the dealer.
    std::uint32_t seed = std::random_device{}();
    bool json = false;
    bool realtime = false;
    std::string snapshots;
    std::chrono::seconds timeout{120};
    // Turned off by --server, and with it go the shared clock and the comparison of balances at
    // the end.
    bool ownServer = true;
    bool human = false;
    bool window = false;
    int width = 1334;
    int height = 750;
    // Option and value in pairs, kept as views into the command's arguments and read by
    // BootRun::fromArguments.
    std::vector<std::string_view> bootArguments;
};

// The number must fill the whole text: "12" gives 12, while "12x", " 12", "+12" and an empty text
// give nullopt, as does a value too large for the type.
template <typename Number> std::optional<Number> parse(std::string_view text) {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Nullopt stands for any unknown option, missing value or number out of range; the caller answers
// it with the usage text. A repeated option simply overwrites the earlier value.
std::optional<PlayOptions> parseOptions(kestrel::Arguments arguments) {
    PlayOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view option = arguments[i];
        // Steps i onto the value, so the loop does not read it again as an option. The next word
        // is taken whatever it looks like: after `--snapshots`, a following `--json` is the
        // folder's name.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++i];
        };
        if (option == "--json") {
            options.json = true;
        } else if (option == "--realtime") {
            options.realtime = true;
        } else if (option == "--human") {
            options.human = true;
        } else if (option == "--window") {
            options.window = true;
        } else if (option == "--size") {
            auto text = value();
            // A missing value and a text without an x end in the same refusal. "1334x750" splits
            // at index 4 into 1334 and 750.
            const auto x = text ? text->find('x') : std::string_view::npos;
            if (x == std::string_view::npos)
                return std::nullopt;
            auto width = parse<int>(text->substr(0, x)), height = parse<int>(text->substr(x + 1));
            if (!width || !height || *width < 320 || *height < 200 || *width > 8192 || *height > 8192)
                return std::nullopt;
            options.width = *width;
            options.height = *height;
        } else if (option == "--hands" || option == "--stake" || option == "--seed" ||
                   option == "--timeout") {
            auto text = value();
            auto number = text ? parse<long long>(*text) : std::nullopt;
            // Only the seed may be 0. The upper limit of a billion fits an int, so the casts below
            // lose nothing, and parsing as long long lets larger numbers be refused instead of
            // wrapped.
            if (!number || *number < (option == "--seed" ? 0 : 1) || *number > 1'000'000'000)
                return std::nullopt;
            if (option == "--hands")
                options.hands = static_cast<int>(*number);
            else if (option == "--stake")
                options.stake = static_cast<int>(*number);
            else if (option == "--seed")
                options.seed = static_cast<std::uint32_t>(*number);
            else
                options.timeout = std::chrono::seconds(*number);
        } else if (option == "--snapshots") {
            auto folder = value();
            if (!folder)
                return std::nullopt;
            options.snapshots = std::string(*folder);
        } else if (option == "--server" || option == "--http" || option == "--settings") {
            auto text = value();
            if (!text)
                return std::nullopt;
            if (option == "--server")
                options.ownServer = false;
            // Passed on unread: what these values may be is decided by BootRun, which reports the
            // one it rejects.
            options.bootArguments.push_back(option);
            options.bootArguments.push_back(*text);
        } else {
            return std::nullopt;
        }
    }
    // Both modes take over the main loop, so only one can be chosen.
    if (options.human && options.window)
        return std::nullopt;
    return options;
}

// The position of the stake among the lobby's bets, which is what PlayTable taps by. No stake
// means the first bet, and -1 means that no bet has this amount.
int betIndexOf(std::optional<int> stake) {
    BetTable bets;
    bets.setAmounts(LPHelper().buyInValuesFromLP());
    if (!stake)
        return 0;
    for (int i = 0; i < BetTable::BET_COUNT; ++i)
        if (bets.amounts()[i] == *stake)
            return i;
    return -1;
}

// A folder that lives as long as the object. If it cannot be made, path() stays empty and there is
// nothing to remove.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrel-play-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so the pattern must be a writable
        // string and holds the real path afterwards.
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TemporaryFolder() {
        // The overload with an error code is used so that a folder that cannot be removed does not
        // throw out of the destructor.
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void printLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Standard output is usually block buffered when it goes to a pipe; flushing each line lets a
    // reader follow the events as they happen.
    std::fflush(stdout);
}

// Returns the exit status. The locals are destroyed in reverse order on every return, so what
// others refer to, such as the server's clock and the transcript, is declared before its users.
int runPlay(kestrel::Arguments arguments) {
    auto options = parseOptions(arguments);
    if (!options)
        return kestrel::usageError(playCommand);
    std::string rejected;
    auto run = BootRun::fromArguments(options->bootArguments, rejected);
    if (!run) {
        std::fprintf(stderr, "kestrel play: cannot use '%s'\n", rejected.c_str());
        return kestrel::usageError(playCommand);
    }
    const int betIndex = betIndexOf(options->stake);
    // Only a named stake can give -1, so the stake holds a value when it is printed.
    if (betIndex < 0) {
        std::fprintf(stderr, "kestrel play: %d is not one of the lobby's bets\n", *options->stake);
        return kestrel::usageError(playCommand);
    }

    // Headless, the in-process server's timers run on the library's clock; people play in real time.
    const bool headless = !options->human && !options->window;
    // All three conditions are needed: a server elsewhere cannot be given this clock, and people
    // or --realtime need real seconds. `play --hands 5` shares the clock, `play --realtime` does
    // not.
    const bool sharedClock = options->ownServer && headless && !options->realtime;
    refserver::ManualClock serverClock;
    std::unique_ptr<refserver::RefServer> server;
    if (options->ownServer) {
        // The bots' options and the clock pointer follow the same flag, so the relaxed limits are
        // used only when the server runs on the manual clock. The seed goes to the dealer.
        server = std::make_unique<refserver::RefServer>(
            localServerOptions({.onLibraryClock = sharedClock, .leavesAfterAHand = headless}),
            sharedClock ? &serverClock : nullptr, std::make_unique<refserver::RandomDealer>(options->seed));
        if (!server->start()) {
            std::fprintf(stderr, "kestrel play: the reference server did not start\n");
            return 1;
        }
        // Read after start(), because the server listens on free ports that are not known earlier.
        run->settings.useLocalServer(server->socketPort(), server->httpPort());
    }
    TemporaryFolder scratch;
    // The scratch folder steps in only when neither setting names a place to write, so a run
    // without --settings begins without saved data and leaves none behind.
    if (run->settingsFolder.empty() && run->settings.writableFolder.empty())
        run->settingsFolder = scratch.path();
    run->resourceRoot = KESTREL_SOURCE_DIR;
    // Comes after the ports, the folder and the resource root are set, and before anything is
    // launched that reads them.
    run->applySettings();

    // Result lines come from HandResults, which HeadlessPlay owns, hence the different setting for
    // the other two modes.
    PlayTranscript transcript(
        options->json, headless ? PlayTranscript::Results::Written : PlayTranscript::Results::NotWritten,
        printLine);
    BootMonitor monitor([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    shell::DesktopShell shell;
    shell.install();
    shell::installMainActivity(shell);
    // The callback holds a reference to the transcript, which is declared above the shell and so
    // outlives it. Host and port are the final ones, local server included.
    shell::installSocketClient(shell, run->settings.socketHost,
                               static_cast<uint16_t>(run->settings.socketPort),
                               [&transcript](std::string_view line) { transcript.onServerLine(line); });
    shell::installNetworkChangeReceiver(shell);

    std::unique_ptr<shell::DesktopWindow> window;
    if (options->window) {
        window = std::make_unique<shell::DesktopWindow>("Kestrel Cards", options->width, options->height);
        if (!window->isOpen()) {
            std::fprintf(stderr, "kestrel play: %s\n", window->error().c_str());
            return 1;
        }
        // Attached before launch, so the application starts with the window in place.
        window->attach();
    }

    GameApplication application;
    if (!application.launch())
        return 1;
    // From here each interactive mode has its own loop and supplies the exit status; the rest of
    // the function is the headless run.
    if (window)
        return playInWindow(*window, transcript, monitor);
    if (options->human)
        return playAtTerminal(STDIN_FILENO, betIndex, transcript, monitor);
    auto* director = engine::Director::getInstance();
    auto* players = PlayerDataManager::getInstance();
    int snapshotCount = 0;
    // Taps are not in the transcript: a tap the screen was not ready for is simply made again, so
    // their count depends on timing, and the events they lead to are there.
    PlayTable player(betIndex, transcript, [&](const std::string&, const std::string&) {
        // Counted up before use, so the pictures are named move1.png, move2.png and so on. Without
        // a folder the count stays at 0.
        if (!options->snapshots.empty())
            render::writeSnapshot(director->getRunningScene(), director->getVisibleSize(),
                                  options->snapshots + "/move" + std::to_string(++snapshotCount) + ".png");
    });
    // With a shared clock each frame also has the server and its manual clock at hand; otherwise
    // the flag decides whether frames are paced in real time.
    FrameClock clock = sharedClock ? FrameClock(serverClock, *server) : FrameClock(options->realtime);
    HeadlessPlay play(clock, transcript, player);
    int progressShown = 0;
    bool leaving = false;
    // The hold lives for one pass and is released at its end, before the next frame lets the
    // worker go on.
    for (;;) {
        const auto hold = play.frame();
        // An empty outcome means there is no answer yet. This check and the timeout stand before
        // the test of the hold, so that a run whose messages never settle still ends.
        if (monitor.registrationOutcome() != "" && monitor.registrationOutcome() != "accepted") {
            std::fprintf(stderr, "kestrel play: registration %s\n", monitor.registrationOutcome().c_str());
            return 1;
        }
        // Measured in real seconds, since the library's own clock may run far ahead of them.
        if (clock.realSeconds() > static_cast<double>(options->timeout.count())) {
            std::fprintf(stderr, "kestrel play: no end within %lld s (%d of %d hands)\n",
                         static_cast<long long>(options->timeout.count()), transcript.handsEnded(),
                         options->hands);
            return 1;
        }
        // A message is being processed: the scene and the model are left alone and another frame
        // is run.
        if (!hold)
            continue;
        engine::Scene* running = director->getRunningScene();
        // The lobby is also where the run starts, so being there counts as the end only after the
        // player has sat at a table and was told to leave.
        if (player.seated() && PlayTable::lobbyOf(running) && leaving) {
            const int balance = players->getCurrentPlayerData()->getBalance();
            std::string end = "back in the lobby after " + std::to_string(play.handsReported()) +
                              " hands, balance " + std::to_string(balance);
            // With its own server the run can tell whether both sides agree on the chips.
            std::optional<int> held;
            // Stays empty with a server elsewhere or when the account is not found, and then no
            // comparison is made.
            if (server)
                if (auto account = server->accounts().findByGuid(players->getCurrentPlayerData()->getGuid()))
                    held = account->balance;
            if (held)
                end += ", server account " + std::to_string(*held);
            transcript.note("end", end);
            // The end line is written first, so the transcript is complete even when the two
            // balances differ and the run fails.
            if (held && *held != balance) {
                std::fprintf(stderr, "kestrel play: the server holds %d chips, the library %d\n", *held,
                             balance);
                return 1;
            }
            return 0;
        }
        if (player.seated() && PlayTable::lobbyOf(running)) {
            // Sent back before the hands were played: out of chips, or the seat was lost.
            std::fprintf(stderr, "kestrel play: back in the lobby after %d of %d hands, balance %d\n",
                         play.handsReported(), options->hands, players->getCurrentPlayerData()->getBalance());
            return 1;
        }
        // Acts once for each newly reported hand. With three hands, the third report sets leaving,
        // and the call below already makes the first tap towards the lobby in the same pass.
        if (play.handsReported() > progressShown) {
            progressShown = play.handsReported();
            const int balance = players->getCurrentPlayerData()->getBalance();
            std::fprintf(stderr, "hand %d of %d: balance %d\n", progressShown, options->hands, balance);
            leaving = progressShown >= options->hands;
        }
        // Still under this pass's hold, which act() needs to look at the table.
        play.act(leaving);
    }
}

const kestrel::CommandRegistration registration{playCommand};

} // namespace
