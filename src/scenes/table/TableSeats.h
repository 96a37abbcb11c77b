#pragma once

#include "online/GameState.h"
#include "platform/engine/ActionTimeline.h"

#include <array>
#include <functional>
#include <string>

class GameScene;

namespace engine {
class Node;
}

// The three seats: avatar, name, level, dealer badge, stake, the "PlayerActive" marker and the
// turn glow of each table position.
class TableSeats {
public:
    // Downloads a picture reference into the image under the key ("OPP_PIC2", ...).
    using PictureDownload =
        std::function<void(engine::Node* image, const std::string& url, const std::string& key)>;

    explicit TableSeats(GameScene& scene) : scene_(scene) {}

    // The turn glows run on each seat's "PlayersTurn", hidden until a turn starts.
    void createTurnGlows();
    void setPictureDownload(PictureDownload download) { pictureDownload_ = std::move(download); }

    // "Player" followed by the table position, or null.
    engine::Node* seatNode(int tablePosition) const;
    // Fills and shows the opponent's seat; its fan, stake and glow too.
    void showOpponent(const oppProfiles& opponent, int dealerTablePosition, int stake);
    void showPlayerStake(int stake);
    void showPot(int amount);
    void showDealer(int tablePosition);
    void loopTurnGlow(int tablePosition);
    // The seat's "PlayerActive" and "PlayersTurn".
    void showTurn(int tablePosition);
    void hideTurn(int tablePosition);
    void hideTurnGlow(int tablePosition);

    engine::ActionTimeline* turnGlowTimeline(int tablePosition) const;
    void releaseAll();

private:
    engine::Node* seatChild(int tablePosition, std::string_view name) const;

    GameScene& scene_;
    std::array<engine::RefPtr<engine::ActionTimeline>, 3> turnGlowTimelines_;
    PictureDownload pictureDownload_;
};
