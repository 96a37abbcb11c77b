/*
 * Creates card nodes from the card scene file, runs their flip animations and ties each node to a
 * card number. showCard has the number written into the node's name through GameScene, and
 * cardNumberOf reads it back from that name, so renaming a node changes the card it counts as.
 * Numbers outside 1 to 52 are turned away before a name or an image changes.
 */
#include "scenes/table/CardNodes.h"

#include "platform/engine/Log.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/SceneReader.h"
#include "scenes/table/GameScene.h"


namespace CardNodes {

namespace {

constexpr int FIRST_CARD = 1;
constexpr int LAST_CARD = 52;

} // namespace

engine::RefPtr<engine::Node> create() {
    const std::string file(GameScene::_animationNames.CardFile);
    auto node = engine::SceneReader::createNode(file);
    if (!node)
        engine::log("table scene: card scene file \"" + file + "\" missing");
    return node;
}

engine::ActionTimeline* flip(engine::Node* cardNode, std::string_view animation) {
    if (!cardNode)
        return nullptr;
    auto timeline = engine::SceneReader::createTimeline(std::string(GameScene::_animationNames.CardFile));
    if (!timeline)
        return nullptr;
    cardNode->runAction(timeline);
    if (!timeline->IsAnimationInfoExists(std::string(animation))) {
        engine::log("table scene: card animation \"" + std::string(animation) + "\" missing");
        return nullptr;
    }
    timeline->play(std::string(animation), false);
    // The local reference ends here, so the caller gets a borrowed pointer, good for as long as
    // the node's running action holds the timeline.
    return timeline.get();
}

std::string faceImagePath(int cardNumber, std::string_view faceSet) {
    if (cardNumber < FIRST_CARD || cardNumber > LAST_CARD)
        return {};
    const auto& texts = GameScene::_texts;
    std::string path(texts.cardImageFolder);
    path += faceSet;
    // Card 7 becomes "07" and card 12 stays "12", giving two digits for every card.
    if (cardNumber < 10)
        path += '0';
    path += std::to_string(cardNumber);
    path += texts.cardImageExtension;
    return path;
}

void showCard(engine::Node* cardNode, int cardNumber) {
    if (!cardNode)
        return;
    if (cardNumber < FIRST_CARD || cardNumber > LAST_CARD) {
        engine::log("table scene: card number " + std::to_string(cardNumber) + " is not a card; not shown");
        return;
    }
    GameScene::setCardNameFromCardNumber(cardNumber, cardNode);
    GameScene::loadCardImageFromFile(cardNumber, cardNode->getChildByName(GameScene::_cardFaceNames.CardFront));
}

int cardNumberOf(const engine::Node* cardNode) {
    if (!cardNode)
        return 0;
    return engine::parseNumber<int>(cardNode->getName()).value_or(0);
}

} // namespace CardNodes
