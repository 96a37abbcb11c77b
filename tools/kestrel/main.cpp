/*
 * Finds the command named by the first argument and runs it with the remaining ones, returning its
 * result as the exit code. The registry is filled through add, kept in name order for the help
 * listing, and searched by main. Help that was asked for goes to stdout with 0, while a missing or
 * unknown command prints the help to stderr and returns 2.
 */
#include "Command.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace kestrel {

// Built on first use, so objects at namespace scope in other files can register before main,
// whatever order those files are initialised in.
CommandRegistry& CommandRegistry::instance() {
    static CommandRegistry registry;
    return registry;
}

// Inserting at the upper bound keeps the list sorted without a later sort; of two equal names the
// one added first stays ahead and is the one find returns.
void CommandRegistry::add(const Command& command) {
    auto byName = [](const Command& a, const Command& b) { return a.name < b.name; };
    commands_.insert(std::upper_bound(commands_.begin(), commands_.end(), command, byName), command);
}

const Command* CommandRegistry::find(std::string_view name) const {
    auto found = std::find_if(commands_.begin(), commands_.end(),
                              [name](const Command& command) { return command.name == name; });
    return found == commands_.end() ? nullptr : &*found;
}

// The texts are printed with an explicit length because a string_view need not end in a null
// character.
int usageError(const Command& command) {
    std::fprintf(stderr, "usage: kestrel %.*s %.*s\n", static_cast<int>(command.name.size()),
                 command.name.data(), static_cast<int>(command.usage.size()), command.usage.data());
    return 2;
}

namespace {

void printHelp(std::FILE* out) {
    std::fprintf(out, "usage: kestrel COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const auto& command : CommandRegistry::instance().commands())
        std::fprintf(out, "  %-8.*s %.*s\n", static_cast<int>(command.name.size()), command.name.data(),
                     static_cast<int>(command.summary.size()), command.summary.data());
    std::fprintf(out, "\n'kestrel COMMAND --help' describes one command.\n");
}

void printCommandHelp(const Command& command) {
    std::printf("usage: kestrel %.*s %.*s\n%.*s\n", static_cast<int>(command.name.size()),
                command.name.data(), static_cast<int>(command.usage.size()), command.usage.data(),
                static_cast<int>(command.summary.size()), command.summary.data());
    if (!command.details.empty())
        std::printf("%.*s\n", static_cast<int>(command.details.size()), command.details.data());
}

} // namespace
} // namespace kestrel

int main(int argc, char** argv) {
    using namespace kestrel;
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        printHelp(stderr);
        return 2;
    }
    if (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
        printHelp(stdout);
        return 0;
    }
    const Command* command = CommandRegistry::instance().find(arguments[0]);
    if (!command) {
        std::fprintf(stderr, "kestrel: unknown command '%s'\n", std::string(arguments[0]).c_str());
        printHelp(stderr);
        return 2;
    }
    // There is at least one argument here, so the rest may be empty but its start is valid. It
    // refers into the arguments vector, which outlives the run.
    Arguments rest(arguments.data() + 1, arguments.size() - 1);
    // Checked before the command runs, so --help at any place after the name wins over the other
    // arguments.
    if (std::find(rest.begin(), rest.end(), "--help") != rest.end()) {
        printCommandHelp(*command);
        return 0;
    }
    return command->run(rest);
}
