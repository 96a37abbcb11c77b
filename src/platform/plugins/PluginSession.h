#pragma once

namespace plugins {

// The plug-in package's view of the app session: it starts with the launch and again when the app
// returns to the foreground, and ends when the app goes to the background.
class PluginSession {
public:
    static PluginSession& getInstance();

    void sessionStart() { active_ = true; }
    void sessionEnd() { active_ = false; }
    bool isSessionActive() const { return active_; }

private:
    PluginSession() = default;
    bool active_ = true; // a launched app is in its session
};

} // namespace plugins
