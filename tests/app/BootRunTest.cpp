/*
 * Covers how command-line arguments become a BootRun with its settings, and how BootMonitor turns
 * scene changes and application events into text lines. The argument test is a table of accepted
 * and rejected command lines. The monitor tests share a fixture that collects the lines, and they
 * pump frames by hand so that scenes change at known moments.
 */
#include "app/BootRun.h"

#include "TempDir.h"
#include "core/AppEvents.h"
#include "app/GameApplication.h"
#include "core/ManagerConstants.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/testing/Pump.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

using Lines = std::vector<std::string>;

TEST(BootRunTest, ArgumentsChooseTheSettingsFolderAndTheServers) {
    TempDir folder;
    // The file sets the port alone, so the host and the base address must keep their defaults. The
    // temporary stream closes at the end of the statement, which puts the text on disk before it
    // is read.
    std::ofstream(folder.path() / DeploymentSettings::FILE_NAME) << R"({"socketPort": 9000})";
    // A named string, because the argument lists below hold string_views into it.
    const std::string dir = folder.path().string();

    // The member defaults are the expected built-in settings, so a row names only what it changes.
    // With the file the port is 9000; adding "--server h:1" gives host h and port 1, since the
    // command line wins.
    struct Case {
        const char* label;
        std::vector<std::string_view> arguments;
        std::optional<std::string> rejected;
        std::string folder = {};
        std::string host = "127.0.0.1";
        int port = 7341;
        std::string baseAddress = "http://127.0.0.1:7342/";
    };
    const Case cases[] = {
        {"defaults", {}, std::nullopt},
        {"server", {"--server", "10.0.0.2:7500"}, std::nullopt, {}, "10.0.0.2", 7500},
        {"http",
         {"--http", "http://example.test/"},
         std::nullopt,
         {},
         "127.0.0.1",
         7341,
         "http://example.test/"},
        {"settings folder", {"--settings", dir}, std::nullopt, dir, "127.0.0.1", 9000},
        {"command line over the file", {"--settings", dir, "--server", "h:1"}, std::nullopt, dir, "h", 1},
        {"settings without a folder", {"--settings"}, "--settings"},
        {"server without a port", {"--server", "h"}, "h"},
        {"unknown option", {"--colour", "red"}, "--colour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string rejected;
        auto run = BootRun::fromArguments(c.arguments, rejected);
        if (c.rejected) {
            EXPECT_FALSE(run);
            // What is reported is the part that couldn't be used: the value "h" when the port is
            // lacking, but the option itself when its value is lacking or it is unknown.
            EXPECT_EQ(rejected, *c.rejected);
            continue;
        }
        ASSERT_TRUE(run) << rejected;
        EXPECT_EQ(run->settingsFolder, c.folder);
        EXPECT_EQ(run->settings.socketHost, c.host);
        EXPECT_EQ(run->settings.socketPort, c.port);
        EXPECT_EQ(run->settings.baseAddress, c.baseAddress);
    }
}

struct BootMonitorTest : ::testing::Test {
    TempDir writable;
    engine::testing::Pump pump;
    Lines lines;

    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(writable.str());
        files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
    }

    void keep(const std::string& line) { lines.push_back(line); }
    // Drops the event lines, so a launch can be checked for its scenes whatever events it raises.
    Lines sceneLines() const {
        Lines scenes;
        for (const auto& line : lines)
            if (line.starts_with("scene "))
                scenes.push_back(line);
        return scenes;
    }
};

TEST_F(BootMonitorTest, ReportsTheScenesFromLaunchToTheLobby) {
    // Created before the launch, so that the first scene is reported as well.
    BootMonitor monitor([this](const std::string& line) { keep(line); });
    GameApplication application;
    application.applicationDidFinishLaunching();

    pump.advance(1.0);
    EXPECT_EQ(sceneLines(), Lines{"scene LoadScene"});
    EXPECT_FALSE(monitor.hasLobbyEntered());

    pump.advance(2.0);
    EXPECT_EQ(sceneLines(), (Lines{"scene LoadScene", "scene LobbyScene"}));
    EXPECT_TRUE(monitor.hasLobbyEntered());
}

TEST_F(BootMonitorTest, ReportsEachApplicationEventAsItHappensEvenAfterAScenesCleanUp) {
    const auto& names = ManagerConstants::_customListenerNames;
    BootMonitor monitor([this](const std::string& line) { keep(line); });
    auto* director = engine::Director::getInstance();
    director->runWithScene(engine::Scene::create());
    pump.frame();
    // Discards the line of the scene just started; the checks below expect events alone.
    lines.clear();

    AppEvents::dispatch(names.SOCKETAUTHENTICATED);
    // Raised on another thread, so it reaches the monitor only once the main thread drains its
    // queue. The join comes first, so the event is already waiting by then.
    std::thread([&] { AppEvents::dispatch(names.INTERNETNOTCONNECTED); }).join();
    pump.drain();
    EXPECT_EQ(lines, (Lines{"event SOCKETAUTHENTICATED", "event INTERNETNOTCONNECTED"}));
    // The later INTERNETNOTCONNECTED is reported as a line but doesn't replace the session event.
    EXPECT_EQ(monitor.sessionEvent(), names.SOCKETAUTHENTICATED);

    // A scene that leaves drops every listener of the events it heard, the monitor's with them.
    director->getEventDispatcher()->removeCustomEventListeners(names.RESTOREAVAILABLE);
    // Once the next scene is up, the monitor has to hear the event again although its listener was
    // removed.
    auto next = engine::Scene::create();
    next->setName("Next");
    director->replaceScene(next);
    pump.frame();
    EXPECT_EQ(lines.back(), "scene Next");
    lines.clear();
    AppEvents::dispatch(names.RESTOREAVAILABLE);
    EXPECT_EQ(lines, Lines{"event RESTOREAVAILABLE"});
    EXPECT_EQ(monitor.sessionEvent(), names.RESTOREAVAILABLE);
}

} // namespace
