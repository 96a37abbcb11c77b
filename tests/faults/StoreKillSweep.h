#pragma once

// Kills a child process that keeps saving the player's data (balance changes, purchases with
// their pending record, bonus collections, level-ups) at many points with SIGKILL, restarts the
// library in a fresh child each time, and checks that every flush the first child reported is
// intact and the store opens without a diagnostic. Each step writes its number beside its data,
// so the store says which step it holds, and the step's expected values say what it must hold.

#include "../player/ScriptedGameServer.h"
#include "TempDir.h"
#include "core/DeploymentSettings.h"
#include "core/ManagerConstants.h"
#include "online/MessageJson.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/UserDefault.h"
#include "platform/engine/testing/Pump.h"
#include "player/BonusManager.h"
#include "player/PlayerDataManager.h"
#include "ui/buy/IAPListener.h"

#include <algorithm>
#include <chrono>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace faults {

inline const auto& keys = ManagerConstants::_storageNames;
constexpr const char* STEP_KEY = "fault.step";
constexpr const char* PRODUCT = "chips1000";
constexpr int PRODUCT_CHIPS = 1000;

// What the store holds after a step.
struct Snapshot {
    int step = 0;
    int balance = 0;
    int level = 0;
    bool purchasePending = false;
};

inline std::string format(const Snapshot& s) {
    return std::to_string(s.step) + " " + std::to_string(s.balance) + " " + std::to_string(s.level) + " " +
           std::to_string(s.purchasePending) + "\n";
}

inline std::optional<Snapshot> parse(const std::string& line) {
    std::istringstream in(line);
    Snapshot s;
    if (!(in >> s.step >> s.balance >> s.level >> s.purchasePending))
        return std::nullopt;
    return s;
}

inline PlayerDataManager& hub() {
    return *PlayerDataManager::getInstance();
}

inline engine::UserDefault& store() {
    return *engine::UserDefault::getInstance();
}

// Starts the library in this (child) process on the given folder, with the game server at `base`.
inline void launch(const std::string& folder, const std::string& base) {
    DeploymentSettings settings;
    settings.baseAddress = base;
    DeploymentSettings::install(settings);
    engine::FileUtils::getInstance()->setWritablePath(folder);
    engine::testing::Pump::setUpView({1334, 750});
    hub().initPlayer();
    hub().onUpdateProductsComplete(parseMessage(R"({"r":"1","buy":[{"id":"chips1000","tc":"1000"}]})"));
}

inline Snapshot current(int step) {
    return {step, hub().getCurrentPlayerData()->getBalance(), hub().getCurrentPlayerData()->getLevelNumber(),
            !store().getBoolForKey(keys.CURRENT_PURCHASE_VERIFIED, true)};
}

inline void say(int report, char kind, const Snapshot& snapshot) {
    const std::string line = kind + (" " + format(snapshot));
    if (write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        _exit(3);
}

// The workload: steps for ever. Before each step it says what the store will hold once the step
// is flushed ("I"), after it what it holds ("D").
[[noreturn]] inline void runWorkload(const std::string& folder, const std::string& base, int report,
                                     unsigned seed) {
    launch(folder, base);
    std::mt19937 random(seed);
    int step = store().getIntegerForKey(STEP_KEY, 0);
    for (int transaction = 0;; ++transaction) {
        Snapshot intent = current(++step);
        // Written before the step's own flush, which makes it durable together with the step.
        store().setIntegerForKey(STEP_KEY, step);
        const int kind = static_cast<int>(random() % 4);
        const int bonus = hub().getLpHelperInstance()->getBonusValLP();
        switch (kind) {
        case 0:
            intent.balance += 7;
            break;
        case 1:
            intent.balance += PRODUCT_CHIPS;
            intent.purchasePending = true;
            break;
        case 2:
            intent.balance += bonus;
            break;
        default:
            intent.level = intent.level % 250 + 1;
            break;
        }
        say(report, 'I', intent);
        switch (kind) {
        case 0:
            hub().onBalanceUpdate(7);
            break;
        case 1: {
            PlayerDataManager::StoreProduct product{};
            product.id = PRODUCT;
            product.receipt = "receipt-" + std::to_string(seed) + "-" + std::to_string(transaction);
            product.receiptCipheredPayload = product.receipt;
            IAPListener().onSuccess(product);
            break;
        }
        case 2:
            BonusManager().onBonusCompleted();
            hub().onBalanceUpdate(bonus);
            break;
        default:
            hub().onLevelUpdate(intent.level);
            break;
        }
        say(report, 'D', current(step));
        // Server verdicts on purchases arrive now and then, between steps.
        if (random() % 3 == 0)
            engine::MainThreadQueue::getInstance().drain();
    }
}

// A fresh start on the folder: what the store holds, and whether opening it said anything.
struct Reopened {
    Snapshot held;
    std::vector<std::string> diagnostics;
};

inline void runInspection(const std::string& folder, int report) {
    std::string said;
    engine::setLogSink([&said](std::string_view line) { said += "log " + std::string(line) + "\n"; });
    engine::FileUtils::getInstance()->setWritablePath(folder);
    auto& settings = store();
    Snapshot held{settings.getIntegerForKey(STEP_KEY, 0), settings.getIntegerForKey(keys.P_BALANCE, -1),
                  settings.getIntegerForKey(keys.LEVEL_NUMBER, -1),
                  !settings.getBoolForKey(keys.CURRENT_PURCHASE_VERIFIED, true)};
    const std::string text = format(held) + said;
    _exit(write(report, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 3);
}

inline std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

template <typename Child> pid_t spawn(int& readEnd, Child child) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        child(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    readEnd = fds[0];
    return pid;
}

inline Reopened inspect(const std::string& folder) {
    int fd = -1;
    const pid_t pid = spawn(fd, [&](int report) { runInspection(folder, report); });
    const auto text = lines(readAll(fd));
    close(fd);
    waitpid(pid, nullptr, 0);
    Reopened reopened;
    if (!text.empty())
        reopened.held = parse(text.front()).value_or(Snapshot{-1});
    for (std::size_t i = 1; i < text.size(); ++i)
        reopened.diagnostics.push_back(text[i]);
    return reopened;
}

// What a killed workload said: the last step it reported done, and the step it had begun.
struct Told {
    Snapshot done;
    std::optional<Snapshot> begun;
};

inline void listen(FILE* in, Told& told, int lines) {
    char line[256];
    for (int i = 0; i != lines && std::fgets(line, sizeof line, in); ++i) {
        auto snapshot = parse(line + 1);
        if (!snapshot)
            continue;
        if (line[0] == 'I') {
            told.begun = snapshot;
        } else {
            told.done = *snapshot;
            told.begun.reset();
        }
    }
}

// Runs `kills` workloads on one folder, each killed after a random number of steps and a random
// wait, and checks each restart against what the killed child had said: every step it reported
// done is in the store, and a step it had begun is there whole or not at all.
inline int sweep(const std::string& folder, const std::string& base, int kills, unsigned seed) {
    std::mt19937 random(seed);
    Snapshot held;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fd = -1;
        const unsigned childSeed = random();
        const pid_t pid = spawn(fd, [&](int report) { runWorkload(folder, base, report, childSeed); });
        EXPECT_GT(pid, 0);
        if (pid <= 0)
            return held.step;
        FILE* in = fdopen(fd, "r");
        Told told{held, std::nullopt};
        listen(in, told, static_cast<int>(random() % 12));
        usleep(random() % 3000);
        ::kill(pid, SIGKILL);
        listen(in, told, -1);
        std::fclose(in);
        waitpid(pid, nullptr, 0);

        const Reopened reopened = inspect(folder);
        EXPECT_TRUE(reopened.diagnostics.empty()) << reopened.diagnostics.front();
        held = reopened.held;
        EXPECT_GE(held.step, told.done.step) << "a reported flush was lost";
        const Snapshot* expected = held.step == told.done.step ? &told.done
                                   : told.begun && held.step == told.begun->step ? &*told.begun
                                                                                 : nullptr;
        if (!expected) {
            ADD_FAILURE() << "the store holds step " << held.step << " after step " << told.done.step;
            return held.step;
        }
        EXPECT_EQ(held.balance, expected->balance) << "step " << held.step;
        EXPECT_EQ(held.level, expected->level) << "step " << held.step;
        // A purchase step is not whole without its record; later verdicts may clear it.
        if (told.begun && expected == &*told.begun && expected->purchasePending) {
            EXPECT_TRUE(held.purchasePending) << "credited without a pending record, step " << held.step;
        }
        if (::testing::Test::HasFailure())
            return held.step;
    }
    return held.step;
}

// A restart after the kills: the lobby's check confirms a pending purchase once, and its chips,
// credited before the kill, are not credited again.
struct Settled {
    int balanceBefore = 0;
    int balanceAfter = 0;
    bool pendingBefore = false;
    bool pendingAfter = false;
};

inline Settled settlePending(const std::string& folder, const std::string& base) {
    int fd = -1;
    const pid_t pid = spawn(fd, [&](int report) {
        launch(folder, base);
        Settled settled{hub().getCurrentPlayerData()->getBalance(), 0,
                        !store().getBoolForKey(keys.CURRENT_PURCHASE_VERIFIED, true), false};
        hub().chekPurchaseVerificationPending();
        engine::testing::Pump pump;
        pump.waitFor([] { return store().getBoolForKey(keys.CURRENT_PURCHASE_VERIFIED, true); },
                     std::chrono::seconds(30));
        settled.balanceAfter = hub().getCurrentPlayerData()->getBalance();
        settled.pendingAfter = !store().getBoolForKey(keys.CURRENT_PURCHASE_VERIFIED, true);
        const std::string line = std::to_string(settled.balanceBefore) + " " + std::to_string(settled.balanceAfter) +
                                 " " + std::to_string(settled.pendingBefore) + " " +
                                 std::to_string(settled.pendingAfter) + "\n";
        _exit(write(report, line.data(), line.size()) == static_cast<ssize_t>(line.size()) ? 0 : 3);
    });
    std::istringstream in(readAll(fd));
    close(fd);
    waitpid(pid, nullptr, 0);
    Settled settled;
    in >> settled.balanceBefore >> settled.balanceAfter >> settled.pendingBefore >> settled.pendingAfter;
    return settled;
}

inline std::size_t movedAside(const std::string& folder) {
    return static_cast<std::size_t>(std::count_if(
        std::filesystem::directory_iterator(folder), {},
        [](const auto& entry) { return entry.path().filename().string().find(".corrupt") != std::string::npos; }));
}

} // namespace faults
