#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The practice hand is authored in its scene file: a node whose name is a script plays, when
// tapped, the named animations of the main timeline one after another. A script is steps joined
// by "-", each step an animation name, ",", and a delay in hundredths of a second; the comma of
// the first step is the name's fourth character ("S01,0-Draw1,100").
namespace practice {

struct ScriptStep {
    std::string animation;
    int delay = 0; // hundredths of a second, never negative
};

// A direct child of the scene node with such a name takes taps as a script.
bool isScriptName(std::string_view name);

// The steps of a script name, in order. A step that is not exactly an animation and a delay, has
// an empty name, a delay that is not a whole number of hundredths, or names an animation for which
// `hasAnimation` answers false is left out with one diagnostic naming the node and the step; the
// steps around it still chain.
std::vector<ScriptStep> parseScript(std::string_view name,
                                    const std::function<bool(const std::string&)>& hasAnimation,
                                    const std::function<void(const std::string&)>& diagnose);

// Whole seconds before the first step plays: the delay truncated to seconds; 0 plays at once.
int firstStepDelaySeconds(const ScriptStep& step);

// How a later step starts once the step before it has ended.
struct NextStart {
    bool atOnce = false; // within the end of the step before
    int seconds = 0;     // otherwise after this many seconds (0: on a zero-length delay)
};
NextStart nextStepStart(const ScriptStep& step);

} // namespace practice
