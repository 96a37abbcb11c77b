#pragma once

#include "app/BootMonitor.h"
#include "core/DeploymentSettings.h"

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A headless run of the game from launch to the lobby on the real-time loop (`kestrel boot`).
struct BootRun {
    DeploymentSettings settings;
    // Where the settings file is read and, unless the settings name another, the data written.
    std::string settingsFolder;
    // The folder holding "res".
    std::string resourceRoot;
    std::chrono::milliseconds timeout{30000};
    // How long the run waits after the lobby for the socket session to answer.
    std::chrono::milliseconds sessionTimeout{15000};
    // For measuring start-up: skip the loading scene's animations ("--skip-loader-animation") and
    // put the milliseconds since launch before each line ("--timings").
    bool skipLoaderAnimation = false;
    bool timings = false;

    // "--settings DIR", "--skip-loader-animation", "--timings" and the deployment settings' own options ("--server HOST:PORT",
    // "--http URL", ...). On a bad argument: nullopt, with the argument in `rejected`.
    static std::optional<BootRun> fromArguments(std::span<const std::string_view> arguments,
                                                std::string& rejected);

    // Puts the settings in force for this run: the deployment settings and the folders.
    void applySettings() const;
    // Launches the game and runs frames until `monitor` has seen the lobby enter or the time-out
    // has passed, then until the socket session has answered, which `monitor` reports, or a line
    // says why it did not. Answers whether the lobby entered.
    bool runToLobby(const BootMonitor& monitor) const;
};
