/*
 * Checks the chat popup and the speech bubbles of the three seats on a small node tree. A phrase
 * button's name doubles as the code sent to the controller, and the same code picks the picture
 * and text of a bubble. The fixture is the chat's listener: it passes on the recording controller
 * and notes which buttons are wired. Closing the popup and hiding a bubble take time, so the tests
 * advance the pump before they look.
 */
#include "scenes/table/TableChat.h"

#include "TablePartTest.h"
#include "platform/engine/Button.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Text.h"

namespace {

using engine::Node;

class TableChatTest : public TablePartTest, public TableChat::Listener {
protected:
    // The popup and bubbles start hidden, so a test that finds one visible knows that the chat
    // showed it. The nodes are added before TableChat is built on their root.
    void SetUp() override {
        TablePartTest::SetUp();
        auto button = engine::ui::Button::create();
        button->setName("ChatBtn");
        add(root.get(), "Buttons")->addChild(button);
        add(root.get(), "ChatPopup", {667, 375}, "ChatPopup And Messages/ChatPopup.csb")->setVisible(false);
        for (int position = 1; position <= 3; ++position)
            add(root.get(), "MessagePlayer" + std::to_string(position), {}, "ChatPopup And Messages/Message.csb")
                ->setVisible(false);
        chat = std::make_unique<TableChat>(root.get(), *this);
    }
    Node* node(const std::string& name) const { return root->getChildByName(name); }
    Node* popupButton(const char* name) const {
        return node("ChatPopup")->getChildByName("ChatBg")->getChildByName(name);
    }
    std::string bubbleText(int position) const {
        return node("MessagePlayer" + std::to_string(position))
            ->getChildByName("Smile")
            ->getChildByName<engine::ui::Text>("Messsage")
            ->getString();
    }

    GameControllerInterface* controller() override { return &recorder; }
    void wireButton(Node* button) override { wired.push_back(button->getName()); }

    std::unique_ptr<TableChat> chat;
    std::vector<std::string> wired;
};

TEST_F(TableChatTest, APhrasePressedIsSentShownInThePlayersBubbleAndClosesThePopup) {
    chat->enableChatButton();
    // The phrase buttons and the close button are wired along with the chat button, and the
    // comparison fixes their order too.
    EXPECT_EQ(wired, (std::vector<std::string>{"ChatBtn", "M1", "M2", "M3", "M4", "M5", "M6", "CloseBtn"}));
    chat->openPopup();
    EXPECT_TRUE(node("ChatPopup")->isVisible());
    pump.advance(0.5);

    chat->onPopupButton(popupButton("M2"));
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"sendChatMessage(M2)"});
    Node* bubble = node("MessagePlayer1");
    // The player's own bubble appears at once, without waiting for an answer from the controller.
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->getChildByName<engine::ui::ImageView>("Smile")->getTextureFile(),
              "ChatPopup And Messages/Graphics And Particles/2.png");
    EXPECT_EQ(bubbleText(1), "Why so long buddy,\n need help?");
    pump.advance(0.5);
    EXPECT_FALSE(node("ChatPopup")->isVisible()) << "closed at the end of its closing animation";
    // By now 3.5 seconds have passed since the press, and the bubble has hidden itself.
    pump.advance(3);
    EXPECT_FALSE(bubble->isVisible());
}

TEST_F(TableChatTest, AnOpponentsCodeShowsTheBubbleOfItsSeatAndAnUnknownCodeNothing) {
    chat->showChatFromOpp("M5", 3);
    EXPECT_TRUE(node("MessagePlayer3")->isVisible());
    EXPECT_FALSE(node("MessagePlayer2")->isVisible());
    EXPECT_EQ(bubbleText(3), "One more card \nplease.");
    // Codes match exactly: M7 lies past the last phrase, and a small letter or a trailing space is
    // enough to show nothing.
    for (const char* code : {"M7", "", "m1", "M1 "}) {
        SCOPED_TRACE(code);
        chat->showChatFromOpp(code, 2);
        chat->showChatFromPlayer(code);
        EXPECT_FALSE(node("MessagePlayer2")->isVisible());
        EXPECT_FALSE(node("MessagePlayer1")->isVisible());
    }
}

TEST_F(TableChatTest, TheCloseButtonOrAnyOtherChildJustClosesThePopup) {
    chat->openPopup();
    pump.advance(0.5);
    chat->onPopupButton(popupButton("CloseBtn"));
    pump.advance(0.5);
    EXPECT_FALSE(node("ChatPopup")->isVisible());
    // The close button takes the same path as the phrases, so this shows that its name is not sent
    // as a message.
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_FALSE(node("MessagePlayer1")->isVisible());
}

TEST_F(TableChatTest, AFinishedHandSwitchesTheChatOff) {
    chat->enableChatButton();
    // Enabled first, so that the flags checked below were cleared by this call and were not merely
    // never set.
    chat->disableChatButton();
    auto* button = node("Buttons")->getChildByName<engine::ui::Button>("ChatBtn");
    EXPECT_FALSE(button->isTouchEnabled());
    EXPECT_FALSE(button->isEnabled());
    // The first and last phrases and the close button are checked, because an open popup could
    // otherwise still send.
    for (const char* name : {"M1", "M6", "CloseBtn"})
        EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(popupButton(name))->isTouchEnabled()) << name;
}

} // namespace
