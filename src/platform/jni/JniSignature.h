#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A method signature such as "(Ljava/lang/String;II)V", split into its types.
struct JniSignature {
    std::vector<std::string> argumentTypes; // "I", "Ljava/lang/String;", "[I", ...
    std::string resultType;                 // "V" for none

    static std::optional<JniSignature> parse(std::string_view text);

    // The first letter of a type, with arrays counted as objects: how the value travels in a
    // jvalue and through "...".
    static char kindOf(std::string_view type) { return type.front() == '[' ? 'L' : type.front(); }
    char resultKind() const { return kindOf(resultType); }
};

} // namespace engine
