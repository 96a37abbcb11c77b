#pragma once

#include "core/CustomListenerNames.h"
#include "player/StorageTables.h"
#include "services/LpEventNames.h"

// Fixed texts of the player record, the application events and the analytics events.
struct ManagerConstants {
    static inline const StorageNames _storageNames{};
    static inline const DefaultPlayerData _defaultPlayerData{};
    static inline const CustomListenerNames _customListenerNames{};
    static inline const RateOptions _rateOptions{};
    static inline const LpEventNames _lpEventNames{};
};
