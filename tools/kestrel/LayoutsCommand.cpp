#include "Command.h"
#include "assets/Layouts.h"

#include <iostream>
#include <string>

namespace {

int runLayoutsCommand(kestrel::Arguments arguments);

const kestrel::Command layouts{
    "layouts",
    "[--check] [--root DIR]",
    "make the scene files of each screen layout from assets/layouts/*.json; --check only compares",
    &runLayoutsCommand,
};
const kestrel::CommandRegistration registration{layouts};

int runLayoutsCommand(kestrel::Arguments arguments) {
    bool check = false;
    std::string root = KESTREL_SOURCE_DIR;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--check")
            check = true;
        else if (arguments[i] == "--root" && i + 1 < arguments.size())
            root = std::string(arguments[++i]);
        else
            return kestrel::usageError(layouts);
    }
    return assets::runLayouts(root, check, std::cout, std::cerr);
}

} // namespace
