#pragma once

#include "platform/engine/ActionTimeline.h"

class GameScene;

namespace engine {
class Node;
}

// The spread button over the first meld ("Spread"/"SpreadBtn") and the three hit buttons over
// the spread-box rows ("Hit" followed by 1 to 3, each with "HitBtn"), with their glows.
class SpreadHitButtons {
public:
    explicit SpreadHitButtons(GameScene& scene) : scene_(scene) {}

    // The hit buttons are wired with touches off.
    void wireHitButtons();
    // The spread and hit timelines; the spread button is wired.
    void createTimelines();

    // Shown while the first group of the hand is a meld of three or more.
    bool checkAndShowTapToSpread();
    // Shown over the first box that accepts the selected card.
    bool checkAndShowTapToHit();
    // The spread / hit check after a draw, a spread or a hit.
    void showSpreadOrHit();

    void hideSpread();
    void hideHits();
    engine::Node* hitNode(int row) const;

    engine::ActionTimeline* spreadTimeline() const { return spreadTimeline_.get(); }
    engine::ActionTimeline* hitTimeline() const { return hitTimeline_.get(); }
    void releaseAll();

private:
    // The row (1 to 3) whose right end lies level with the box's first card; 1 when none does.
    int rowOfBox(int box) const;

    GameScene& scene_;
    engine::RefPtr<engine::ActionTimeline> spreadTimeline_;
    engine::RefPtr<engine::ActionTimeline> hitTimeline_;
};
