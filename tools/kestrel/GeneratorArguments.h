#pragma once

#include "Command.h"

#include <optional>
#include <string>

namespace kestrel {

// The options of the commands that write generated files into the source tree:
// "[--check] [--root DIR]", the root being the source folder unless named.
struct GeneratorArguments {
    bool check = false;
    std::string root = KESTREL_SOURCE_DIR;
};

// Nullopt on anything else.
inline std::optional<GeneratorArguments> readGeneratorArguments(Arguments arguments) {
    GeneratorArguments read;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--check")
            read.check = true;
        else if (arguments[i] == "--root" && i + 1 < arguments.size())
            read.root = std::string(arguments[++i]);
        else
            return std::nullopt;
    }
    return read;
}

} // namespace kestrel
