#pragma once

#include <chrono>
#include <functional>

namespace engine {

// The application the engine runs. The game derives from it and answers the life-cycle calls.
class Application {
public:
    enum class Platform { OS_WINDOWS, OS_LINUX, OS_MAC, OS_ANDROID, OS_IPHONE, OS_IPAD };

    static Application* getInstance();
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual void initGLContextAttrs() {}
    // Called once before the first frame; answering false stops the run.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The platform the game believes it runs on (a setting; Android unless changed).
    Platform getTargetPlatform() const { return platform_; }
    void setTargetPlatform(Platform platform) { platform_ = platform; }
    void setAnimationInterval(double seconds);

    // Launches if needed, then runs frames from the real clock at the animation interval until the
    // director has ended. Returns 0, or 1 when the launch failed.
    int run();
    // Like run, but stops once `done` holds (checked after every frame) or `timeout` has passed in
    // real time. Answers whether `done` held.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    bool hasLaunched() const { return launched_; }
    // Launches once, for programs that run frames themselves; answers whether the launch worked.
    bool launch();

private:
    bool waitForFrame(std::chrono::steady_clock::time_point nextFrame, const std::function<bool()>& done);

    Platform platform_ = Platform::OS_ANDROID;
    bool launched_ = false;
    bool launchFailed_ = false;
};

} // namespace engine
