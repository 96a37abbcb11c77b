#pragma once

#include "TempDir.h"
#include "core/ManagerConstants.h"
#include "net/NetQueueManager.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// A fresh writable folder for the test, in place before anything opens the stored settings:
// declare it first.
class WritableFolder {
public:
    WritableFolder() { engine::FileUtils::getInstance()->setWritablePath(dir_.str()); }

private:
    TempDir dir_;
};

// Collects the diagnostic lines written while it lives.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~LogCapture() { engine::setLogSink({}); }

    bool contains(std::string_view part) const {
        std::lock_guard lock(mutex_);
        for (const auto& line : lines_)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Hears every application event, on the main thread, in the order delivered.
class EventLog {
public:
    EventLog() {
        for (auto name : ManagerConstants::_customListenerNames.all())
            dispatcher().addCustomEventListener(std::string(name), [this](engine::EventCustom* event) {
                heard.push_back(event->getEventName());
            });
    }
    ~EventLog() {
        for (auto name : ManagerConstants::_customListenerNames.all())
            dispatcher().removeCustomEventListeners(name);
    }

    static engine::EventDispatcher& dispatcher() {
        return *engine::Director::getInstance()->getEventDispatcher();
    }

    std::vector<std::string> heard;
};

// Stands in for the dispatcher: records what it is handed and leaves completion to the test.
class RecordingDispatcher {
public:
    explicit RecordingDispatcher(NetQueueManager& queue) : queue_(queue) {
        queue.setPacketConsumer([this](const std::string& packet) {
            std::lock_guard lock(mutex_);
            handed_.push_back(packet);
            changed_.notify_all();
        });
    }
    ~RecordingDispatcher() { queue_.setPacketConsumer({}); }

    // Waits (bounded) until `count` messages have been handed out; returns them all.
    std::vector<std::string> waitForHanded(size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(5), [&] { return handed_.size() >= count; });
        return handed_;
    }

    void complete() { queue_.onPacketProcessCompleted(); }

private:
    NetQueueManager& queue_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> handed_;
};
