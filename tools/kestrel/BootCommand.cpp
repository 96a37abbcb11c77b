#include "Command.h"
#include "app/BootRun.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "platform/shell/NetworkChangeReceiver.h"
#include "platform/shell/SocketClient.h"

#include <cstdio>
#include <string>

namespace {

int runBoot(kestrel::Arguments arguments);

const kestrel::Command bootCommand{
    "boot",
    "[--settings DIR] [--server HOST:PORT] [--http URL]",
    "launch the library headless, run the loading scene to the lobby, print scenes and events",
    &runBoot,
};

void printLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int runBoot(kestrel::Arguments arguments) {
    std::string rejected;
    auto run = BootRun::fromArguments(arguments, rejected);
    if (!run) {
        std::fprintf(stderr, "kestrel boot: cannot use '%s'\n", rejected.c_str());
        return kestrel::usageError(bootCommand);
    }
    run->resourceRoot = KESTREL_SOURCE_DIR;
    run->applySettings();

    BootMonitor monitor(printLine);
    shell::DesktopShell shell;
    shell.install();
    shell::installMainActivity(shell);
    shell::installSocketClient(shell, run->settings.socketHost,
                               static_cast<uint16_t>(run->settings.socketPort));
    shell::installNetworkChangeReceiver(shell);
    if (!run->runToLobby(monitor)) {
        std::fprintf(
            stderr, "kestrel boot: the lobby did not appear within %lld s\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(run->timeout).count()));
        return 1;
    }
    return 0;
}

const kestrel::CommandRegistration registration{bootCommand};

} // namespace
