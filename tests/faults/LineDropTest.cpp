#include "LineDropSweep.h"

namespace {

using faults::LineDrop;

TEST_P(LineDrop, AHandSurvivesTheLineDroppedAfterAMessage) {
    playAHandWithTheDrop();
}

// Every message of the first hand in turn, from the table request to the payout.
INSTANTIATE_TEST_SUITE_P(FirstHand, LineDrop, ::testing::ValuesIn(faults::everyIndex(34, 12, 1)),
                         faults::dropName);

} // namespace
