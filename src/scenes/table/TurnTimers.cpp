/*
 * Runs one countdown per seat as a label, an animation and a scheduled callback that fires once a
 * second. Starting a timer writes the full turn and schedules the scene's update method; the tick
 * methods here then show and lower the counter kept in the scene's state. createTimelines must
 * come before a start for the animation to play. Each callback is scheduled under its own key, so
 * one seat's timer can be stopped without touching the others.
 */
#include "scenes/table/TurnTimers.h"

#include "scenes/table/GameScene.h"

namespace {

const auto& nodes = GameScene::_sceneNodes;
const auto& animations = GameScene::_animationNames;
constexpr float TICK_SECONDS = 1.0f;

} // namespace

void TurnTimers::createTimelines() {
    for (int position = 1; position <= 3; ++position)
        timerTimelines_[position - 1] =
            scene_.lookup().runTimeline(countdownNode(position), animations.CountdownTimerFile);
}

engine::Node* TurnTimers::countdownNode(int tablePosition) const {
    if (tablePosition < 1 || tablePosition > 3)
        return nullptr;
    if (tablePosition == 1)
        return scene_.lookup().node(nodes.TimerPlayer1);
    return scene_.lookup().node(std::string(nodes.TimerPlayer) + std::to_string(tablePosition));
}

engine::Node* TurnTimers::timeLabel(int tablePosition) const {
    engine::Node* countdown = countdownNode(tablePosition);
    return countdown ? scene_.lookup().child(countdown, nodes.Time) : nullptr;
}

std::string TurnTimers::timerKey(int tablePosition) {
    return "turnTimer" + std::to_string(tablePosition);
}

// The counter holds the next number to show, not the one on screen. With turnSeconds 30 the label
// shows 30 and the counter 29; the first tick shows 29, the tick that shows 1 leaves 0, and the
// one after that ends the turn.
void TurnTimers::startPlayer() {
    auto& state = scene_.state();
    state.playerSecondsLeft = state.turnSeconds;
    SceneLookup::setText(timeLabel(1), std::to_string(state.playerSecondsLeft));
    state.playerSecondsLeft = state.turnSeconds - 1;
    SceneLookup::setVisible(countdownNode(1), true);
    // Removes a timer still running under this key before the new one is scheduled.
    scene_.unschedule(timerKey(1));
    scene_.schedule([this](float delta) { scene_.updatePlayerTimer(delta); }, TICK_SECONDS, timerKey(1));
    scene_.lookup().play(timerTimelines_[0].get(), animations.Timer, false, animations.CountdownTimerFile);
}

void TurnTimers::startOpponent(int tablePosition) {
    if (tablePosition != 2 && tablePosition != 3)
        return;
    auto& state = scene_.state();
    SceneLookup::setText(timeLabel(tablePosition), std::to_string(state.turnSeconds));
    // Opponent counters start at slot 0 for position 2.
    state.opponentSecondsLeft[tablePosition - 2] = state.turnSeconds - 1;
    scene_.lookup().play(timerTimelines_[tablePosition - 1].get(), animations.Timer, false,
                         animations.CountdownTimerFile);
    scene_.unschedule(timerKey(tablePosition));
    if (tablePosition == 2)
        scene_.schedule([this](float delta) { scene_.updateOppTimer2(delta); }, TICK_SECONDS, timerKey(2));
    else
        scene_.schedule([this](float delta) { scene_.updateOppTimer3(delta); }, TICK_SECONDS, timerKey(3));
    SceneLookup::setVisible(countdownNode(tablePosition), true);
}

void TurnTimers::hide(int tablePosition) {
    engine::Node* countdown = countdownNode(tablePosition);
    if (countdown && countdown->isVisible())
        countdown->setVisible(false);
}

void TurnTimers::stopAll() {
    for (int position = 1; position <= 4; ++position)
        scene_.unschedule(timerKey(position));
}

// False means only that the time ran out. A missing or hidden countdown also stops the timer but
// answers true, so it is not taken for a time-out.
bool TurnTimers::tickPlayer() {
    auto& state = scene_.state();
    if (state.playerSecondsLeft < 1) {
        scene_.unschedule(timerKey(1));
        return false;
    }
    engine::Node* countdown = SceneLookup::find(scene_.getRootNode(), nodes.TimerPlayer1);
    if (!countdown || !countdown->isVisible()) {
        scene_.unschedule(timerKey(1));
        return true;
    }
    SceneLookup::setText(timeLabel(1), std::to_string(state.playerSecondsLeft));
    --state.playerSecondsLeft;
    return true;
}

// Unlike the player's tick, this one reports nothing when time runs out: it hides the countdown
// and stops the timer. Position 4 has no countdown node, so only its counter changes.
void TurnTimers::tickOpponent(int tablePosition) {
    if (tablePosition < 2 || tablePosition > 4)
        return;
    // A reference, so the decrement below reaches the scene's state.
    int& secondsLeft = scene_.state().opponentSecondsLeft[tablePosition - 2];
    if (secondsLeft < 1) {
        hide(tablePosition);
        scene_.unschedule(timerKey(tablePosition));
        return;
    }
    SceneLookup::setText(timeLabel(tablePosition), std::to_string(secondsLeft));
    --secondsLeft;
}

// After this, a start still counts down but has no timeline to play until createTimelines runs
// again.
void TurnTimers::releaseAll() {
    for (auto& timeline : timerTimelines_)
        timeline = nullptr;
}
