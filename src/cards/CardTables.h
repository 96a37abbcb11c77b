#pragma once

#include <array>
#include <string_view>

// The four suit names. Card numbers run in blocks of thirteen in this order: 1-13 spades,
// 14-26 hearts, 27-39 diamonds, 40-52 clubs.
struct CardTypeNames {
    std::string_view SPADE = "SPADE";
    std::string_view HEART = "HEART";
    std::string_view DIAMOND = "DIAMOND";
    std::string_view CLUB = "CLUB";

    constexpr std::array<std::string_view, 4> entries() const { return {SPADE, HEART, DIAMOND, CLUB}; }
};

// The hand-display setting words: three sort words and two card-face words.
struct GameSettingNames {
    std::string_view BYSUIT = "BYSUIT";
    std::string_view BYRANK = "BYRANK";
    std::string_view BYMANUAL = "BYMANUAL";
    std::string_view BIGFACE = "BIGFACE";
    std::string_view SMALLFACE = "SMALLFACE";

    constexpr std::array<std::string_view, 5> entries() const {
        return {BYSUIT, BYRANK, BYMANUAL, BIGFACE, SMALLFACE};
    }
};
