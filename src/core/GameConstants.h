#pragma once

#include "cards/CardTables.h"
#include "online/PacketParamNames.h"

#include <string_view>

// Fixed texts of the table packets, the suits and the hand-display settings.
struct GameConstants {
    static inline const GamePacketParamNames _gamePacketParamName{};
    static inline const CardTypeNames _cardType{};
    static inline const GameSettingNames _gameSetting{};
    // Stored setting: the stake of the running table has been taken off the balance.
    static constexpr std::string_view _betDeductedKey{"BET_DEDUCTED"};
};
