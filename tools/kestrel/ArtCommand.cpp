#include "Command.h"
#include "assets/Art.h"

#include <iostream>
#include <string>

namespace {

int runArtCommand(kestrel::Arguments arguments);

const kestrel::Command art{
    "art",
    "[--check] [--root DIR]",
    "draw the card faces and the images of assets/art/*.json into res/; --check only compares",
    &runArtCommand,
};
const kestrel::CommandRegistration registration{art};

int runArtCommand(kestrel::Arguments arguments) {
    bool check = false;
    std::string root = KESTREL_SOURCE_DIR;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--check")
            check = true;
        else if (arguments[i] == "--root" && i + 1 < arguments.size())
            root = std::string(arguments[++i]);
        else
            return kestrel::usageError(art);
    }
    return assets::runArt(root, check, std::cout, std::cerr);
}

} // namespace
