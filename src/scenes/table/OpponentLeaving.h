#pragma once

#include "platform/engine/Node.h"

#include <functional>
#include <string>
#include <string_view>

// The scene names an opponent's leaving looks up.
struct OpponentLeavingNames {
    std::string_view seatPrefix = "Player";
    std::string_view win = "Win";
    std::string_view leftText = "ConnectionErrorSmall_4/OppLeftText";
    std::string_view leftTheRoom = " left the room";
    std::string_view opponentFile = "Players/Opponent.csb";
    std::string_view opponentLeft = "OpponentLeft";
};

// An opponent left the room or was replaced: the seat says so and plays its leaving animation,
// after which the message is complete.
class OpponentLeaving {
public:
    static constexpr OpponentLeavingNames _names{};

    // `complete` reports the message as processed.
    OpponentLeaving(engine::Node* root, std::function<void()> complete);

    void onOpponentLeft(int tablePosition, const std::string& name);

private:
    engine::Node* root;
    std::function<void()> complete;
};
