#pragma once

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Node.h"

#include <string>
#include <string_view>

// The endless spinner, for waits of unknown length. It starts hidden; showing it and looping its
// animation are up to the scene that holds it.
class LoaderProgressInfinite : public engine::Node {
public:
    static constexpr std::string_view SCENE_NAME = "LoaderInfiniteNode1";
    static constexpr std::string_view LOOP_ANIMATION = "LoaderLoop";
    static constexpr std::string_view SPINNER_NODE = "Loader_1";

    // "LoaderScene/LoaderInfiniteNode1/LoaderInfiniteNode1.csb": the spinner's nodes and timeline.
    static std::string sceneFile();
    static engine::RefPtr<LoaderProgressInfinite> create();

    void onEnter() override;

    void ShowInfiniteProgressBar();
    void hideInfiniteProgressBar();
    void playInfiniteProgressBarAnimination();
    void stopInfiniteProgressBarAnimination();

    engine::ActionTimeline* getTimeline() const { return timeline_; }

private:
    LoaderProgressInfinite() = default;
    void loadSpinner();

    engine::Node* spinner_ = nullptr;
    engine::RefPtr<engine::ActionTimeline> timeline_;
};
