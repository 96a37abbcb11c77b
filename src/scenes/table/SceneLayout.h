#pragma once

#include "platform/engine/Geometry.h"

#include <string_view>

// Which of the five table scene files fits the screen, and the sizes that depend on it.
struct SceneLayout {
    std::string_view sceneFileName;
    bool tabletLayout = false;

    // By the visible width over height.
    static SceneLayout choose(engine::Size visibleSize);

    // Cards lying in spread boxes.
    float spreadCardScale() const;
    // A card the player draws, as it joins the hand.
    float drawnCardScale() const;
    // Distance between neighbouring cards of an opponent's fan, for n cards.
    float opponentFanSpacing(int cardCount) const;
};

struct SpreadBoxLayout {
    static constexpr float boxOffset = 75.0f;
    static constexpr float cardSpacing = 35.0f;
    static constexpr float longBoxCardSpacing = 35.0f;
    static constexpr int rows = 3;
};
