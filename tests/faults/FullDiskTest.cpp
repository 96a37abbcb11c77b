/*
 * Makes a save fail in a child process by lowering its file size limit to zero, while the parent,
 * whose own limit is untouched, inspects the files. The child reports y or n through one pipe and
 * then blocks on the other, so the parent looks at the folder between the failed save and the next
 * one.
 */
#include "StoreKillSweep.h"

#include <sys/resource.h>

namespace {

using faults::hub;

void waitForByte(int fd) {
    char byte = 0;
    if (read(fd, &byte, 1) != 1)
        _exit(4);
}

void sendByte(int fd, char byte) {
    if (write(fd, &byte, 1) != 1)
        _exit(4);
}

// A save with the file size limit lowered, as on a full disk: it fails with a diagnostic and keeps
// the values in memory, the file stays readable with the last good save, and the next save once
// the limit is lifted writes everything.
TEST(FullDisk, ASaveThatCannotBeWrittenFailsCleanlyAndTheNextOneSucceeds) {
    TempDir folder;
    ScriptedGameServer server;
    int resume[2];
    ASSERT_EQ(pipe(resume), 0);
    int fd = -1;
    const pid_t pid = faults::spawn(fd, [&](int report) {
        // By default this signal kills the process; ignored, it lets the write return an error
        // that the save can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        std::string said;
        faults::launch(folder.str(), server.baseAddress());
        hub().getCurrentPlayerData()->setBalance(1111);
        hub().savePlayerData();
        // Installed after the good save, so it collects only what follows.
        engine::setLogSink([&said](std::string_view line) { said += std::string(line) + "\n"; });
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // The hard limit stays as it was, which lets the soft one be raised again later.
        const rlimit lowered{0, limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
        hub().getCurrentPlayerData()->setBalance(2222);
        hub().getCurrentPlayerData()->setNickName(std::string(20000, 'n'));
        hub().savePlayerData();
        const bool logged = said.find("cannot write") != std::string::npos;
        const bool kept = faults::store().getIntegerForKey(faults::keys.P_BALANCE, 0) == 2222;
        // The limit applies to files, not pipes, so this report still gets through.
        sendByte(report, logged && kept ? 'y' : 'n');
        waitForByte(resume[0]);
        setrlimit(RLIMIT_FSIZE, &limit);
        said.clear();
        // No value is set again: the 2222 reaching the file must come from what memory kept.
        hub().savePlayerData();
        sendByte(report, said.empty() ? 'y' : 'n');
    });
    ASSERT_GT(pid, 0);
    char answer = 0;
    ASSERT_EQ(read(fd, &answer, 1), 1);
    EXPECT_EQ(answer, 'y') << "the failed save logged nothing or lost the values in memory";

    const auto duringFailure = faults::inspect(folder.str());
    EXPECT_TRUE(duringFailure.diagnostics.empty()) << duringFailure.diagnostics.front();
    EXPECT_EQ(duringFailure.held.balance, 1111) << "the last good save";

    sendByte(resume[1], 'g');
    ASSERT_EQ(read(fd, &answer, 1), 1);
    EXPECT_EQ(answer, 'y') << "the save after the limit was lifted failed";
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const auto afterwards = faults::inspect(folder.str());
    EXPECT_TRUE(afterwards.diagnostics.empty());
    EXPECT_EQ(afterwards.held.balance, 2222);
    EXPECT_EQ(faults::movedAside(folder.str()), 0u);
}

} // namespace
