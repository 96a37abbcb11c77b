#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace kestrel {

using Arguments = std::span<const std::string_view>;

// A subcommand of the kestrel program. Each lives in a file of its own and registers itself
// with a static `CommandRegistration`, so adding one never touches the dispatcher.
struct Command {
    std::string_view name;
    std::string_view usage;   // the arguments, as shown after "kestrel NAME"
    std::string_view summary; // one line for `kestrel --help`
    int (*run)(Arguments arguments);
    std::string_view details = {}; // more for `kestrel NAME --help`, when the summary is not enough
};

class CommandRegistry {
public:
    static CommandRegistry& instance();

    void add(const Command& command);
    const Command* find(std::string_view name) const;
    const std::vector<Command>& commands() const { return commands_; }

private:
    std::vector<Command> commands_;
};

struct CommandRegistration {
    explicit CommandRegistration(const Command& command) { CommandRegistry::instance().add(command); }
};

// Prints "usage: kestrel NAME USAGE" to standard error and returns the usage exit code, 2.
int usageError(const Command& command);

} // namespace kestrel
