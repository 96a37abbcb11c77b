#include "../faults/InterruptionSweep.h"

namespace {

using faults::InterruptedHand;

TEST_P(InterruptedHand, EndsAsTheServerDecidedWithItsBalance) {
    playTheInterruptedHand();
}

// Every message of the first hand, from the deal to its end (later indices skip themselves).
INSTANTIATE_TEST_SUITE_P(FirstHand, InterruptedHand, ::testing::ValuesIn(faults::everyMessage(40)),
                         faults::cutName);

} // namespace
