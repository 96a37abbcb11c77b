/*
 * Runs the snapshot command as a separate process through the shell and judges it by its exit
 * code, the files it leaves and what it prints on standard error. Each test works in its own
 * temporary folder, which is also the command's current folder, so relative scene names and images
 * resolve there and vanish with it.
 */
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

// Runs the kestrel program in `folder` and answers its exit code.
int kestrel(const TempDir& folder, const std::string& arguments) {
    std::string command =
        "cd '" + folder.str() + "' && '" KESTREL_PROGRAM "' " + arguments + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    // A shell that ended by a signal gives -1, which matches none of the expected codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SnapshotCommand, ExitCodesTellUsageFromMissingFilesFromSuccess) {
    TempDir folder;
    // A scene in the current folder naming an image nobody made: drawn with a placeholder.
    std::ofstream(folder.path() / "Placeholder.csb")
        << R"({ "node": { "size": [100, 100], "children": [{ "type": "Sprite", "image": "Nowhere.png" }] } })";
    // The pairs sit on the edges of what is accepted: 16x16 passes while a width of 15 is refused,
    // and frame 30 of LeaveScene passes while 31 is refused. A refused argument gives 2, a missing
    // scene file 1.
    struct Case {
        const char* arguments;
        int exitCode;
    } cases[] = {
        {"snapshot", 2},
        {"snapshot LoaderScene/LoaderScene.csb --size 15x750", 2},
        {"snapshot LoaderScene/LoaderScene.csb --size 1334x8193", 2},
        {"snapshot LoaderScene/LoaderScene.csb --size wide", 2},
        {"snapshot LoaderScene/LoaderScene.csb --animation NoSuchAnimation", 2},
        {"snapshot LoaderScene/LoaderScene.csb --animation LeaveScene --frame 31", 2},
        {"snapshot Nowhere/Missing.csb", 1},
        {"snapshot LoaderScene/LoaderScene.csb --size 64x48 --animation LeaveScene --frame 30 --out a.png",
         0},
        {"snapshot Cards/Card.csb --size 16x16", 0},
        {"snapshot Placeholder.csb --size 64x64", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kestrel(folder, c.arguments), c.exitCode) << c.arguments;
    // The cases share one folder, so the images of the successful ones are still there after the
    // loop.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "a.png"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Card.png")) << "named after the scene file";
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Placeholder.png"));
}

TEST(SnapshotCommand, AMalformedSceneFileFailsWithTheReadersDiagnostic) {
    TempDir folder;
    std::ofstream(folder.path() / "Broken.csb") << "{ \"node\": [";
    // The order of the redirections matters: standard error goes to the pipe first, then standard
    // output alone is discarded. The exit code travels as text, because the shell's own status
    // would be that of echo.
    std::string command = "cd '" + folder.str() +
                          "' && '" KESTREL_PROGRAM "' snapshot Broken.csb 2>&1 >/dev/null; echo \"exit $?\"";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    pclose(pipe);
    EXPECT_NE(output.find("Broken.csb"), std::string::npos) << output;
    EXPECT_NE(output.find("exit 1"), std::string::npos) << output;
}

} // namespace
