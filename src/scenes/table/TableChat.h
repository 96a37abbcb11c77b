#pragma once

#include "platform/engine/Node.h"

#include <array>
#include <string>
#include <string_view>

class GameControllerInterface;

// One fixed chat phrase: the code that travels, its picture and its text.
struct ChatPhrase {
    std::string_view code;
    std::string_view picture;
    std::string_view phrase;
};

// The scene names the chat looks up.
struct TableChatNames {
    std::string_view chatBtn = "Buttons/ChatBtn";
    std::string_view chatPopup = "ChatPopup";
    std::string_view chatBg = "ChatBg";
    std::string_view closeBtn = "CloseBtn";
    std::string_view myBubble = "MessagePlayer1";
    std::string_view bubblePrefix = "MessagePlayer";
    std::string_view smile = "Smile";
    std::string_view message = "Messsage";
    std::string_view popupFile = "ChatPopup And Messages/ChatPopup.csb";
    std::string_view messageFile = "ChatPopup And Messages/Message.csb";
    std::string_view pictureFolder = "ChatPopup And Messages/Graphics And Particles/";
    std::string_view settingsStart = "SettingsStart";
    std::string_view settingsEnd = "SettingsEnd";
    std::string_view myMessage = "MyMessage";
};

// The chat of a table: the chat button and its popup of six phrases, the player's bubble and the
// opponents' bubbles. Codes travel as "M1" to "M6"; an unknown code shows nothing.
class TableChat {
public:
    static constexpr TableChatNames _names{};
    static constexpr std::array<ChatPhrase, 6> _chatMessage{{
        {"M1", "1.png", "This is awesome!"},
        {"M2", "2.png", "Why so long buddy,\n need help?"},
        {"M3", "3.png", "Yes! I got \nthe perfect card."},
        {"M4", "4.png", "You are in \ntrouble now."},
        {"M5", "5.png", "One more card \nplease."},
        {"M6", "6.png", "Any good cards \nout there?"},
    }};

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual GameControllerInterface* controller() = 0;
        // Wires a button to the scene's one button handler.
        virtual void wireButton(engine::Node* button) = 0;
    };

    TableChat(engine::Node* root, Listener& listener);

    // The phrase of a code, or null.
    static const ChatPhrase* phraseFor(std::string_view code);

    void enableChatButton();
    void disableChatButton();
    // The chat button: the popup opens.
    void openPopup();
    // A released button whose parent is the popup's "ChatBg".
    void onPopupButton(engine::Node* button);
    void showChatFromPlayer(const std::string& code);
    void showChatFromOpp(const std::string& code, int tablePosition);
    void closePopup();

private:
    void showBubble(engine::Node* bubble, const ChatPhrase& phrase);
    engine::Node* popupButtons() const;

    engine::Node* root;
    Listener& listener;
};
