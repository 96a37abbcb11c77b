#pragma once

#include "platform/engine/Scene.h"

namespace engine {

// A scene change that cross-fades from the scene running when it was made to a new one over a
// duration on the director's clock. While it runs the new scene is on stage already and the old one still is;
// touches and events are held off (the event dispatcher is disabled) until it finishes.
class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    TransitionScene(float duration, RefPtr<Scene> inScene);
    // Hands over to the incoming scene.
    void finish();

private:
    friend class Director;

    float duration_;
    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    // Set by the director when the incoming scene takes over from this transition.
    bool handedOver_ = false;
};

class TransitionFade : public TransitionScene {
public:
    static RefPtr<TransitionFade> create(float duration, RefPtr<Scene> scene,
                                         const Color3B& color = Color3B::BLACK);

    const Color3B& getFadeColor() const { return fadeColor_; }

private:
    TransitionFade(float duration, RefPtr<Scene> scene, const Color3B& color)
        : TransitionScene(duration, std::move(scene)), fadeColor_(color) {}
    Color3B fadeColor_;
};

} // namespace engine
