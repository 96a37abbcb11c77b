#pragma once

#include <string>
#include <string_view>

namespace engine {

// Java's modified UTF-8: NUL is written as C0 80 and characters beyond U+FFFF as a pair of
// three-byte surrogates. Malformed input becomes U+FFFD, as a JVM decodes it.
std::string toModifiedUtf8(std::string_view utf8);
std::string fromModifiedUtf8(std::string_view modifiedUtf8);

} // namespace engine
