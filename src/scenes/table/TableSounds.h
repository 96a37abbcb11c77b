#pragma once

#include <string_view>

class GameScene;

// The table's sound effects, played once at pitch 1, pan 0, gain 1, and the turn-timer alert beep.
class TableSounds {
public:
    explicit TableSounds(GameScene& scene) : scene_(scene) {}

    void preload(std::string_view path);
    // Answers the effect id.
    unsigned play(std::string_view path);
    void startBeep();
    void stopBeep();

private:
    GameScene& scene_;
};
