#pragma once

#include "cards/CardTables.h"
#include "online/PacketParamNames.h"

#include <array>
#include <string_view>

// Fixed texts of the table packets, the suits and the hand-display settings.
struct GameConstants {
    static inline const GamePacketParamNames _gamePacketParamName{};
    static inline const CardTypeNames _cardType{};
    static inline const GameSettingNames _gameSetting{};
    // Stored setting: the stake of the running table has been taken off the balance.
    static constexpr std::string_view _betDeductedKey{"BET_DEDUCTED"};
    // The table's scene files, by layout: tablet, 16:9, 960x640, 1280x800, 1024x600.
    static constexpr std::array<std::string_view, 5> _gameScenes{
        "GameSceneIpad.csb", "GameScene.csb", "AndroidGameScene960x640.csb", "AndroidGameScene1280x800.csb",
        "AndroidGameScene1024x600.csb"};
};
