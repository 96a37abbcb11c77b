#include "ui/LoaderProgress.h"

#include "platform/engine/Helper.h"
#include "platform/engine/LoadingBar.h"
#include "platform/engine/Sprite.h"
#include "ui/LoaderProgressReader.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view BAR_NODE = "LoaderProgress";
constexpr std::string_view BASE_NODE = "base_1";
const std::string STEP_KEY = "LoaderProgress.step";

} // namespace

engine::RefPtr<LoaderProgress> LoaderProgress::create() {
    return engine::RefPtr<LoaderProgress>(new LoaderProgress);
}

LoaderProgress::~LoaderProgress() {
    LoaderProgressReader::forget(this);
}

void LoaderProgress::onEnter() {
    engine::Node::onEnter();
    bar_ = dynamic_cast<engine::ui::LoadingBar*>(engine::ui::Helper::seekNodeByName(this, BAR_NODE));
    base_ = dynamic_cast<engine::Sprite*>(engine::ui::Helper::seekNodeByName(this, BASE_NODE));
    setPercent(INITIAL_PERCENT);
}

void LoaderProgress::updateProgressbar(int portion, std::function<void()> done) {
    // A portion given while the bar is still moving adds to what is left of the one before, so
    // portions that add up to a full bar fill it however closely they follow each other.
    targetPercent_ = std::max(targetPercent_, percent_) + portion;
    completion_ = std::move(done);
    increseLevel();
}

void LoaderProgress::increseLevel() {
    // A full bar stays full: whoever still asks for more is told at once that it is.
    if (percent_ < FULL_PERCENT)
        setPercent(percent_ + 1);
    if (percent_ == FULL_PERCENT) {
        unschedule(STEP_KEY);
        if (auto done = std::exchange(completion_, nullptr))
            done();
        return;
    }
    if (percent_ < targetPercent_)
        scheduleOnce([this](float) { increseLevel(); }, stepDelay_, STEP_KEY);
}

void LoaderProgress::setPercent(int percent) {
    percent_ = percent;
    if (bar_)
        bar_->setPercent(static_cast<float>(percent));
}

void LoaderProgress::showProgressBar() {
    if (bar_)
        bar_->setVisible(true);
}

void LoaderProgress::hideProgressBar() {
    if (bar_)
        bar_->setVisible(false);
}

void LoaderProgress::hideSprite() {
    if (base_)
        base_->setVisible(false);
}
