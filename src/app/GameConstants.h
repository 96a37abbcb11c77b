#pragma once

#include "cards/CardTables.h"
#include "online/PacketParamNames.h"

// Fixed texts of the table packets, the suits and the hand-display settings.
struct GameConstants {
    static inline const GamePacketParamNames _gamePacketParamName{};
    static inline const CardTypeNames _cardType{};
    static inline const GameSettingNames _gameSetting{};
};
