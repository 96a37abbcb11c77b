#include "app/BootRun.h"

#include "app/GameApplication.h"
#include "platform/engine/FileUtils.h"

#include <vector>

namespace {

constexpr std::string_view SETTINGS_OPTION = "--settings";

} // namespace

std::optional<BootRun> BootRun::fromArguments(std::span<const std::string_view> arguments,
                                              std::string& rejected) {
    BootRun run;
    std::vector<std::string_view> rest;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != SETTINGS_OPTION) {
            rest.push_back(arguments[i]);
            continue;
        }
        if (i + 1 == arguments.size()) {
            rejected = std::string(arguments[i]);
            return std::nullopt;
        }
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
    const std::string& writable = settings.writableFolder.empty() ? settingsFolder : settings.writableFolder;
    if (!writable.empty())
        files->setWritablePath(writable);
    DeploymentSettings::install(settings);
}

bool BootRun::runToLobby(const BootMonitor& monitor) const {
    GameApplication application;
    return application.runUntil([&] { return monitor.hasLobbyEntered(); }, timeout);
}
