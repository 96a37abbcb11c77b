/*
 * Tests the SQLite-backed settings store: what survives a reopen, a crash or a damaged file, and
 * how values read back as another type. A test writes through the single instance, flushes, then
 * destroys and reopens it, so that later reads come from the file and not from memory. The
 * writable path has to point at the test's own folder before the first getInstance(). A reference
 * to the store is dead once the instance is destroyed, so tests take a new one from reopen().
 */
#include "platform/engine/UserDefault.h"

#include "TempDir.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

using engine::UserDefault;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FileUtils::getInstance()->setWritablePath(folder.str()); }
    // The instance goes first, while the folder member still exists. The sink is reset because a
    // test may have installed one that refers to its local variables.
    void TearDown() override {
        UserDefault::destroyInstance();
        engine::setLogSink({});
    }

    std::filesystem::path storePath() const { return folder.path() / std::string(UserDefault::fileName); }

    // Lists what the store has set aside, by name prefix; a moved folder counts as well as a moved
    // file.
    std::vector<std::filesystem::path> asideFiles() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename().string().starts_with("UserDefault.sqlite.corrupt-"))
                found.push_back(entry.path());
        return found;
    }

    static UserDefault& reopen() {
        UserDefault::destroyInstance();
        return *UserDefault::getInstance();
    }

    TempDir folder;
};

TEST_F(UserDefaultTest, FlushedSettingsOfEveryTypeSurviveAReopen) {
    auto& store = *UserDefault::getInstance();
    store.setBoolForKey("SOUND_FLAG", false);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so the
    // negated literal would have a wider type.
    store.setIntegerForKey("P_BALANCE", -2147483647 - 1);
    store.setFloatForKey("LEVEL_SCORE", 40.25f);
    // 0.1 has no exact binary form, so the exact comparison after the reopen fails if the value
    // passes through a float or a shortened text.
    store.setDoubleForKey("RATIO", 0.1);
    // The length is given because a C string would stop at the embedded zero byte; the store must
    // keep the bytes after it too.
    store.setStringForKey("NICK_NAME", std::string("Gu\0est \xF0\x9F\x98\x80", 10));
    store.setStringForKey("EMPTY", "");
    ASSERT_TRUE(store.flush());

    auto& reopened = reopen();
    EXPECT_FALSE(reopened.getBoolForKey("SOUND_FLAG", true));
    EXPECT_EQ(reopened.getIntegerForKey("P_BALANCE", 0), -2147483647 - 1);
    EXPECT_EQ(reopened.getFloatForKey("LEVEL_SCORE", 0), 40.25f);
    EXPECT_EQ(reopened.getDoubleForKey("RATIO", 0), 0.1);
    EXPECT_EQ(reopened.getStringForKey("NICK_NAME", "x"), std::string("Gu\0est \xF0\x9F\x98\x80", 10));
    EXPECT_EQ(reopened.getStringForKey("EMPTY", "x"), "");
    EXPECT_EQ(reopened.getIntegerForKey("ABSENT", 7), 7);
}

TEST_F(UserDefaultTest, ValuesOfAnotherTypeReadAsTheDefault) {
    auto& store = *UserDefault::getInstance();
    store.setStringForKey("TEXT", "abc");
    store.setStringForKey("PARTLY_NUMBER", "12abc");
    store.setFloatForKey("FRACTION", 2.5f);
    store.setIntegerForKey("WHOLE", 3);

    // A value that is not wholly an integer gives the default instead of a partial result: "12abc"
    // does not read as 12, nor 2.5 as 2. An integer does widen, so 3 reads as 3.0f and as "3".
    EXPECT_EQ(store.getIntegerForKey("TEXT", -1), -1);
    EXPECT_EQ(store.getIntegerForKey("PARTLY_NUMBER", -1), -1);
    EXPECT_EQ(store.getIntegerForKey("FRACTION", -1), -1);
    EXPECT_TRUE(store.getBoolForKey("WHOLE", true));
    EXPECT_EQ(store.getFloatForKey("WHOLE", 0), 3.0f);
    EXPECT_EQ(store.getStringForKey("WHOLE", ""), "3");
}

TEST_F(UserDefaultTest, WritesAreReadAtOnceButOnlyFlushedOnesSurviveACrash) {
    // The fast style forks, and the child opens the store in the same folder. This process must
    // not open it before the fork, as a SQLite connection may not be carried into a child.
    GTEST_FLAG_SET(death_test_style, "fast");
    // abort() skips destructors and exit handlers, so nothing can save the unflushed writes on the
    // way out. The child exits with 1 if its own write is not readable at once, which fails the
    // check for SIGABRT.
    EXPECT_EXIT(
        {
            auto& store = *UserDefault::getInstance();
            store.setIntegerForKey("APP_OPEN_COUNT", 1);
            store.flush();
            store.setIntegerForKey("APP_OPEN_COUNT", 2);
            store.setStringForKey("NICK_NAME", "Lost");
            if (store.getIntegerForKey("APP_OPEN_COUNT", 0) != 2)
                std::exit(1);
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");

    auto& store = *UserDefault::getInstance();
    EXPECT_EQ(store.getIntegerForKey("APP_OPEN_COUNT", 0), 1);
    EXPECT_EQ(store.getStringForKey("NICK_NAME", "none"), "none");
}

TEST_F(UserDefaultTest, DestroyingTheStoreWithoutFlushKeepsOnlyWhatWasFlushed) {
    UserDefault::getInstance()->setIntegerForKey("FLUSHED", 1);
    UserDefault::getInstance()->flush();
    UserDefault::getInstance()->setIntegerForKey("NOT_FLUSHED", 1);

    auto& reopened = reopen();
    EXPECT_EQ(reopened.getIntegerForKey("FLUSHED", 0), 1);
    EXPECT_EQ(reopened.getIntegerForKey("NOT_FLUSHED", 0), 0);
}

TEST_F(UserDefaultTest, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* label;
        // A plain function pointer is enough because the damaging lambdas capture nothing.
        void (*damage)(const std::filesystem::path& store);
    };
    const Case cases[] = {
        {"not a database",
         [](const std::filesystem::path& store) { std::ofstream(store) << "this is not a database at all"; }},
        {"a database of another layout",
         [](const std::filesystem::path& store) {
             sqlite3* database = nullptr;
             sqlite3_open(store.c_str(), &database);
             // This is a valid SQLite file, so opening it succeeds; the trouble shows only when
             // the store meets a table with the wrong columns.
             sqlite3_exec(database, "CREATE TABLE data(only_one_column)", nullptr, nullptr, nullptr);
             sqlite3_close(database);
         }},
        {"a folder in its place",
         [](const std::filesystem::path& store) { std::filesystem::create_directory(store); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // Closing the store and emptying the folder keeps the previous case's set-aside file from
        // being counted in this one.
        UserDefault::destroyInstance();
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directory(folder.path());
        testCase.damage(storePath());
        std::vector<std::string> lines;
        engine::setLogSink([&](std::string_view line) { lines.emplace_back(line); });

        auto& store = *UserDefault::getInstance();
        // The sink is removed here so that `lines` holds just the messages from opening the store.
        engine::setLogSink({});

        EXPECT_EQ(store.getStringForKey("GUID", "empty"), "empty");
        ASSERT_EQ(asideFiles().size(), 1u);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("moved it to " + asideFiles()[0].string()), std::string::npos) << lines[0];

        store.setStringForKey("GUID", "fresh");
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(reopen().getStringForKey("GUID", ""), "fresh");
    }
}

TEST_F(UserDefaultTest, AFileLockedByAnotherProgramIsLeftInPlace) {
    UserDefault::getInstance()->setStringForKey("GUID", "kept");
    ASSERT_TRUE(UserDefault::getInstance()->flush());
    // The store must let go of its own connection before the other one can be sure of the
    // exclusive lock.
    UserDefault::destroyInstance();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(storePath().c_str(), &other), SQLITE_OK);
    // An exclusive transaction keeps other connections out, so opening fails as busy. That must
    // not be mistaken for damage, or good settings would be moved away.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::setLogSink([](std::string_view) {});

    UserDefault::getInstance();
    EXPECT_TRUE(asideFiles().empty());

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The store is opened again because the instance above started while the file was locked.
    EXPECT_EQ(reopen().getStringForKey("GUID", ""), "kept");
}

TEST_F(UserDefaultTest, TheMovedAsideFileKeepsItsBytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the store opens it.
    std::ofstream(storePath()) << "garbage";
    UserDefault::getInstance();
    auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0]);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "garbage");
}

TEST_F(UserDefaultTest, ThreadsWriteAndReadWhileTheMainThreadFlushes) {
    auto& store = *UserDefault::getInstance();
    std::vector<std::thread> writers;
    // Each thread has a key to itself, so a value it reads back can never be lower than the one it
    // just wrote.
    for (int writer = 0; writer < 4; ++writer)
        writers.emplace_back([&store, writer] {
            std::string key = "KEY_" + std::to_string(writer);
            for (int i = 1; i <= 200; ++i) {
                store.setIntegerForKey(key, i);
                EXPECT_GE(store.getIntegerForKey(key, 0), i);
            }
        });
    for (int i = 0; i < 20; ++i)
        store.flush();
    // The final flush must come after the joins; an earlier one could miss the last writes and
    // leave less than 200.
    for (auto& thread : writers)
        thread.join();
    ASSERT_TRUE(store.flush());

    auto& reopened = reopen();
    for (int writer = 0; writer < 4; ++writer)
        EXPECT_EQ(reopened.getIntegerForKey("KEY_" + std::to_string(writer), 0), 200);
}

} // namespace
