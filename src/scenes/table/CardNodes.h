#pragma once

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Node.h"

#include <string>
#include <string_view>

// Card nodes: instances of the card scene file, named after their card number, with the face
// image of the card in "CardFront".
namespace CardNodes {

// A new card node from the card scene file; null (one diagnostic) when the file is missing.
engine::RefPtr<engine::Node> create();
// A new card timeline running on the node, playing the animation once; null when either is missing.
engine::ActionTimeline* flip(engine::Node* cardNode, std::string_view animation);

// "Cards/Graphics And Particles/" + face set + the card number in two digits + ".png"; empty for a
// number outside 1-52.
std::string faceImagePath(int cardNumber, std::string_view faceSet);
// Shows the card's face on the node (its "CardFront" image) and names the node after the card.
// A number outside 1-52 shows nothing and logs once per call.
void showCard(engine::Node* cardNode, int cardNumber);
// The card number a node's name carries, or 0.
int cardNumberOf(const engine::Node* cardNode);

} // namespace CardNodes
