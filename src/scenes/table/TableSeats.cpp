/*
 * Fills and highlights the seats at table positions 1 to 3, finding each node by name through the
 * scene's lookup. createTurnGlows must run first, since it makes the timelines that loopTurnGlow
 * plays. The looping and the visibility of a glow are separate: a glow may run while hidden, and
 * showTurn and hideTurn decide whether it is seen. Positions outside the range give null nodes and
 * timelines.
 */
#include "scenes/table/TableSeats.h"

#include "platform/engine/ImageView.h"
#include "scenes/table/GameScene.h"

namespace {

const auto& nodes = GameScene::_sceneNodes;
const auto& animations = GameScene::_animationNames;
const auto& texts = GameScene::_texts;

std::string money(int amount) {
    return std::string(texts.moneyPrefix) + std::to_string(amount);
}

bool validPosition(int tablePosition) {
    return tablePosition >= 1 && tablePosition <= 3;
}

} // namespace

void TableSeats::createTurnGlows() {
    for (int position = 1; position <= 3; ++position) {
        engine::Node* glow = seatChild(position, nodes.PlayersTurn);
        // The player's own seat uses a different glow file from the opponents' seats.
        const auto file = position == 1 ? animations.PlayersTurnFile : animations.OpponentsTurnFile;
        turnGlowTimelines_[position - 1] = scene_.lookup().runTimeline(glow, file);
        SceneLookup::setVisible(glow, false);
    }
}

engine::Node* TableSeats::seatNode(int tablePosition) const {
    if (!validPosition(tablePosition))
        return nullptr;
    // Position 2, for example, gives the prefix followed by "2".
    return scene_.lookup().node(std::string(nodes.Player) + std::to_string(tablePosition));
}

engine::Node* TableSeats::seatChild(int tablePosition, std::string_view name) const {
    engine::Node* seat = seatNode(tablePosition);
    return seat ? scene_.lookup().child(seat, name) : nullptr;
}

// Does nothing when the seat is not found. Stake and glow are set only for positions 2 and 3; the
// player's stake goes through showPlayerStake.
void TableSeats::showOpponent(const oppProfiles& opponent, int dealerTablePosition, int stake) {
    const int position = opponent.tablePosition;
    engine::Node* seat = seatNode(position);
    if (!seat)
        return;
    const auto& lookup = scene_.lookup();
    SceneLookup::setText(lookup.child(seat, texts.AvtarName), opponent.name);
    SceneLookup::setVisible(lookup.child(seat, texts.Star), true);
    SceneLookup::setText(lookup.child(seat, texts.Level), std::to_string(opponent.level));
    engine::Node* picture = lookup.child(seat, texts.avtarImage);
    // A picture reference containing the http mark goes to the download callback, with a key that
    // ends in the position so each seat has its own. Any other non-empty reference is loaded as a
    // texture, if the node is an ImageView.
    if (opponent.profilePic.find(texts.httpMark) != std::string::npos) {
        // With no callback set, the seat keeps its present picture.
        if (pictureDownload_)
            pictureDownload_(picture, opponent.profilePic,
                             std::string(texts.opponentPictureKeyPrefix) + std::to_string(position));
    } else if (auto* image = dynamic_cast<engine::ui::ImageView*>(picture); image && !opponent.profilePic.empty()) {
        image->loadTexture(opponent.profilePic);
    }
    seat->setVisible(true);
    if (position == dealerTablePosition)
        showDealer(position);
    if (position != 2 && position != 3)
        return;
    loopTurnGlow(position);
    engine::Node* pot = lookup.node(std::string(nodes.PotPlayer) + std::to_string(position));
    SceneLookup::setText(pot, money(stake));
    SceneLookup::setVisible(pot, true);
}

void TableSeats::showPlayerStake(int stake) {
    SceneLookup::setText(scene_.lookup().node(std::string(nodes.PotPlayer) + "1"), money(stake));
}

void TableSeats::showPot(int amount) {
    SceneLookup::setText(scene_.lookup().node(nodes.GamePot), money(amount));
}

void TableSeats::showDealer(int tablePosition) {
    engine::Node* dealer = seatChild(tablePosition, animations.Dealer);
    scene_.lookup().runAndPlay(dealer, animations.DealerFile, animations.DealerAppear, false);
}

// Only runs the animation; the glow node stays hidden until showTurn.
void TableSeats::loopTurnGlow(int tablePosition) {
    scene_.lookup().play(turnGlowTimeline(tablePosition), animations.PlayersTurn, true);
}

void TableSeats::showTurn(int tablePosition) {
    SceneLookup::setVisible(seatChild(tablePosition, texts.PlayerActive), true);
    SceneLookup::setVisible(seatChild(tablePosition, nodes.PlayersTurn), true);
}

// Hides the active marker as well as the glow, while hideTurnGlow leaves the marker showing.
void TableSeats::hideTurn(int tablePosition) {
    SceneLookup::setVisible(seatChild(tablePosition, texts.PlayerActive), false);
    hideTurnGlow(tablePosition);
}

void TableSeats::hideTurnGlow(int tablePosition) {
    SceneLookup::setVisible(seatChild(tablePosition, nodes.PlayersTurn), false);
}

// Positions count from 1 and the array from 0; the range check keeps the index within 0 to 2.
engine::ActionTimeline* TableSeats::turnGlowTimeline(int tablePosition) const {
    return validPosition(tablePosition) ? turnGlowTimelines_[tablePosition - 1].get() : nullptr;
}

// Drops the references; turnGlowTimeline then answers null until createTurnGlows runs again.
void TableSeats::releaseAll() {
    for (auto& timeline : turnGlowTimelines_)
        timeline = nullptr;
}
