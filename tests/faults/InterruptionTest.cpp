#include "InterruptionSweep.h"

namespace {

using faults::Cut;
using faults::InterruptedHand;
using faults::Kind;

TEST_P(InterruptedHand, EndsAsTheServerDecidedWithItsBalance) {
    playTheInterruptedHand();
}

// At the deal, at the first turn start (both once left the turn start waiting on a table scene
// that had gone) and in the middle of the hand; every message is taken in turn by faults-long.
std::vector<Cut> someMessages() {
    std::vector<Cut> cuts;
    for (Kind kind : {Kind::ShortOutage, Kind::LongOutage, Kind::Restart})
        for (int n : {0, 1, 12})
            cuts.push_back({kind, n});
    return cuts;
}

INSTANTIATE_TEST_SUITE_P(FirstHand, InterruptedHand, ::testing::ValuesIn(someMessages()), faults::cutName);

} // namespace
