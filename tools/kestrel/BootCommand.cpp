/*
 * Runs the game without a window from start to lobby and reports on standard output what happens.
 * runBoot takes out the snapshot option, lets BootRun read the rest, installs the shell with its
 * activity, socket client and network receiver, and only then runs the scenes. It returns 0 when
 * the lobby appears, 1 when it does not, and the usage error for bad arguments.
 */
#include "Command.h"
#include "app/BootRun.h"
#include "platform/engine/Director.h"
#include "platform/render/Renderer.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "platform/shell/NetworkChangeReceiver.h"
#include "platform/shell/SocketClient.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Declared ahead because the command holds its address, while its body needs the command for usage
// errors.
int runBoot(kestrel::Arguments arguments);

const kestrel::Command bootCommand{
    "boot",
    "[--settings DIR] [--server HOST:PORT] [--http URL] [--skip-loader-animation] [--timings] "
    "[--snapshot FILE.png]",
    "launch the library headless, run the loading scene to the lobby, print scenes and events; "
    "--snapshot draws the scene running at the end",
    &runBoot,
};

void printLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Flushed line by line, so progress shows at once even when the output goes to a pipe or file.
    std::fflush(stdout);
}

// Each line with the milliseconds since the run started in front.
BootMonitor::LineSink timedLines() {
    // The clock starts when the sink is made, so applying the settings and installing the shell
    // count towards the first times.
    const auto start = std::chrono::steady_clock::now();
    return [start](const std::string& line) {
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("%8.1f ms  %s\n", elapsed.count(), line.c_str());
        std::fflush(stdout);
    };
}

constexpr std::string_view SNAPSHOT_OPTION = "--snapshot";

// Draws the running scene as it stands, at the view's frame size.
void writeSnapshot(const std::string& path) {
    auto* director = engine::Director::getInstance();
    if (!director->getRunningScene() || !director->getOpenGLView()) {
        std::fprintf(stderr, "kestrel boot: no scene to draw into %s\n", path.c_str());
        return;
    }
    if (render::writeSnapshot(director->getRunningScene(), director->getOpenGLView()->getFrameSize(), path))
        printLine("snapshot " + path);
}

int runBoot(kestrel::Arguments arguments) {
    std::string snapshot;
    std::vector<std::string_view> rest;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // Taken out here, so BootRun never sees the option or its file. If it is given twice, the
        // last file wins; without a file after it, the usage is shown.
        if (arguments[i] != SNAPSHOT_OPTION) {
            rest.push_back(arguments[i]);
            continue;
        }
        if (i + 1 == arguments.size())
            return kestrel::usageError(bootCommand);
        snapshot = std::string(arguments[++i]);
    }
    std::string rejected;
    auto run = BootRun::fromArguments(rest, rejected);
    if (!run) {
        std::fprintf(stderr, "kestrel boot: cannot use '%s'\n", rejected.c_str());
        return kestrel::usageError(bootCommand);
    }
    BootMonitor monitor(run->timings ? timedLines() : BootMonitor::LineSink(printLine));
    run->resourceRoot = KESTREL_SOURCE_DIR;
    run->applySettings();

    shell::DesktopShell shell;
    shell.install();
    shell::installMainActivity(shell);
    shell::installSocketClient(shell, run->settings.socketHost,
                               static_cast<uint16_t>(run->settings.socketPort));
    shell::installNetworkChangeReceiver(shell);
    bool lobby = run->runToLobby(monitor);
    // Drawn before the result is examined, so a run that never reached the lobby still leaves a
    // picture of where it stopped.
    if (!snapshot.empty())
        writeSnapshot(snapshot);
    if (!lobby) {
        std::fprintf(
            stderr, "kestrel boot: the lobby did not appear within %lld s\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(run->timeout).count()));
        return 1;
    }
    return 0;
}

const kestrel::CommandRegistration registration{bootCommand};

} // namespace
