#pragma once

#include "FrameClock.h"
#include "HandResults.h"
#include "PlayTable.h"
#include "PlayTranscript.h"
#include "net/NetQueueManager.h"

#include <optional>

// The frames of a headless run and the player's taps between them: after each frame, between the
// worker's messages, the transcript is written, results are watched for and the player looks at
// the table. Shared by `kestrel play` and its benchmark.
class HeadlessPlay {
public:
    HeadlessPlay(FrameClock& clock, PlayTranscript& transcript, PlayTable& player)
        : clock_(clock), transcript_(transcript), player_(player), results_(transcript) {}

    // Runs a frame; answers the hold under which the table model may be read until the next
    // frame (the transcript is written by then), or nothing while a message is in processing.
    std::optional<NetQueueManager::IdleHold> frame();
    // Under the hold: the player's next tap, at the table or in the lobby, or the taps that leave.
    void act(bool leaving);

    int handsReported() const { return results_.reported(); }

private:
    FrameClock& clock_;
    PlayTranscript& transcript_;
    PlayTable& player_;
    HandResults results_;
    bool awaiting_ = false;
};
