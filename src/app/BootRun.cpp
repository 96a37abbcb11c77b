/*
 * Carries a headless boot from command-line words to a reported lobby. fromArguments fills a
 * BootRun, applySettings puts its folders and deployment settings in force, and runToLobby drives
 * a GameApplication while it polls the monitor. applySettings has to come before runToLobby,
 * because the launch reads files from the resource folder and the load scene checks the animation
 * flag as it starts.
 */
#include "app/BootRun.h"

#include "app/GameApplication.h"
#include "app/LoadScene.h"
#include "platform/engine/FileUtils.h"
#include "scenes/lobby/LobbyScene.h"

#include <vector>

namespace {

// The registration outcome that opens the socket session, as the player hub reports it.
constexpr std::string_view REGISTRATION_ACCEPTED = "accepted";
// The lobby's own entrance ends with its ready check, well within this.
constexpr std::chrono::milliseconds LOBBY_READY_TIMEOUT{5000};

constexpr std::string_view SETTINGS_OPTION = "--settings";
constexpr std::string_view SKIP_ANIMATION_OPTION = "--skip-loader-animation";
constexpr std::string_view TIMINGS_OPTION = "--timings";

} // namespace

// The run's own options are taken out and the rest is kept in order for the deployment settings.
// Those are applied after the folder is loaded, so the command line wins wherever "--settings"
// stands: with "--http U --settings D", D is loaded first and "--http U" is then applied over it.
std::optional<BootRun> BootRun::fromArguments(std::span<const std::string_view> arguments,
                                              std::string& rejected) {
    BootRun run;
    std::vector<std::string_view> rest;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == SKIP_ANIMATION_OPTION) {
            run.skipLoaderAnimation = true;
            continue;
        }
        if (arguments[i] == TIMINGS_OPTION) {
            run.timings = true;
            continue;
        }
        if (arguments[i] != SETTINGS_OPTION) {
            rest.push_back(arguments[i]);
            continue;
        }
        // As the last word the option has no folder after it, so the option itself is given back
        // as rejected.
        if (i + 1 == arguments.size()) {
            rejected = std::string(arguments[i]);
            return std::nullopt;
        }
        // The increment steps over the folder, which would otherwise be read as an argument of its
        // own. If the option is repeated, the last folder counts.
        run.settingsFolder = std::string(arguments[++i]);
    }
    if (!run.settingsFolder.empty())
        run.settings = DeploymentSettings::loadFolder(run.settingsFolder);
    if (auto bad = run.settings.applyArguments(rest)) {
        rejected = *bad;
        return std::nullopt;
    }
    return run;
}

void BootRun::applySettings() const {
    auto* files = engine::FileUtils::getInstance();
    if (!resourceRoot.empty())
        files->setDefaultResourceRootPath(resourceRoot);
    // A writable folder named by the settings wins over the settings folder. With both empty the
    // engine keeps the path it has.
    const std::string& writable = settings.writableFolder.empty() ? settingsFolder : settings.writableFolder;
    if (!writable.empty())
        files->setWritablePath(writable);
    DeploymentSettings::install(settings);
    LoadScene::setAnimationsSkipped(skipLoaderAnimation);
}

// Makes up to three waits, each with its own limit: by default 30 s, 15 s and 5 s, so about 50 s
// at worst. Only the first decides the result; the other two affect just what is reported.
bool BootRun::runToLobby(const BootMonitor& monitor) const {
    GameApplication application;
    if (!application.runUntil([&] { return monitor.hasLobbyEntered(); }, timeout))
        return false;
    // Only an accepted registration opens the socket session.
    auto refused = [&] {
        return !monitor.registrationOutcome().empty() &&
               monitor.registrationOutcome() != REGISTRATION_ACCEPTED;
    };
    // A refusal ends this wait early. When the wait succeeds without a session event, the refusal
    // must have ended it, which is what the second branch relies on. Whole seconds are printed:
    // 15000 ms gives 15, and 1500 ms would give 1.
    if (!application.runUntil([&] { return !monitor.sessionEvent().empty() || refused(); }, sessionTimeout))
        monitor.report("session no answer within " + std::to_string(sessionTimeout.count() / 1000) + " s");
    else if (monitor.sessionEvent().empty())
        monitor.report("session not started: registration " + monitor.registrationOutcome());
    // What the lobby made of it, once its entrance has run the ready check.
    auto lobbyReady = [] {
        const auto* lobby = LobbyScene::getRunningLobby();
        return lobby && lobby->isLobbyReady();
    };
    // Running out of time here leaves out the banner line and nothing else.
    if (application.runUntil(lobbyReady, LOBBY_READY_TIMEOUT)) {
        const auto* lobby = LobbyScene::getRunningLobby();
        monitor.report("lobby banner " + std::string(LobbyScene::bannerName(lobby->getBanner())) +
                       ", PlayNow " + (lobby->isPlayEnabled() ? "enabled" : "disabled"));
    }
    return true;
}
