#pragma once

#include "platform/engine/Node.h"

#include <string>

namespace engine {

// An emitter. Nothing is drawn; what matters is whether it emits and for how long.
class ParticleSystem : public Node {
public:
    static constexpr float DURATION_INFINITY = -1;

    static RefPtr<ParticleSystem> create(const std::string& file = "");

    const std::string& getFile() const { return file_; }
    // Starts emitting afresh.
    void resetSystem();
    void stopSystem();
    bool isActive() const { return active_; }
    // Seconds of emission after a reset, or DURATION_INFINITY.
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }

    void onEnter() override;
    void update(float delta) override;

private:
    explicit ParticleSystem(std::string file) : file_(std::move(file)) {
        setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    }

    std::string file_;
    bool active_ = true;
    float duration_ = DURATION_INFINITY;
    double elapsed_ = 0;
    bool autoRemoveOnFinish_ = false;
};

} // namespace engine
