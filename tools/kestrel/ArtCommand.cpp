/*
 * Registers the `art` subcommand, which reads the root and the check flag and returns what
 * assets::runArt makes of them; arguments that cannot be read give the usage error instead.
 */
#include "Command.h"
#include "GeneratorArguments.h"
#include "assets/Art.h"

#include <iostream>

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
    const auto read = kestrel::readGeneratorArguments(arguments);
    if (!read)
        return kestrel::usageError(art);
    return assets::runArt(read->root, read->check, std::cout, std::cerr);
}

} // namespace
