/*
 * Exercises the help popup through its controller and its own buttons: paging, closing and the
 * size of the texts. The fixture loads the popup in SetUp, and tests that need it on screen call
 * open, which also runs half a second of frames. The text check reads the page nodes without
 * opening the popup.
 */
#include "ui/help/HelpNew.h"

#include "../LobbyPanelTest.h"
#include "platform/engine/Text.h"
#include "ui/help/HelpNewController.h"

#include <sstream>

namespace {

struct HelpTest : LobbyPanelTest {
    void SetUp() override {
        LobbyPanelTest::SetUp();
        panel = load<HelpNew>("HelpPopup/HelpPopup.csb");
        ASSERT_NE(panel, nullptr);
    }
    void open() {
        HelpNewController::getInstance()->showHelp();
        pump.advance(0.5);
    }
    HelpNew* panel = nullptr;
};

TEST_F(HelpTest, OpensOnTheFirstPageAndPagesStopAtBothEnds) {
    open();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_EQ(panel->getPageCount(), 6);
    EXPECT_EQ(panel->getCurrentPage(), 1);
    EXPECT_FALSE(at(panel, "HelpBg/PrevBtn")->isVisible());
    for (int page = 2; page <= 6; ++page) {
        pump.tap(at(panel, "HelpBg/NextBtn"));
        EXPECT_EQ(panel->getCurrentPage(), page);
        EXPECT_TRUE(at(panel, "HelpBg/Page" + std::to_string(page))->isVisible());
        EXPECT_FALSE(at(panel, "HelpBg/Page" + std::to_string(page - 1))->isVisible());
    }
    EXPECT_FALSE(at(panel, "HelpBg/NextBtn")->isVisible()) << "no page after the last";
    EXPECT_EQ(at<engine::ui::Text>(panel, "HelpBg/PageNumber")->getString(), "6 / 6");
    pump.tap(at(panel, "HelpBg/PrevBtn"));
    EXPECT_EQ(panel->getCurrentPage(), 5);
    // The panel stands on page 5 here, so ending on 6 shows that 99 was limited to the last page
    // and not ignored.
    panel->showPage(99);
    EXPECT_EQ(panel->getCurrentPage(), 6);
}

TEST_F(HelpTest, CloseButtonAndBlackoutCloseItAndItOpensAgainOnPageOne) {
    for (const char* closer : {"HelpBg/CloseBtn", "Blackout"}) {
        SCOPED_TRACE(closer);
        open();
        // Leaves page one before closing, otherwise the check after reopening would pass without
        // any reset.
        pump.tap(at(panel, "HelpBg/NextBtn"));
        pump.tap(at(panel, closer));
        pump.advance(1);
        EXPECT_FALSE(panel->isVisible());
        open();
        EXPECT_EQ(panel->getCurrentPage(), 1);
        pump.tap(at(panel, closer));
        pump.advance(1);
    }
}

// The rules have to be read on a phone: every page keeps to a box of 13 lines of 62 characters.
TEST_F(HelpTest, EveryPageHasATitleAndABodyThatFitsItsBox) {
    for (int page = 1; page <= panel->getPageCount(); ++page) {
        SCOPED_TRACE(page);
        auto* title = at<engine::ui::Text>(panel, "HelpBg/Page" + std::to_string(page) + "/Title");
        auto* body = at<engine::ui::Text>(panel, "HelpBg/Page" + std::to_string(page) + "/Body");
        // Stops the test on a missing node, because the next lines dereference both pointers.
        ASSERT_TRUE(title && body);
        EXPECT_FALSE(title->getString().empty());
        std::istringstream lines(body->getString());
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count)
            EXPECT_LE(line.size(), 62u) << line;
        EXPECT_GE(count, 3);
        EXPECT_LE(count, 13);
    }
}

} // namespace
