#pragma once

#include <optional>

class GameScene;
class PlayTranscript;

// Writes each hand's result to the transcript the moment the table has shown the hand's end,
// while its model still holds the hand: the winner, the deadwood, the balance's change over the
// hand (stake and pot), balance and level.
class HandResults {
public:
    explicit HandResults(PlayTranscript& transcript) : transcript_(transcript) {}

    // Once a frame, with the running table or null, between the worker's messages.
    void watch(GameScene* table);
    int reported() const { return reported_; }

private:
    void report(GameScene& table);

    PlayTranscript& transcript_;
    int reported_ = 0;
    // The balance as the last hand began: in the lobby before the first.
    std::optional<int> balanceBefore_;
};
