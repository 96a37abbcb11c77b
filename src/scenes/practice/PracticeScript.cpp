/*
 * Turns a node's name into a list of animation steps with delays in hundredths of a second, and
 * converts those delays to whole seconds for the scene. A faulty step is reported and skipped
 * while the rest of the script is kept, so the result may be empty.
 */
#include "scenes/practice/PracticeScript.h"

#include <charconv>

namespace practice {
namespace {

constexpr char kStepSeparator = '-';
constexpr char kDelaySeparator = ',';
constexpr size_t kCommaPosition = 3;
constexpr size_t kShortestScript = 6;

// Splits keeping empty pieces: "a--b" is "a", "", "b".
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return pieces;
        start = end + 1;
    }
}

// An empty piece is not a number, so "A,-" is not taken for a negative delay.
bool isNumber(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Only plain decimal digits: no sign, no blanks, no trailing text.
bool readDelay(std::string_view text, int& delay) {
    // from_chars would accept a leading minus, hence the check of the first character. The end
    // check refuses "50x", and a value too large for int comes back as an error.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), delay);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

// The comma must be the fourth character and two more must follow: "ABC,50" passes, "ABC,5" is too
// short. Only the first step is checked this way; later animation names may have other lengths.
bool isScriptName(std::string_view name) {
    return name.size() >= kShortestScript && name[kCommaPosition] == kDelaySeparator;
}

std::vector<ScriptStep> parseScript(std::string_view name,
                                    const std::function<bool(const std::string&)>& hasAnimation,
                                    const std::function<void(const std::string&)>& diagnose) {
    std::vector<ScriptStep> steps;
    const auto pieces = split(name, kStepSeparator);
    for (size_t index = 0; index < pieces.size(); ++index) {
        const std::string_view piece = pieces[index];
        auto reject = [&](std::string_view reason) {
            diagnose("practice script \"" + std::string(name) + "\": step " + std::to_string(index + 1) +
                     " \"" + std::string(piece) + "\" skipped: " + std::string(reason));
        };
        const auto parts = split(piece, kDelaySeparator);
        // "A,-5" splits at the minus into "A," and "5": one step with a negative delay.
        if (parts.size() == 2 && parts[1].empty() && index + 1 < pieces.size() &&
            isNumber(pieces[index + 1])) {
            reject("the delay is negative");
            // Skips the digits that belong to the rejected delay, which would otherwise be
            // reported as a second faulty step.
            ++index;
            continue;
        }
        if (parts.size() != 2) {
            reject(piece.empty() ? "empty step" : "not an animation name and a delay");
            continue;
        }
        ScriptStep step{std::string(parts[0]), 0};
        if (step.animation.empty()) {
            reject("no animation name");
            continue;
        }
        if (!readDelay(parts[1], step.delay)) {
            reject("the delay is not a whole number of hundredths of a second");
            continue;
        }
        // Steps that pass this check can be played later without asking the timeline again.
        if (!hasAnimation(step.animation)) {
            reject("the main timeline has no animation \"" + step.animation + "\"");
            continue;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

// Integer division drops the remainder: 250 gives 2 seconds, and 99 gives 0.
int firstStepDelaySeconds(const ScriptStep& step) {
    return step.delay / 100;
}

// Only a zero or negative delay starts at once; 50 gives 0 seconds with atOnce false, so the
// caller still schedules it.
NextStart nextStepStart(const ScriptStep& step) {
    if (step.delay <= 0)
        return {true, 0};
    return {false, step.delay / 100};
}

} // namespace practice
