/*
 * Registers the server command at start-up; running it parses the arguments and hands control to
 * the reference server, whose result is returned.
 */
#include "Command.h"
#include "refserver/RefServer.h"

namespace {

// Declared ahead because command stores its address, while its body needs command for the usage
// text.
int runServerCommand(kestrel::Arguments arguments);

const kestrel::Command command{
    "server",
    "[--port P] [--http-port Q] [--db FILE] [--bots] [--turn-ms MS]",
    "run the reference game server (socket and HTTP) on 127.0.0.1 until interrupted",
    &runServerCommand,
};
const kestrel::CommandRegistration registration{command};

int runServerCommand(kestrel::Arguments arguments) {
    if (!refserver::parseServerArguments(arguments))
        return kestrel::usageError(command);
    return refserver::runServer(arguments);
}

} // namespace
