/*
 * Sends and shows the fixed chat phrases of a table. A code such as "M3" is at once the name of
 * the popup button, the text handed to the controller and the key that phraseFor looks up. A
 * released popup button goes through onPopupButton, which sends the code, shows the player's own
 * bubble and closes the popup; an opponent's code comes in through showChatFromOpp. Both
 * directions meet in showBubble, which hides the bubble again when its animation ends.
 */
#include "scenes/table/TableChat.h"

#include "online/GameControllerInterface.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Widget.h"
#include "scenes/table/TableNodes.h"

using engine::Node;

namespace {

std::string text(std::string_view view) {
    return std::string(view);
}

void setTouch(Node* node, bool enabled) {
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(node))
        widget->setTouchEnabled(enabled);
}

// Closing a popup: its closing animation on a new timeline, then hidden and its actions stopped.
void closeWith(Node* node, std::string_view file, std::string_view animation) {
    // This check is needed although playOnce accepts null: for a null node it runs the callback at
    // once, and the callback uses the node.
    if (!node)
        return;
    tablenodes::playOnce(node, text(file), text(animation), [node] {
        node->setVisible(false);
        // playOnce puts a new timeline on the node each time. Stopping the actions here keeps
        // finished timelines from piling up on a popup that is opened and closed often.
        node->stopAllActions();
    });
}

} // namespace

TableChat::TableChat(Node* root, Listener& listener) : root(root), listener(listener) {}

// The result points into the static phrase table, so it stays valid and nobody has to free it.
const ChatPhrase* TableChat::phraseFor(std::string_view code) {
    for (const ChatPhrase& phrase : _chatMessage)
        if (phrase.code == code)
            return &phrase;
    return nullptr;
}

Node* TableChat::popupButtons() const {
    return tablenodes::find(root, text(_names.chatPopup) + "/" + text(_names.chatBg));
}

void TableChat::enableChatButton() {
    if (Node* button = tablenodes::find(root, _names.chatBtn)) {
        listener.wireButton(button);
        setTouch(button, true);
        if (auto* widget = dynamic_cast<engine::ui::Widget*>(button))
            widget->setEnabled(true);
    }
    Node* buttons = popupButtons();
    if (!buttons)
        return;
    // Each phrase button is named after its code, so the phrase table also serves as the list of
    // buttons.
    for (const ChatPhrase& phrase : _chatMessage)
        if (Node* button = tablenodes::find(buttons, phrase.code)) {
            setTouch(button, true);
            listener.wireButton(button);
        }
    if (Node* close = tablenodes::find(buttons, _names.closeBtn)) {
        setTouch(close, true);
        listener.wireButton(close);
    }
}

void TableChat::disableChatButton() {
    if (Node* button = tablenodes::find(root, _names.chatBtn)) {
        setTouch(button, false);
        if (auto* widget = dynamic_cast<engine::ui::Widget*>(button))
            widget->setEnabled(false);
    }
    Node* buttons = popupButtons();
    if (!buttons)
        return;
    // A button that is no direct child comes back as null, which setTouch ignores.
    for (const ChatPhrase& phrase : _chatMessage)
        setTouch(buttons->getChildByName(phrase.code), false);
    setTouch(buttons->getChildByName(_names.closeBtn), false);
}

void TableChat::openPopup() {
    Node* popup = tablenodes::find(root, _names.chatPopup);
    if (!popup)
        return;
    popup->setVisible(true);
    tablenodes::playOnce(popup, text(_names.popupFile), text(_names.settingsStart));
}

void TableChat::closePopup() {
    closeWith(tablenodes::find(root, _names.chatPopup), _names.popupFile, _names.settingsEnd);
}

void TableChat::onPopupButton(Node* button) {
    if (!button)
        return;
    // The button's name decides: "M3" is sent and shown in the player's bubble, while "CloseBtn"
    // matches no phrase and goes straight to closing the popup.
    if (const ChatPhrase* phrase = phraseFor(button->getName())) {
        // Without a controller nothing is sent, but the player still sees the bubble.
        if (auto* controller = listener.controller())
            controller->sendChatMessage(text(phrase->code));
        showChatFromPlayer(text(phrase->code));
    }
    closePopup();
}

void TableChat::showBubble(Node* bubble, const ChatPhrase& phrase) {
    // As in closeWith, a null bubble must stop here, because playOnce would run the end callback
    // on it at once.
    if (!bubble)
        return;
    // For "M1" this loads "1.png" from the picture folder. A missing or different kind of node
    // costs only the picture; the text and the animation still follow.
    if (auto* picture = tablenodes::findAs<engine::ui::ImageView>(bubble, _names.smile))
        picture->loadTexture(text(_names.pictureFolder) + text(phrase.picture));
    tablenodes::setText(bubble, text(_names.smile) + "/" + text(_names.message), text(phrase.phrase));
    bubble->setVisible(true);
    tablenodes::playOnce(bubble, text(_names.messageFile), text(_names.myMessage), [bubble] {
        bubble->setVisible(false);
        bubble->stopAllActions();
    });
}

void TableChat::showChatFromPlayer(const std::string& code) {
    const ChatPhrase* phrase = phraseFor(code);
    if (!phrase)
        return;
    showBubble(tablenodes::find(root, _names.myBubble), *phrase);
}

void TableChat::showChatFromOpp(const std::string& code, int tablePosition) {
    const ChatPhrase* phrase = phraseFor(code);
    if (!phrase) {
        engine::log("table: unknown chat code \"" + code + "\"; ignored");
        return;
    }
    // Opponents sit at table positions 2 and 3, so 3 gives "MessagePlayer3". Position 1 is refused
    // because that bubble is the player's own.
    if (tablePosition < 2 || tablePosition > 3) {
        engine::log("table: chat from table position " + std::to_string(tablePosition) + "; ignored");
        return;
    }
    showBubble(tablenodes::find(root, text(_names.bubblePrefix) + std::to_string(tablePosition)), *phrase);
}
