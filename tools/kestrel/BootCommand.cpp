#include "Command.h"

#include <cstdio>

namespace {

int runBoot(kestrel::Arguments) {
    std::puts("boot: the library is not assembled yet");
    return 0;
}

const kestrel::CommandRegistration registration{{
    "boot",
    "[--settings DIR] [--server HOST:PORT] [--http URL]",
    "launch the library headless, run the loading scene to the lobby, print scenes and events",
    &runBoot,
}};

} // namespace
