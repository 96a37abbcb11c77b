#pragma once

// Brings up the store and social-login plug-ins and installs the game's listeners on them.
struct GameLogicMain {
    static void initAll();
};
