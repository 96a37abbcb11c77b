/*
 * Checks the layers that deployment settings come from: built-in defaults, then settings.json in a
 * folder, then command-line arguments. A member that is absent or unusable in the file leaves the
 * default in place, while a bad argument is reported back to the caller.
 */
#include "core/DeploymentSettings.h"

#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(DeploymentSettingsTest, DefaultsPointAtTheLocalReferenceServer) {
    DeploymentSettings settings;
    EXPECT_EQ(settings.baseAddress, "http://127.0.0.1:7342/");
    EXPECT_EQ(settings.socketHost, "127.0.0.1");
    EXPECT_EQ(settings.socketPort, 7341);
    EXPECT_EQ(settings.version, "1.0.0");
    EXPECT_EQ(settings.receiptKey, "kestrel-sandbox-receipt-key");
}

TEST(DeploymentSettingsTest, TheSettingsFileOverridesWhatItNames) {
    TempDir folder;
    // The temporary stream closes at the end of this statement, so the file is complete before
    // loadFolder reads it.
    std::ofstream(folder.path() / "settings.json")
        << R"({"baseAddress":"http://127.0.0.2:80/","socketPort":9000,"version":7,"unknown":"x"})";
    auto settings = DeploymentSettings::loadFolder(folder.str());
    EXPECT_EQ(settings.baseAddress, "http://127.0.0.2:80/");
    EXPECT_EQ(settings.socketPort, 9000);
    EXPECT_EQ(settings.version, "1.0.0") << "a mistyped member keeps the default";
    EXPECT_EQ(settings.socketHost, "127.0.0.1");
}

TEST(DeploymentSettingsTest, MissingOrMalformedFilesGiveTheDefaults) {
    TempDir folder;
    EXPECT_EQ(DeploymentSettings::loadFolder(folder.str()).baseAddress, "http://127.0.0.1:7342/");
    std::ofstream(folder.path() / "settings.json") << "{ not json";
    EXPECT_EQ(DeploymentSettings::loadFolder(folder.str()).socketPort, 7341);
    // Well-formed JSON, but an array where an object is needed.
    EXPECT_FALSE(DeploymentSettings::fromJson("[]"));
    // A million nested arrays must be turned down, not exhaust the stack of a recursive parser.
    EXPECT_FALSE(DeploymentSettings::fromJson(std::string(1'000'000, '[') + std::string(1'000'000, ']')));
}

TEST(DeploymentSettingsTest, TheCommandLineOverridesLast) {
    DeploymentSettings settings;
    std::vector<std::string_view> arguments{"--http",         "http://127.0.0.1:9999/", "--server",
                                            "localhost:8000", "--supportMail",          "help@example.org"};
    // An empty result means that the arguments were accepted; otherwise it holds the text at
    // fault. The --server value is split at the colon, so localhost:8000 sets both host and port.
    EXPECT_EQ(settings.applyArguments(arguments), std::nullopt);
    EXPECT_EQ(settings.baseAddress, "http://127.0.0.1:9999/");
    EXPECT_EQ(settings.socketHost, "localhost");
    EXPECT_EQ(settings.socketPort, 8000);
    EXPECT_EQ(settings.supportMail, "help@example.org");
    EXPECT_TRUE(settings.set("baseAddress", "http://h:1"));
    EXPECT_EQ(settings.baseAddress, "http://h:1/") << "script paths are appended to it";

    struct Case {
        std::vector<std::string_view> arguments;
        // For --server this is the bad value, but for --socketPort it is the option's name. Port
        // 70000 is above 65535, the highest there is, and --http lacks its value.
        std::string rejected;
    };
    const Case bad[] = {
        {{"--server", "nohost"}, "nohost"},
        {{"--server", "h:70000"}, "h:70000"},
        {{"--socketPort", "x"}, "--socketPort"},
        {{"--bogus", "1"}, "--bogus"},
        {{"--http"}, "--http"},
        {{"plain"}, "plain"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.rejected);
        DeploymentSettings fresh;
        EXPECT_EQ(fresh.applyArguments(c.arguments), c.rejected);
    }
}

} // namespace
