// Any node name parses into steps without failing: each kept step names an animation the timeline
// has and a delay of 0 or more, and every piece between "-" is either kept or reported.

#include "scenes/practice/PracticeScript.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    // The timeline of the test knows animations whose names start with an upper-case letter.
    auto has = [](const std::string& animation) { return !animation.empty() && animation[0] >= 'A' && animation[0] <= 'Z'; };
    std::size_t reported = 0;
    const auto steps = practice::parseScript(name, has, [&](const std::string&) { ++reported; });
    const std::size_t pieces = static_cast<std::size_t>(std::count(name.begin(), name.end(), '-')) + 1;
    if (steps.size() + reported > pieces || steps.size() + 2 * reported < pieces)
        std::abort();
    for (const auto& step : steps)
        if (step.delay < 0 || !has(step.animation) || practice::nextStepStart(step).seconds < 0)
            std::abort();
    practice::isScriptName(name);
    return 0;
}
