/*
 * Registers the `packet` command: the first argument names a request builder, the rest are passed
 * to it, and a null answer from buildPacketByName ends in the usage text.
 */
#include "Command.h"
#include "online/PacketByName.h"

#include <cstdio>
#include <string>

namespace {

int runPacket(kestrel::Arguments arguments);

// Defined before the command, which reads it during start-up.
const std::string usage = packetNamesUsage();

const kestrel::Command command{
    "packet",
    usage,
    "print the message a request builder makes, one line",
    &runPacket,
};
const kestrel::CommandRegistration registration{command};

int runPacket(kestrel::Arguments arguments) {
    if (arguments.empty())
        return kestrel::usageError(command);
    const auto message = buildPacketByName(arguments.front(), arguments.subspan(1));
    if (!message)
        return kestrel::usageError(command);
    std::puts(message->c_str());
    return 0;
}

} // namespace
