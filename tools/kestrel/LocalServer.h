#pragma once

#include "refserver/RefServer.h"

// How `kestrel play` uses the reference server it starts in its own process.
struct LocalServerUse {
    // The server's timers read the library's clock (headless, not --realtime).
    bool onLibraryClock = false;
    // The automatic player, which leaves the table after its last hand.
    bool leavesAfterAHand = false;
};

// Quick bots on free loopback ports, so hands follow each other as fast as the library plays
// them. A player that leaves after a hand gets a countdown to the next hand twice the server's
// own: the table's end of a hand, behind the animations it still owes, can take longer than the
// ten seconds, and the player must be able to leave before the next deal. On the library's clock
// hands go by far faster than real time: the flood guard, which counts requests per real second,
// lets them through, and a turn gets a long grace, so that a loaded machine that starves the
// library's threads of time while its clock runs never decides a turn.
inline refserver::ServerOptions localServerOptions(LocalServerUse use) {
    refserver::ServerOptions options = refserver::withQuickBots();
    if (use.leavesAfterAHand)
        options.hall.rules.restartMs *= 2;
    if (use.onLibraryClock) {
        options.limits.requestsPerSecond = 1e6;
        options.hall.rules.turnGraceMs = 600'000;
    }
    return options;
}
