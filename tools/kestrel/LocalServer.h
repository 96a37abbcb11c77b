#pragma once

#include "refserver/RefServer.h"

// The reference server `kestrel play` starts in its own process: bots, free loopback ports, quick
// bots and a short wait for seats, so hands follow each other as fast as the library plays them.
// The countdown to the next hand keeps the server's own length: the table shows a hand's end
// within it. When the server's timers read the library's clock, hands go by far faster than real
// time: the flood guard, which counts requests per real second, lets them through, and a turn
// gets a long grace, so that a loaded machine that starves the library's threads of time while
// its clock runs never decides a turn.
inline refserver::ServerOptions localServerOptions(bool onLibraryClock) {
    refserver::ServerOptions options;
    options.socketPort = 0;
    options.httpPort = 0;
    options.hall.rules.bots = true;
    options.hall.rules.seatWaitMs = 100;
    options.hall.rules.botDelayMs = 5;
    if (onLibraryClock) {
        options.limits.requestsPerSecond = 1e6;
        options.hall.rules.turnGraceMs = 600'000;
    }
    return options;
}
