#pragma once

#include "platform/engine/ActionTimeline.h"

#include <array>
#include <string>

class GameScene;

namespace engine {
class Node;
}

// The turn countdowns of table positions 1 to 3 ("TimerPlayer" followed by the position, each
// with its "Time" label and a countdown timeline), ticking once a second on the scene's clock.
class TurnTimers {
public:
    explicit TurnTimers(GameScene& scene) : scene_(scene) {}

    void createTimelines();
    engine::Node* countdownNode(int tablePosition) const;

    // Shows 30, then counts down to 1 each second; a tick after 1 is the player's time-out.
    void startPlayer();
    void startOpponent(int tablePosition);
    void hide(int tablePosition);
    void stopAll();

    // The ticks: for the player, false when the time ran out (the timer has stopped).
    bool tickPlayer();
    // Table positions 2, 3 and 4.
    void tickOpponent(int tablePosition);

    static std::string timerKey(int tablePosition);
    void releaseAll();

private:
    engine::Node* timeLabel(int tablePosition) const;

    GameScene& scene_;
    std::array<engine::RefPtr<engine::ActionTimeline>, 3> timerTimelines_;
};
