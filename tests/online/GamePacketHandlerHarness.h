#pragma once

#include "GameDisplayRecorder.h"
#include "net/NetQueueManager.h"
#include "online/GamePacketHandler.h"
#include "platform/engine/Director.h"
#include "platform/engine/testing/Pump.h"
#include "player/PlayerDataManager.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The packet dispatcher fed through the real packet queue into recording table scenes, with the
// messages the queue hands out noted on the way. The test thread is the main thread.
class DispatcherHarness {
public:
    DispatcherHarness() {
        engine::testing::Pump::setUpView({1334, 750});
        handler().setTableSceneFactory([this] { return RecordingTableScene::create(log); });
        queue().setPacketConsumer([this](const std::string& packet) {
            {
                std::lock_guard guard(mutex_);
                handed_.push_back(packet);
            }
            handler().processPacket(packet);
        });
    }
    ~DispatcherHarness() { queue().setPacketConsumer({}); }

    static GamePacketHandler& handler() { return *GamePacketHandler::getInstance(); }
    static NetQueueManager& queue() { return *PlayerDataManager::getInstance()->getQueueManager(); }

    // The lobby's table start: the queue is blocked, the table scene shown, and it reports ready.
    bool startTable(int level = 3, int stake = 500) {
        queue().stopProcessFromPlay();
        handler().onPlay(level, stake);
        return settle();
    }

    void receive(const std::string& message) { queue().addPacketToQueue(message); }

    // Runs frames on the virtual clock until every message queued so far has been completed:
    // a marker queued behind them is handed out only then. False when that does not happen
    // within a few seconds of real time.
    bool settle() {
        const std::string marker =
            R"({"PACKET_ID":999,"RESPONSE_CODE":0,"MARK":)" + std::to_string(++markers_) + "}";
        receive(marker);
        const bool reached = pump.waitFor([&] {
            pump.frame();
            return wasHanded(marker);
        });
        pump.drain();
        return reached;
    }

    // Runs frames until `done`, within a few seconds of real time.
    bool runUntil(const std::function<bool()>& done) {
        return pump.waitFor([&] {
            pump.frame();
            return done();
        });
    }

    // The messages handed out so far, without the markers.
    std::vector<std::string> handed() const {
        std::lock_guard guard(mutex_);
        std::vector<std::string> messages;
        std::copy_if(
            handed_.begin(), handed_.end(), std::back_inserter(messages),
            [](const std::string& message) { return message.find("\"MARK\"") == std::string::npos; });
        return messages;
    }

    RecordingTableScene* runningTable() const {
        return dynamic_cast<RecordingTableScene*>(engine::Director::getInstance()->getRunningScene());
    }

    engine::testing::Pump pump;
    DisplayLog log;

private:
    bool wasHanded(const std::string& message) const {
        std::lock_guard guard(mutex_);
        return std::find(handed_.begin(), handed_.end(), message) != handed_.end();
    }

    mutable std::mutex mutex_;
    std::vector<std::string> handed_;
    int markers_ = 0;
};
