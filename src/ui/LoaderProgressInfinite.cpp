/*
 * Loads the spinner's nodes and timeline from one scene file at creation, then lets the owner
 * control visibility and animation separately. Showing does not start the loop and hiding does not
 * stop it, so a scene makes both calls.
 */
#include "ui/LoaderProgressInfinite.h"

#include "platform/engine/SceneReader.h"

std::string LoaderProgressInfinite::sceneFile() {
    const std::string name(SCENE_NAME);
    return "LoaderScene/" + name + "/" + name + ".csb";
}

engine::RefPtr<LoaderProgressInfinite> LoaderProgressInfinite::create() {
    engine::RefPtr<LoaderProgressInfinite> spinner(new LoaderProgressInfinite);
    spinner->loadSpinner();
    return spinner;
}

void LoaderProgressInfinite::loadSpinner() {
    const std::string file = sceneFile();
    auto content = engine::SceneReader::createNode(file);
    // A missing file has been reported once already; the spinner stays an empty node.
    if (!content)
        return;
    timeline_ = engine::SceneReader::createTimeline(file);
    // A plain pointer is enough, since the node stays on as a child of this one.
    spinner_ = content.get();
    addChild(content);
}

// Each entry hides the spinner again, so showing it before it enters the scene has no effect.
void LoaderProgressInfinite::onEnter() {
    engine::Node::onEnter();
    hideInfiniteProgressBar();
}

void LoaderProgressInfinite::ShowInfiniteProgressBar() {
    setVisible(true);
}

void LoaderProgressInfinite::hideInfiniteProgressBar() {
    setVisible(false);
}

void LoaderProgressInfinite::playInfiniteProgressBarAnimination() {
    if (!timeline_)
        return;
    // Stopping first keeps a repeated call from running the timeline twice. A set timeline_
    // implies a set spinner_, because loadSpinner assigns both or neither.
    spinner_->stopAction(timeline_);
    spinner_->runAction(timeline_);
    timeline_->play(std::string(LOOP_ANIMATION), true);
}

void LoaderProgressInfinite::stopInfiniteProgressBarAnimination() {
    if (!timeline_)
        return;
    timeline_->pause();
    spinner_->stopAction(timeline_);
}
