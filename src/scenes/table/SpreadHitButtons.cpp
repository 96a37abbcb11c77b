/*
 * Offers the player a spread or a hit by showing the matching button over the table with its entry
 * animation and glow. The hand is checked for a meld first, and a hit is considered only when no
 * spread can be offered. createTimelines has to run before the checks for the entry animations to
 * play; without a timeline the button still appears, but unanimated. A failed check leaves the
 * buttons as they are, so hiding them is a separate call.
 */
#include "scenes/table/SpreadHitButtons.h"

#include "cards/PlayerCardManager.h"
#include "online/GameState.h"
#include "platform/engine/SceneReader.h"
#include "scenes/table/GameScene.h"

namespace {

const auto& nodes = GameScene::_sceneNodes;
const auto& touch = GameScene::_touchEventObjectNames;
const auto& animations = GameScene::_animationNames;

// The first two repeat ROW_COUNT and BOX_COUNT of SpreadBoxes and must stay equal to them.
constexpr int HIT_ROWS = 3;
constexpr int BOXES = 9;
constexpr int MELD_AT_LEAST = 3;

} // namespace

engine::Node* SpreadHitButtons::hitNode(int row) const {
    return scene_.lookup().node(std::string(nodes.Hit) + std::to_string(row));
}

void SpreadHitButtons::wireHitButtons() {
    for (int row = 1; row <= HIT_ROWS; ++row)
        if (engine::Node* hit = hitNode(row))
            scene_.wireButton(scene_.lookup().child(hit, touch.HitBtn), false);
}

// A missing timeline is reported and left null, which the checks below test before use. The spread
// button is wired either way.
void SpreadHitButtons::createTimelines() {
    spreadTimeline_ = engine::SceneReader::createTimeline(std::string(animations.SpreadFile));
    hitTimeline_ = engine::SceneReader::createTimeline(std::string(animations.HitFile));
    if (!spreadTimeline_)
        scene_.lookup().report("timeline file \"" + std::string(animations.SpreadFile) + "\" missing");
    if (!hitTimeline_)
        scene_.lookup().report("timeline file \"" + std::string(animations.HitFile) + "\" missing");
    if (engine::Node* spread = scene_.lookup().node(nodes.Spread))
        scene_.wireButton(scene_.lookup().child(spread, touch.SpreadBtn), true);
}

bool SpreadHitButtons::checkAndShowTapToSpread() {
    GameState* table = scene_.gameState();
    if (!table)
        return false;
    // Regrouping comes first because the size test below depends on the current groups. That
    // result is used as a number: 2 gives no button, 3 does.
    PlayerCardManager::getInstance().groupCards(table->getSortDetails());
    if (PlayerCardManager::getInstance().isContainsGroup() < MELD_AT_LEAST)
        return false;
    engine::Node* spread = scene_.lookup().node(nodes.Spread);
    if (!spread)
        return false;
    const auto& lookup = scene_.lookup();
    engine::Node* glow = lookup.child(spread, nodes.Glow);
    SceneLookup::stopActions(glow);
    if (spreadTimeline_) {
        // The same timeline object is reused by each check, so it is taken off the node before it
        // runs again.
        spread->stopAction(spreadTimeline_.get());
        spread->runAction(spreadTimeline_);
        // The glow waits for the end of the entry animation.
        spreadTimeline_->setAnimationEndCallFunc(std::string(animations.SpreadIn), [this, glow] {
            scene_.lookup().runAndPlay(glow, animations.SpreadGlowFile, animations.Glow, true);
        });
        // Tested before the button is made visible below; a button already on show does not play
        // its entry again.
        if (!spread->isVisible())
            lookup.play(spreadTimeline_.get(), animations.SpreadIn, false, animations.SpreadFile);
    }
    spread->setVisible(true);
    SceneLookup::setTouchEnabled(lookup.child(spread, touch.SpreadBtn), true);
    return true;
}

// The box number must be 1 to 9, as it indexes the list directly. An empty box has no card to
// compare and counts as row 1.
int SpreadHitButtons::rowOfBox(int box) const {
    const auto& boxNodes = scene_.state().spreadBoxNodes[box - 1];
    if (boxNodes.empty())
        return 1;
    const float firstY = boxNodes.front()->getPositionY();
    for (int row = 1; row <= HIT_ROWS; ++row) {
        const std::string path = std::string(nodes.SpreadRow) + std::to_string(row) + std::string(nodes.Right);
        if (engine::Node* end = SceneLookup::find(scene_.getRootNode(), path); end && end->getPositionY() == firstY)
            return row;
    }
    return 1;
}

bool SpreadHitButtons::checkAndShowTapToHit() {
    GameState* table = scene_.gameState();
    const int card = PlayerCardManager::getInstance().getSelectedCard();
    if (!table || card < 1)
        return false;
    int box = 0;
    // The loop ends at the first accepting box, the same lowest-number choice that onHitButton
    // makes when pressed.
    for (int candidate = 1; candidate <= BOXES && box == 0; ++candidate)
        if (table->isHitAllowed(candidate, card))
            box = candidate;
    if (box == 0)
        return false;
    engine::Node* hit = hitNode(rowOfBox(box));
    if (!hit)
        return false;
    const auto& boxNodes = scene_.state().spreadBoxNodes[box - 1];
    if (!boxNodes.empty()) {
        const float first = boxNodes.front()->getPositionX();
        const float last = boxNodes.back()->getPositionX();
        // Centres the button over the box, taking its x as its left edge. With cards from 200 to
        // 270 and a width of 100, it goes to 200 + 35 - 50 = 185. Only x changes, since each row
        // has its own button node.
        hit->setPositionX(first + (last - first) * 0.5f - hit->getContentSize().width * 0.5f);
    }
    const auto& lookup = scene_.lookup();
    engine::Node* glow = lookup.child(hit, nodes.Glow);
    SceneLookup::stopActions(glow);
    if (hitTimeline_) {
        hit->stopAction(hitTimeline_.get());
        hit->runAction(hitTimeline_);
        hitTimeline_->setAnimationEndCallFunc(std::string(animations.HitIn), [this, glow] {
            scene_.lookup().runAndPlay(glow, animations.HitGlowFile, animations.Glow, true);
        });
        // Unlike the spread button's, this entry animation plays on each successful check, even if
        // the button is already visible.
        lookup.play(hitTimeline_.get(), animations.HitIn, false, animations.HitFile);
    }
    hit->setVisible(true);
    SceneLookup::setTouchEnabled(lookup.child(hit, touch.HitBtn), true);
    return true;
}

void SpreadHitButtons::showSpreadOrHit() {
    if (!checkAndShowTapToSpread())
        checkAndShowTapToHit();
}

// Stops the timeline on the button node and turns touches off along with visibility. The glow's
// actions belong to its own node and are stopped by the next successful check.
void SpreadHitButtons::hideSpread() {
    engine::Node* spread = SceneLookup::find(scene_.getRootNode(), nodes.Spread);
    if (!spread)
        return;
    spread->stopAllActions();
    spread->setVisible(false);
    SceneLookup::setTouchEnabled(spread->getChildByName(touch.SpreadBtn), false);
}

// Which row is showing is not recorded, so all three are hidden.
void SpreadHitButtons::hideHits() {
    for (int row = 1; row <= HIT_ROWS; ++row) {
        engine::Node* hit = SceneLookup::find(scene_.getRootNode(), std::string(nodes.Hit) + std::to_string(row));
        if (!hit)
            continue;
        hit->setVisible(false);
        SceneLookup::setTouchEnabled(hit->getChildByName(touch.HitBtn), false);
        hit->stopAllActions();
    }
}

// Drops this object's references; checks made afterwards show the buttons without their entry
// animations.
void SpreadHitButtons::releaseAll() {
    spreadTimeline_ = nullptr;
    hitTimeline_ = nullptr;
}
