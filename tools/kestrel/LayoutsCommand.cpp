/*
 * Registers the `layouts` command, which turns the shared generator options into one call of
 * assets::runLayouts.
 */
#include "Command.h"
#include "GeneratorArguments.h"
#include "assets/Layouts.h"

#include <iostream>

namespace {

// Declared ahead because the command record takes its address, while its body needs that record
// for usageError.
int runLayoutsCommand(kestrel::Arguments arguments);

const kestrel::Command layouts{
    "layouts",
    "[--check] [--root DIR]",
    "make the scene files of each screen layout from assets/layouts/*.json; --check only compares",
    &runLayoutsCommand,
};
const kestrel::CommandRegistration registration{layouts};

int runLayoutsCommand(kestrel::Arguments arguments) {
    const auto read = kestrel::readGeneratorArguments(arguments);
    if (!read)
        return kestrel::usageError(layouts);
    return assets::runLayouts(read->root, read->check, std::cout, std::cerr);
}

} // namespace
