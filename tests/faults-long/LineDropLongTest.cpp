#include "../faults/LineDropSweep.h"

namespace {

using faults::LineDrop;

TEST_P(LineDrop, ThreeHandsSurviveTheLineDroppedAfterAMessage) {
    playAHandWithTheDrop();
}

// Every message of three hands in turn, the rematches between them included.
INSTANTIATE_TEST_SUITE_P(ThreeHands, LineDrop, ::testing::ValuesIn(faults::everyIndex(120, 40, 3)),
                         faults::dropName);

} // namespace
