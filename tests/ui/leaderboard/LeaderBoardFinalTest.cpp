/*
 * Tests the leaderboard panel at two depths. Some tests go through the controller to a reference
 * server running on this machine and wait for the answer, while others pass JSON text straight to
 * the panel's completion handler. Pictures come from a second local server that records the
 * requested paths, so a test can tell what was fetched. Network results need the pump to run
 * before they show in the panel, hence the order of waiting for requests, waiting for the client
 * to go idle, draining and then checking.
 */
#include "ui/leaderboard/LeaderBoardFinal.h"

#include "../LobbyPanelTest.h"
#include "../LocalHttpServer.h"
#include "core/DeploymentSettings.h"
#include "platform/engine/HttpClient.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Text.h"
#include "platform/engine/UserDefault.h"
#include "player/PlayerDataManager.h"
#include "refserver/RefServer.h"
#include "ui/leaderboard/LeaderBoardFinalController.h"

#include <fstream>
#include <sstream>

namespace {

const std::string kDefaultPic = "Leaderboard/Graphics And Particles/DefaultPic.png";
const std::string kAvatar = "Avatar/Avtatar2/Graphics And Particles/m2.png";
constexpr engine::Color4B kYellow{255, 255, 0, 255};

// Binary mode keeps the image bytes unchanged. A file that cannot be opened gives an empty string,
// not an error.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

refserver::ServerOptions serverOptions() {
    refserver::ServerOptions options;
    // Port 0 lets the system pick a free port, so the real number is known only after the server
    // has started.
    options.socketPort = 0;
    options.httpPort = 0;
    return options;
}

struct LeaderboardTest : LobbyPanelTest {
    void SetUp() override {
        LobbyPanelTest::SetUp();
        // The server starts first because the base address needs its port. The guid set below
        // matches the account named "me" in the first test, which is how the panel finds the
        // player's own entry.
        ASSERT_TRUE(server.start());
        DeploymentSettings settings;
        settings.baseAddress = "http://127.0.0.1:" + std::to_string(server.httpPort()) + "/";
        DeploymentSettings::install(settings);
        PlayerDataManager::getInstance()->getCurrentPlayerData()->setGuid("me");
        panel = load<LeaderBoardFinal>("Leaderboard/Leaderboard.csb");
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override {
        // Requests still under way are given up to five seconds to finish before the server they
        // talk to is stopped.
        engine::HttpClient::getInstance()->waitForIdle(std::chrono::seconds(5));
        server.stop();
        DeploymentSettings::install({});
    }

    // Registers the player, then overwrites level and winnings on the returned record and syncs it
    // back. A failed ASSERT leaves only this helper; the calling test goes on.
    void account(const std::string& guid, const std::string& nick, const std::string& pic, int level, int totalWin) {
        auto& accounts = server.accounts();
        auto made = accounts.registerPlayer(guid, nick, pic);
        ASSERT_TRUE(made);
        made->level = level;
        made->totalWin = totalWin;
        ASSERT_TRUE(accounts.sync(*made));
    }

    // The loading board has to be visible right after the call; its disappearance is the sign that
    // the answer was handled. Twenty seconds is an upper limit, not a fixed delay.
    void openAndWaitForTheLeagues() {
        LeaderBoardFinalController::getInstance()->playLeaderboard();
        ASSERT_TRUE(at(panel, "LoadingBoard")->isVisible());
        ASSERT_TRUE(pump.waitFor([&] { return !at(panel, "LoadingBoard")->isVisible(); }, std::chrono::seconds(20)));
    }
    // Skips the network and calls the handler directly. Text that does not parse is passed on as
    // well, so the handler has to cope with a document that holds no object.
    void answer(const std::string& json) {
        rapidjson::Document document;
        document.Parse(json.c_str());
        panel->onLeaderboardLoadComplete(document);
    }

    // For example, row("Pro", 2) looks up "Leaderboard/ProPopup/Rank2".
    engine::Node* row(const std::string& league, int number) {
        return at(panel, "Leaderboard/" + league + "Popup/Rank" + std::to_string(number));
    }
    // A missing label reads "?", so the comparison fails with a readable text and no null pointer
    // is dereferenced.
    std::string cell(const std::string& league, int number, const std::string& name) {
        auto* label = at<engine::ui::Text>(row(league, number), name);
        return label ? label->getString() : "?";
    }
    bool visible(const std::string& path) { return at(panel, path)->isVisible(); }

    refserver::RefServer server{serverOptions()};
    LeaderBoardFinal* panel = nullptr;
};

TEST_F(LeaderboardTest, TheReferenceServersLeaguesFillThePopupsWithTheirPictures) {
    LocalHttpServer pictures([](httplib::Server& http) {
        const std::string png = fileBytes(std::string(KESTREL_SOURCE_DIR) + "/res/Avatar/Avtatar2/Graphics And Particles/f2.png");
        // The handler outlives the local string, so it captures its own copy of the image.
        http.Get("/pic.png", [png](const httplib::Request&, httplib::Response& response) {
            response.set_content(png, "image/png");
        });
        http.Get("/missing.png", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    });
    // The level picks the league and the winnings pick the place in it: levels 1 to 5 land among
    // the rookies, 30 and 40 among the pros, 60 among the champions. The rookies' 900, 700, 500
    // and 100 give ranks 1 to 4.
    account("ana", "Ana", pictures.url("/pic.png"), 3, 900);
    account("ben", "Ben", pictures.url("/missing.png"), 5, 700);
    // The blanks around the path make the picture load only if the name is trimmed first.
    account("me", "Me", "  " + kAvatar + " ", 2, 500);
    // The link contains "http" but does not start with it, so a plain substring search would
    // wrongly accept it.
    account("cid", "Cid", "file:///etc/hostname?http", 1, 100);
    account("pro1", "Pia", "", 30, 5000);
    account("pro2", "Pat", "", 40, 4000);
    account("champ", "Cleo", "", 60, 90000);

    openAndWaitForTheLeagues();
    EXPECT_EQ(LeaderBoardFinal::getFlag(), 1);
    const std::tuple<int, const char*, const char*, const char*> rookies[] = {
        {1, "Ana", "900", "3"}, {2, "Ben", "700", "5"}, {3, "Me", "500", "2"}, {4, "Cid", "100", "1"}};
    for (auto [number, nick, chips, level] : rookies) {
        SCOPED_TRACE(nick);
        EXPECT_TRUE(row("Rookie", number)->isVisible());
        EXPECT_EQ(cell("Rookie", number, "Rank"), std::to_string(number));
        EXPECT_EQ(cell("Rookie", number, "Name"), nick);
        EXPECT_EQ(cell("Rookie", number, "Chips"), chips);
        EXPECT_EQ(cell("Rookie", number, "Level"), level);
        const bool own = number == 3;
        // Comparing two booleans covers both directions: row 3 must be yellow and the other three
        // must not be.
        EXPECT_EQ(at<engine::ui::Text>(row("Rookie", number), "Name")->getTextColor() == kYellow, own);
    }
    EXPECT_FALSE(row("Rookie", 5)->isVisible()) << "rows without an entry stay empty";
    EXPECT_FALSE(row("Rookie", 7)->isVisible());
    // Rank 3 of the player: the top-6 message in place of the own row at the bottom.
    EXPECT_TRUE(visible("Leaderboard/RookiePopup/Message"));
    EXPECT_EQ(at<engine::ui::Text>(panel, "Leaderboard/RookiePopup/Message/Message")->getString(),
              "Well done! You've reached the Top 6!");
    EXPECT_FALSE(visible("Leaderboard/RookiePopup/RookieBase"));
    // No own entry in the pro and champions leagues: their messages, no seventh row.
    EXPECT_EQ(cell("Pro", 1, "Name"), "Pia");
    EXPECT_EQ(cell("Pro", 2, "Name"), "Pat");
    EXPECT_TRUE(visible("Leaderboard/ProPopup/Message"));
    EXPECT_FALSE(visible("Leaderboard/ProPopup/Rank7"));
    EXPECT_EQ(cell("Champ", 1, "Name"), "Cleo");
    EXPECT_TRUE(visible("Leaderboard/ChampPopup/Message"));
    EXPECT_FALSE(visible("Leaderboard/ChampPopup/Rank7"));

    // Pictures: a download framed beside the row, a failed one keeps the default, a local name
    // is trimmed, and a link that is neither http nor https is not fetched.
    ASSERT_TRUE(pump.waitFor([&] { return row("Rookie", 1)->getChildByName("DownloadedPic") != nullptr; },
                             std::chrono::seconds(20)));
    // A failed picture adds no node that could be waited for, so the server's record of the
    // request is used.
    ASSERT_TRUE(pump.waitFor([&] {
        auto paths = pictures.paths();
        return std::count(paths.begin(), paths.end(), "/missing.png") == 1;
    }, std::chrono::seconds(20)));
    // A recorded request does not mean its answer was processed. The client has to be idle and the
    // pump drained before the absence of a picture proves anything.
    ASSERT_TRUE(engine::HttpClient::getInstance()->waitForIdle(std::chrono::seconds(20)));
    pump.drain();
    auto* framed = row("Rookie", 1)->getChildByName("DownloadedPic");
    EXPECT_EQ(framed->getPosition(), (engine::Vec2{136, 8}));
    EXPECT_EQ(row("Rookie", 2)->getChildByName("DownloadedPic"), nullptr);
    EXPECT_EQ(at<engine::Sprite>(row("Rookie", 2), "Pic")->getTextureFile(), kDefaultPic);
    EXPECT_EQ(at<engine::Sprite>(row("Rookie", 3), "Pic")->getTextureFile(), kAvatar);
    EXPECT_EQ(row("Rookie", 4)->getChildByName("DownloadedPic"), nullptr);
    EXPECT_EQ(at<engine::Sprite>(row("Rookie", 4), "Pic")->getTextureFile(), kDefaultPic);
    // The two requests are the good picture and the missing one; the local name and the file link
    // never reach the server.
    EXPECT_TRUE(pump.waitFor([&] { return pictures.paths().size() == 2; }, std::chrono::seconds(20)))
        << "two downloads, no more";
    EXPECT_EQ(pictures.paths().size(), 2u);
}

TEST_F(LeaderboardTest, RankSixShowsTheTopSixMessageAndRankSevenTheOwnRowOnItsBase) {
    // Winnings fall as the rank rises, 999 for rank 1 down to 993 for rank 7, so the list is in
    // the same order by either value.
    auto entry = [](int rank, int own) {
        return "{\"pid\":" + std::to_string(rank) + ",\"tw\":" + std::to_string(1000 - rank) + ",\"r\":" +
               std::to_string(rank) + ",\"m\":" + std::to_string(own) + ",\"nick\":\"P" + std::to_string(rank) +
               "\",\"pic\":\"\",\"l\":3}";
    };
    // Six and seven lie on both sides of the limit. Rank 6 gets the message and leaves row 7
    // hidden; rank 7 gets row 7 on its base and no message.
    for (int own : {6, 7}) {
        SCOPED_TRACE(own);
        std::string list;
        for (int rank = 1; rank <= 7; ++rank)
            list += (rank > 1 ? "," : "") + entry(rank, rank == own);
        panel->showLeaderboard();
        answer("{\"r\":\"1\",\"rookie\":[" + list + "]}");
        EXPECT_EQ(visible("Leaderboard/RookiePopup/Message"), own == 6);
        EXPECT_EQ(visible("Leaderboard/RookiePopup/RookieBase"), own == 7);
        EXPECT_EQ(row("Rookie", 7)->isVisible(), own == 7);
        EXPECT_EQ(cell("Rookie", own, "Name"), "P" + std::to_string(own));
        // Both passes share one panel, so the message shown for rank 6 is hidden here and the pass
        // for rank 7 begins without it.
        at(panel, "Leaderboard/RookiePopup/Message")->setVisible(false);
    }
}

TEST_F(LeaderboardTest, BadAnswersShowWhatIsValidAndNeverCrash) {
    const std::string good = R"({"pid":1,"tw":50,"r":1,"m":0,"nick":"Good","pic":"","l":2})";
    struct Case {
        std::string json;
        // False marks an answer that is rejected as a whole, which leaves the loading board up and
        // the rows untouched.
        bool loaderStops;
        std::vector<std::pair<int, std::string>> rookieRows; // rows shown, with their names
    };
    std::string huge;
    // Winnings run from 199999 down to 100000, so the entries are already in rank order. The
    // player's own entry comes last, at rank 100001, and must still reach row 7.
    for (int i = 1; i <= 100000; ++i)
        huge += "{\"pid\":" + std::to_string(i) + ",\"tw\":" + std::to_string(200000 - i) + ",\"r\":" +
                std::to_string(i) + ",\"m\":0,\"nick\":\"N" + std::to_string(i) + "\",\"l\":9},";
    huge += R"({"pid":0,"tw":1,"r":100001,"m":1,"nick":"Me","l":1})";
    // The outer "r" has to be the string "1": the number 1, "-99" or no value at all rejects the
    // answer. Once it is accepted, a missing list or one of the wrong type only means no rows.
    // Entries fill rows by their place in the list, not by their own "r", and an invalid entry
    // still uses up its place. So one bad entry ahead of the good one moves it to row 2, and six
    // bad ones move it past row 6, where it is not shown. Numbers written as text are accepted.
    const Case cases[] = {
        {"not json", false, {}},
        {"[1,2]", false, {}},
        {R"({"rookie":[)" + good + "]}", false, {}},
        {R"({"r":"-99","rookie":[)" + good + "]}", false, {}},
        {R"({"r":1,"rookie":[)" + good + "]}", false, {}},
        {R"({"r":"1"})", true, {}},
        {R"({"r":"1","rookie":"many"})", true, {}},
        {R"({"r":"1","rookie":[)" + good + "]}", true, {{1, "Good"}}},
        {R"({"r":"1","rookie":[{"r":"first","tw":1,"nick":"Bad","l":1},)" + good + "]}", true, {{2, "Good"}}},
        {R"({"r":"1","rookie":[7,null,"x",[],{"r":3,"tw":"lots","nick":"Bad","l":1},{"r":4,"tw":1,"nick":5,"l":1},)" +
             good + "]}",
         true,
         {}},
        {R"({"r":"1","rookie":[{"r":"2","tw":"30","nick":"Texts","l":"4","m":"1"}]})", true, {{1, "Texts"}}},
        {R"({"r":"1","rookie":[)" + huge + "]}", true,
         {{1, "N1"}, {2, "N2"}, {3, "N3"}, {4, "N4"}, {5, "N5"}, {6, "N6"}, {7, "Me"}}},
    };
    for (const auto& each : cases) {
        // Only the start of the JSON goes into the trace, since the largest answer holds over
        // 100000 entries.
        SCOPED_TRACE(each.json.substr(0, 120));
        // A fresh panel for each case keeps rows filled by one answer from passing as the result
        // of the next.
        panel->removeFromParent();
        panel = load<LeaderBoardFinal>("Leaderboard/Leaderboard.csb");
        panel->showLeaderboard();
        answer(each.json);
        EXPECT_EQ(!visible("LoadingBoard"), each.loaderStops);
        if (!each.loaderStops) {
            EXPECT_EQ(cell("Rookie", 1, "Name"), "-") << "a rejected answer changes nothing";
            continue;
        }
        for (int number = 1; number <= 7; ++number) {
            // Looks for an expected entry with this row number; finding none means the row must be
            // hidden.
            auto shown = std::find_if(each.rookieRows.begin(), each.rookieRows.end(),
                                      [&](const auto& entry) { return entry.first == number; });
            if (number == 7 && shown == each.rookieRows.end())
                continue; // the seventh row follows the own-entry rules
            EXPECT_EQ(row("Rookie", number)->isVisible(), shown != each.rookieRows.end()) << "row " << number;
            if (shown != each.rookieRows.end()) {
                EXPECT_EQ(cell("Rookie", number, "Name"), shown->second);
            }
        }
    }
}

TEST_F(LeaderboardTest, PagingStopsAtBothEndsAndEveryCloseLeavesFromTheLeagueShown) {
    panel->showLeaderboard();
    pump.advance(0.5);
    auto tap = [&](const char* name) {
        pump.tap(at(panel, std::string("Leaderboard/") + name));
        pump.advance(0.5);
    };
    // Starting from league 1 the steps read 2, 3, 3, 2, 1, 1. The repeated tap at each end must
    // change nothing.
    const std::pair<const char*, int> steps[] = {{"RightButtoniPhone", 2}, {"RightButtoniPhone", 3},
                                                 {"RightButtoniPhone", 3}, {"LeftButtoniPhone", 2},
                                                 {"LeftButtoniPhone", 1},  {"LeftButtoniPhone", 1}};
    for (auto [button, league] : steps) {
        tap(button);
        EXPECT_EQ(LeaderBoardFinal::getFlag(), league) << button;
        // The league is also stored under "leader", and the default 0 matches no league, so a
        // missing value fails.
        EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("leader", 0), league);
    }
    for (const char* closer : {"RookiePopup/RookieCloseBtn", "ProPopup/ProCloseBtn", "ChampPopup/ChampCloseBtn"}) {
        SCOPED_TRACE(closer);
        panel->showLeaderboard();
        pump.advance(0.5);
        // A league's close button can be tapped only while that league is shown: one step right
        // for the pros, two for the champions, none for the rookies.
        if (std::string(closer).starts_with("Pro"))
            tap("RightButtoniPhone");
        if (std::string(closer).starts_with("Champ")) {
            tap("RightButtoniPhone");
            tap("RightButtoniPhone");
        }
        tap(closer);
        pump.advance(0.5);
        EXPECT_FALSE(panel->isVisible());
    }
    panel->showLeaderboard();
    pump.advance(0.5);
    tap("RightButtoniPhone");
    tap("RightButtoniPhone");
    pump.tap(at(panel, "Blackout"));
    pump.advance(1);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(LeaderboardTest, APictureArrivingAfterThePanelLeftIsDropped) {
    LocalHttpServer pictures([](httplib::Server& http) {
        const std::string png = fileBytes(std::string(KESTREL_SOURCE_DIR) + "/res/Avatar/Avtatar2/Graphics And Particles/f2.png");
        http.Get("/pic.png", [png](const httplib::Request&, httplib::Response& response) {
            response.set_content(png, "image/png");
        });
    });
    panel->showLeaderboard();
    answer(R"({"r":"1","rookie":[{"pid":1,"tw":5,"r":1,"m":0,"nick":"A","pic":")" + pictures.url("/pic.png") +
           R"(","l":1}]})");
    // Removing the panel from its parent would otherwise release the last reference, and the row
    // is still read at the end of the test.
    engine::RefPtr<engine::Node> keep(panel);
    panel->removeFromParent();
    // The server notes the request once it has answered; the answer reaches the panel after that.
    ASSERT_TRUE(pump.waitFor([&] { return pictures.paths().size() == 1; }, std::chrono::seconds(20)));
    ASSERT_TRUE(engine::HttpClient::getInstance()->waitForIdle(std::chrono::seconds(20)));
    pump.drain();
    EXPECT_EQ(row("Rookie", 1)->getChildByName("DownloadedPic"), nullptr);
}

TEST_F(LeaderboardTest, TabletShapedScreensPageWithTheTabletButtons) {
    // The choice is not a single limit on width over height. 1000 by 750 (1.33) and 1280 by 750
    // (about 1.71) are tablets, while 1.5, 1.6 and about 1.78 between and beyond them are phones.
    const std::pair<engine::Size, bool> screens[] = {{{1334, 750}, false}, {{1000, 750}, true}, {{1125, 750}, false},
                                                     {{1200, 750}, false}, {{1280, 750}, true}};
    for (auto [size, tablet] : screens) {
        SCOPED_TRACE(size.width);
        EXPECT_EQ(LeaderBoardFinal::usesTabletButtons(size.width / size.height), tablet);
        // The view is resized before the panel is shown, as the visible buttons are checked right
        // after showing. One panel serves all sizes, so the pair has to switch in both directions.
        engine::testing::Pump::setUpView(size);
        panel->showLeaderboard();
        EXPECT_EQ(visible("Leaderboard/RightButtoniPad"), tablet);
        EXPECT_EQ(visible("Leaderboard/LeftButtoniPad"), tablet);
        EXPECT_EQ(visible("Leaderboard/RightButtoniPhone"), !tablet);
        EXPECT_EQ(visible("Leaderboard/LeftButtoniPhone"), !tablet);
    }
}

TEST(LeaderboardPictureTextTest, OnlyHttpAndHttpsAreFetchedAndLocalNamesStayInsideTheResources) {
    // The scheme is matched without regard to case and needs its "://". A leading blank is
    // refused, so text has to be trimmed before it is asked about.
    const std::pair<const char*, bool> links[] = {
        {"http://example.org/a.png", true}, {"HTTPS://example.org/a.png", true}, {"https://x", true},
        {"file:///etc/passwd#http", false}, {"ftp://http.example/a.png", false}, {"httpfoo", false},
        {" http://x", false},               {"", false}};
    for (auto [link, fetched] : links)
        EXPECT_EQ(LeaderBoardFinal::isDownloadLink(link), fetched) << link;
    // Absolute paths, drive letters and the empty name are refused, and so is a parent step in the
    // middle of a path, not just at its start.
    const std::pair<const char*, bool> names[] = {{"Avatar/Avtatar2/Graphics And Particles/f1.png", true},
                                                  {"/etc/hostname", false},
                                                  {"../secret.png", false},
                                                  {"Avatar/../../x.png", false},
                                                  {"C:\\x.png", false},
                                                  {"", false}};
    for (auto [name, local] : names)
        EXPECT_EQ(LeaderBoardFinal::isLocalPictureName(name), local) << name;
    EXPECT_EQ(LeaderBoardFinal::trim("  f2  "), "f2");
    EXPECT_EQ(LeaderBoardFinal::trim("   "), "");
}

} // namespace
