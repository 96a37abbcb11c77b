/*
 * Splits a method signature into its argument types and result type, or answers nothing when it is
 * malformed. parse() walks the argument list one field type at a time, with fieldTypeLength
 * telling how far to move. Types that come out are never empty, which kindOf relies on when it
 * reads the first letter.
 */
#include "platform/jni/JniSignature.h"

namespace engine {
namespace {

constexpr std::string_view primitiveLetters = "ZBCSIJFD";

// Length of the field type at the start of `text`, 0 when there is none.
size_t fieldTypeLength(std::string_view text) {
    size_t dimensions = 0;
    while (dimensions < text.size() && text[dimensions] == '[')
        ++dimensions;
    // Empty text, or brackets with no element type after them.
    if (dimensions == text.size())
        return 0;
    char letter = text[dimensions];
    if (primitiveLetters.find(letter) != std::string_view::npos)
        return dimensions + 1;
    if (letter != 'L')
        return 0;
    size_t end = text.find(';', dimensions);
    // Refuses a class name without its ';' and the empty name "L;". For "[Ljava/lang/String;" the
    // length is 19.
    if (end == std::string_view::npos || end == dimensions + 1)
        return 0;
    return end + 1;
}

} // namespace

std::optional<JniSignature> JniSignature::parse(std::string_view text) {
    if (text.empty() || text.front() != '(')
        return std::nullopt;
    JniSignature signature;
    size_t position = 1;
    // "(I[F)V" moves from 1 to 2 to 4, giving "I" and "[F", and leaves "V" as the result. A 'V'
    // among the arguments is refused.
    while (position < text.size() && text[position] != ')') {
        size_t length = fieldTypeLength(text.substr(position));
        if (length == 0)
            return std::nullopt;
        signature.argumentTypes.emplace_back(text.substr(position, length));
        position += length;
    }
    if (position >= text.size())
        return std::nullopt;
    std::string_view result = text.substr(position + 1);
    // The result must be one whole type: "II" has a field type of length 1 but size 2, so it
    // fails.
    if (result != "V" && fieldTypeLength(result) != result.size())
        return std::nullopt;
    // An empty result passes the check above, as 0 equals 0.
    if (result.empty())
        return std::nullopt;
    signature.resultType = result;
    return signature;
}

} // namespace engine
