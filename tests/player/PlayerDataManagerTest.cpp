#include "player/PlayerDataManager.h"

#include "ScriptedGameServer.h"
#include "TempDir.h"
#include "core/ManagerConstants.h"
#include "online/MessageJson.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/HttpClient.h"
#include "platform/engine/Log.h"
#include "platform/engine/UserDefault.h"
#include "platform/engine/testing/Pump.h"
#include "platform/plugins/SocialLoginSandbox.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "player/FBListener.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using shell::mainActivityClassPath;
constexpr std::string_view socketClient = "com/varnholt/network/Client";
const auto& keys = ManagerConstants::_storageNames;

engine::UserDefault& store() {
    return *engine::UserDefault::getInstance();
}
PlayerDataManager& hub() {
    return *PlayerDataManager::getInstance();
}

std::string escaped(std::string_view body) {
    return engine::urlEscape(body);
}

// Sets up the surroundings a launch needs but leaves initPlayer to the tests, so that each can
// first script its own answers or skip the launch altogether.
class PlayerDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(folder.str());
        shell::installMainActivity(desktop);
        shell::installEngineHelper(desktop);
        // This becomes the balance of a new profile, which is why later tests start from 2500.
        desktop.setAnswer(mainActivityClassPath, "getInitBalance", 2500);
        desktop.addMethod(socketClient, "connectSocket", "(Ljava/lang/String;)V");
        // Refusing everything by default keeps background requests from registering the player or
        // changing the balance unless a test scripts another answer.
        for (const char* script : {"/f_reg.php", "/f_register_gcm.php", "/f_sync.php", "/f_fbconnect.php",
                                   "/f_getProducts-kc.php", "/f_confirmPurchase-kc.php"})
            server.answer(script, R"({"r":"-99"})");
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        const auto& names = ManagerConstants::_customListenerNames;
        // Each event is recorded in order as its name, followed by "=" and the text if it carries
        // one, for example "FBLOGINSUCCESS=true". The user data must be null or point to a
        // std::string, because the cast cannot check it.
        for (auto name : {names.FBLOGINSUCCESS, names.FBBALANCERESTORE, names.IAPUNVERIFIED,
                          names.FBNAMESUCCESS, names.FBIMAGESUCCESS})
            dispatcher->addCustomEventListener(std::string(name), [this, name](engine::EventCustom* event) {
                auto* text = static_cast<const std::string*>(event->getUserData());
                raised.push_back(std::string(name) + (text ? "=" + *text : ""));
            });
    }

    // Lets every request and the requests their answers start run to the end.
    void settle() {
        // One round finishes the running transfers and then delivers their answers, which may
        // start new requests. The longest chain here is registration, then products, then the sale
        // picture, which takes three rounds, so five leave some room.
        for (int round = 0; round < 5; ++round) {
            engine::HttpClient::getInstance()->waitForIdle(std::chrono::seconds(10));
            pump.drain();
        }
    }

    // Skips HTTP and calls the handler directly, so the effects of one answer can be checked
    // without pumping. Requests that the handler starts still need settle().
    void answer(const std::string& json, void (PlayerDataManager::*handler)(const rapidjson::Document&)) {
        auto document = parseMessage(json);
        (hub().*handler)(document);
    }

    // The first argument of a trackEvent call is the event name; any further arguments are ignored
    // here.
    std::vector<std::string> tracked() const {
        std::vector<std::string> names;
        for (const auto& call : desktop.callsTo(mainActivityClassPath, "trackEvent"))
            names.push_back(std::get<std::string>(call.arguments.at(0)));
        return names;
    }
    size_t socketConnects() const { return desktop.callsTo(socketClient, "connectSocket").size(); }

    TempDir folder;
    shell::DesktopShell desktop;
    ScriptedGameServer server;
    engine::testing::Pump pump;
    std::vector<std::string> raised;
};

TEST_F(PlayerDataManagerTest, FirstLaunchCreatesAndSavesTheDefaultProfile) {
    hub().initPlayer();
    EXPECT_TRUE(hub().isFirstTimeRun());
    EXPECT_EQ(hub().getAppRunCount(), 1);
    EXPECT_TRUE(hub().isPlayerDataLoaded());

    auto* player = hub().getCurrentPlayerData();
    // Checks the length and the alphabet (lower-case hex digits and hyphens), not where the
    // hyphens stand.
    EXPECT_TRUE(std::regex_match(player->getGuid(), std::regex("[0-9a-f-]{36}"))) << player->getGuid();
    // -1 stands for a player to whom the server has given no id yet.
    EXPECT_EQ(player->getServerplayerId(), -1);
    EXPECT_EQ(player->getNickName(), "Guest");
    EXPECT_EQ(player->getPic(), "Avatar/Avtatar2/Graphics And Particles/f1.png");
    EXPECT_EQ(player->getLevelNumber(), 1);
    EXPECT_FLOAT_EQ(player->getLevelScore(), 40);
    EXPECT_EQ(player->getBalance(), 2500) << "the remote starting balance";
    // The flag reads 1 while registration is still open and drops to 0 once the server knows the
    // player, as the RegistrationAnswers cases show.
    EXPECT_EQ(player->isPlayerReg(), 1);
    EXPECT_EQ(player->getNotificationFlag(), 1);
    EXPECT_EQ(player->getOsPlatform(), "iOS");
    EXPECT_EQ(player->getFriendCode(), "ABC");
    EXPECT_TRUE(player->getSoundPlay());
    EXPECT_EQ(player->getSortDetails(), "BYRANK");
    EXPECT_EQ(player->getCardFace(), "BIGFACE");
    EXPECT_NEAR(hub().getLevelManager()->getCurrentLevelPercent(), 9.88f, 0.01f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 1);

    // The values are read back from the store without an explicit save, so initPlayer has to write
    // the new profile itself.
    EXPECT_EQ(store().getStringForKey(keys.GUID, ""), player->getGuid());
    EXPECT_EQ(store().getIntegerForKey(keys.P_BALANCE, 0), 2500);
    EXPECT_EQ(store().getIntegerForKey(keys.PLAYER_REGISTERED, -1), 1);
    EXPECT_EQ(store().getIntegerForKey(keys.APP_OPEN_COUNT, 0), 1);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "gData"));
    EXPECT_EQ(tracked(), std::vector<std::string>{"CREATE_PLAYER"});

    settle();
    // The request was started by initPlayer; no call to startF_Reg is needed at launch.
    auto registrations = server.receivedAt("/f_reg.php");
    ASSERT_EQ(registrations.size(), 1u);
    // The comparison is on the escaped text, so the order of the members matters as well as their
    // values.
    std::string body = R"({"guid":")" + player->getGuid() +
                       R"(","f":1,"n":"Guest","pic":"Avatar/Avtatar2/Graphics And Particles/f1.png",)"
                       R"("lpguid":"desktop-device"})";
    EXPECT_EQ(registrations[0].target,
              "/f_reg.php?gID=com.kestrel.cards&os_platform=Android&v=1.0.0&p=" + escaped(body));
    EXPECT_TRUE(server.receivedAt("/f_register_gcm.php").empty()) << "not registered yet";
}

// The first launch runs in a child process, as a first run of the application would.
TEST(PlayerDataManagerLaunchTest, SecondLaunchReadsTheStoredProfileBack) {
    TempDir folder;
    // The fork comes before this test touches the hub, so parent and child each build their own
    // singleton and share only the folder.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With no server to answer, nothing but the setters below can change the profile before it
        // is saved.
        DeploymentSettings unreachable;
        unreachable.baseAddress = "http://127.0.0.1:1/";
        DeploymentSettings::install(unreachable);
        engine::FileUtils::getInstance()->setWritablePath(folder.str());
        hub().initPlayer();
        hub().getCurrentPlayerData()->setNickName("Rook");
        hub().getCurrentPlayerData()->setBalance(1234);
        hub().getCurrentPlayerData()->setLevelScore(77.25f);
        hub().getCurrentPlayerData()->setFbAccessToken("EAAB-token");
        hub().getCurrentGameData()->setBigGinWon(3);
        hub().getCurrentGameData()->setGamesWon(9);
        hub().playSound(false);
        hub().savePlayerData();
        // _exit ends the child without running static destructors or the test runner's reporting a
        // second time. Whatever the parent is to find must therefore be on disk after
        // savePlayerData. The exit code brings the child's own check back to the parent.
        _exit(hub().getAppRunCount() == 1 ? 0 : 1);
    }
    int status = 0;
    // The parent may open the store only after the child has finished writing it.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    DeploymentSettings unreachable;
    unreachable.baseAddress = "http://127.0.0.1:1/";
    DeploymentSettings::install(unreachable);
    engine::FileUtils::getInstance()->setWritablePath(folder.str());
    // Read before initPlayer, so it is the identifier the child saved and not one this launch
    // might have created.
    std::string storedGuid = store().getStringForKey(keys.GUID, "");
    hub().initPlayer();
    EXPECT_FALSE(hub().isFirstTimeRun());
    EXPECT_EQ(hub().getAppRunCount(), 2);
    auto* player = hub().getCurrentPlayerData();
    EXPECT_EQ(player->getGuid(), storedGuid);
    EXPECT_EQ(player->getNickName(), "Rook");
    EXPECT_EQ(player->getBalance(), 1234);
    EXPECT_FLOAT_EQ(player->getLevelScore(), 77.25f);
    EXPECT_EQ(player->getFbAccessToken(), "EAAB-token");
    EXPECT_EQ(player->getServerplayerId(), -1);
    EXPECT_FALSE(player->getSoundPlay());
    // The sound setting must be applied to the audio engine as well as loaded, hence a volume of 0
    // instead of the 1 seen on a first launch.
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 0);
    EXPECT_EQ(hub().getCurrentGameData()->getBigGinWon(), 3);
    EXPECT_EQ(hub().getCurrentGameData()->getGamesWon(), 9);
}

TEST_F(PlayerDataManagerTest, RateUsPromptsAtFourWinsThenEveryEvenCountUntilAnswered) {
    hub().initPlayer();
    struct Case {
        int won;
        bool due;
    };
    // Four is the first count that prompts: 3 is too few, 5 and 7 are odd, and 6, 8 and 10 are due
    // again.
    const Case cases[] = {{0, false}, {3, false}, {4, true}, {5, false},
                          {6, true},  {7, false}, {8, true}, {10, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.won);
        hub().getCurrentGameData()->setGamesWon(c.won);
        EXPECT_EQ(hub().showRateNow(), c.due);
    }
    for (auto option : ManagerConstants::_rateOptions.all()) {
        SCOPED_TRACE(option);
        hub().setRateOption(std::string(option));
        // Six wins would be due on their own, so only the chosen option can hold the prompt back.
        hub().getCurrentGameData()->setGamesWon(6);
        EXPECT_EQ(hub().showRateNow(), option == ManagerConstants::_rateOptions.NEVER_RATED);
    }
    hub().showRateScreen();
    EXPECT_EQ(desktop.openedUrls(), std::vector<std::string>{DeploymentSettings::current().storePageUrl});
}

TEST_F(PlayerDataManagerTest, HintsAreOfferedTwiceEach) {
    // The two hints are asked for in turn, which shows that each has its own counter: with a
    // shared one, both would run out after the first round.
    std::vector<bool> select, discard;
    for (int i = 0; i < 4; ++i) {
        select.push_back(hub().showTapToSelect());
        discard.push_back(hub().showTapToDiscard());
    }
    EXPECT_EQ(select, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(discard, (std::vector<bool>{true, true, false, false}));

    // Adding one to the largest int would overflow. If the count became negative it would again
    // look smaller than two, so the stored number must stay as it is.
    constexpr int top = std::numeric_limits<int>::max();
    store().setIntegerForKey(keys.TAP_TO_HIT, top);
    store().setIntegerForKey(keys.TAP_TO_DISCARD, top);
    EXPECT_FALSE(hub().showTapToSelect()) << "a damaged count does not wrap around into an offer";
    EXPECT_FALSE(hub().showTapToDiscard());
    EXPECT_EQ(store().getIntegerForKey(keys.TAP_TO_HIT, 0), top);
    EXPECT_EQ(store().getIntegerForKey(keys.TAP_TO_DISCARD, 0), top);
}

TEST_F(PlayerDataManagerTest, BalanceAndLevelUpdatesReachTheStore) {
    hub().initPlayer();
    hub().getCurrentPlayerData()->setBalance(1000);
    hub().onBalanceUpdate(-100);
    EXPECT_EQ(hub().getCurrentPlayerData()->getBalance(), 900);
    EXPECT_EQ(store().getIntegerForKey(keys.P_BALANCE, 0), 900);
    // 900 plus the largest int does not fit, so the sum stops at the largest int.
    hub().onBalanceUpdate(std::numeric_limits<int>::max());
    EXPECT_EQ(hub().getCurrentPlayerData()->getBalance(), std::numeric_limits<int>::max())
        << "no wrap-around";
    hub().getCurrentPlayerData()->setBalance(50);
    // 50 - 100 gives -50: this method limits only the upper end. The purchase handling further
    // down does its own stop at zero.
    hub().onBalanceUpdate(-100);
    EXPECT_EQ(hub().getCurrentPlayerData()->getBalance(), -50) << "callers check the lower bound";

    auto* levels = hub().getLevelManager();
    // The finished game lifts the score from 2370 to 2380, which is enough to move from level 5 to
    // 6.
    levels->setLevel(5, 2370);
    EXPECT_EQ(levels->onGameComplCalLevel(100, false, 0), 1);
    // Carries the level manager's new values over to the stored profile.
    hub().updatePlayerLevelDetails();
    EXPECT_EQ(store().getIntegerForKey(keys.LEVEL_NUMBER, 0), 6);
    EXPECT_FLOAT_EQ(store().getFloatForKey(keys.LEVEL_SCORE, 0), 2380);
}

TEST_F(PlayerDataManagerTest, RegistrationAnswers) {
    hub().initPlayer();
    // The refused answer to the launch's own registration is used up here, before the observer is
    // set, so the outcomes below come only from the listed cases.
    settle();
    std::string outcome;
    hub().setRegistrationObserver([&](std::string_view seen) { outcome = seen; });
    std::string guid = hub().getCurrentPlayerData()->getGuid();
    struct Case {
        const char* label;
        std::string answer;
        std::string outcome;
        bool connects;
        int registered;
        std::string guid;
        int balance;
    };
    // 4 << 20 is 4,194,304 characters of padding. Size alone must not matter: the answer is still
    // read and ignored for its unknown code.
    const std::string huge = R"({"r":"7","pad":")" + std::string(4 << 20, 'x') + R"("})";
    // The cases run in order on one profile, so state carries over: "g-2" and the cleared flag
    // stay once the existing account is found, and 5000 stays once it is granted. The result must
    // be a string, so a numeric 1 counts as no answer. The 100,000 open brackets would strain the
    // stack of a parser that calls itself for each level.
    const Case cases[] = {
        {"failure", R"({"r":"-99","eb":1})", "refused", false, 1, guid, 2500},
        {"not JSON", "<html>", "no answer", false, 1, guid, 2500},
        {"no result", R"({"eb":5000})", "no answer", false, 1, guid, 2500},
        {"result of the wrong type", R"({"r":1,"eb":5000})", "no answer", false, 1, guid, 2500},
        {"unknown code", R"({"r":"7","guid":"g-9"})", "ignored", false, 1, guid, 2500},
        {"very large", huge, "ignored", false, 1, guid, 2500},
        {"deeply nested", std::string(100000, '['), "no answer", false, 1, guid, 2500},
        {"existing account without guid", R"({"r":"0"})", "ignored", false, 1, guid, 2500},
        {"existing account with mistyped guid", R"({"r":"0","guid":5})", "ignored", false, 1, guid, 2500},
        {"existing account", R"({"r":"0","guid":"g-2"})", "identifier replaced", false, 0, "g-2", 2500},
        {"success with a mistyped balance", R"({"r":"1","eb":"lots"})", "accepted", true, 0, "g-2", 2500},
        {"success with a balance and a server", R"({"r":"1","eb":5000,"server":"10.0.0.9"})", "accepted",
         true, 0, "g-2", 5000},
        {"success", R"({"r":"1"})", "accepted", true, 0, "g-2", 5000},
    };
    // Running total of expected connections; it rises only with the three accepted answers, so an
    // extra connection in another case shows up at once.
    size_t connects = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        answer(c.answer, &PlayerDataManager::onRegistrationComplete);
        EXPECT_EQ(outcome, c.outcome);
        connects += c.connects ? 1 : 0;
        auto* player = hub().getCurrentPlayerData();
        EXPECT_EQ(socketConnects(), connects);
        EXPECT_EQ(player->isPlayerReg(), c.registered);
        // Memory and store are compared after each case, so a handler that updates just one of
        // them fails on the case that caused it.
        EXPECT_EQ(store().getIntegerForKey(keys.PLAYER_REGISTERED, -1), c.registered);
        EXPECT_EQ(player->getGuid(), c.guid);
        EXPECT_EQ(store().getStringForKey(keys.GUID, ""), c.guid);
        EXPECT_EQ(player->getBalance(), c.balance);
        EXPECT_EQ(store().getIntegerForKey(keys.P_BALANCE, 0), c.balance);
    }
    // The last connection must identify the player by the replaced identifier, not by the one
    // created at launch.
    auto authentication = desktop.callsTo(socketClient, "connectSocket").back();
    EXPECT_NE(std::get<std::string>(authentication.arguments.at(0)).find("g-2"), std::string::npos);

    auto events = tracked();
    // The first-registration event is tied to the change of state and comes once, while the
    // completion event follows each of the three accepted answers.
    EXPECT_EQ(std::count(events.begin(), events.end(), "FIRST_FREG"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "FregComplete"), 3);
    settle();
    EXPECT_EQ(server.receivedAt("/f_register_gcm.php").size(), 1u) << "push registration once registered";
    EXPECT_EQ(server.receivedAt("/f_getProducts-kc.php").size(), 3u);
}

TEST_F(PlayerDataManagerTest, RegistrationFromTheRetryThreadIsMadeOnTheMainThread) {
    hub().initPlayer();
    settle();
    // Joining first makes sure startF_Reg has returned, so the count of 1 below is the launch's
    // own request. The second one goes out only after the pump has run the work queued for the
    // main thread.
    std::thread retry([] { hub().startF_Reg(); });
    retry.join();
    EXPECT_EQ(server.receivedAt("/f_reg.php").size(), 1u) << "not sent from the retry thread itself";
    pump.drain();
    settle();
    EXPECT_EQ(server.receivedAt("/f_reg.php").size(), 2u);
}

TEST_F(PlayerDataManagerTest, RegistrationOverHttpConnectsTheSocketAndLoadsProducts) {
    // The answers must be in place before initPlayer, because it sends the registration itself.
    server.answer("/f_reg.php", R"({"r":"1","eb":5000})");
    server.answer(
        "/f_getProducts-kc.php",
        R"({"r":"1","buy":[{"id":"chips1000","c":"1000","f":"0","p":"0.99","t":"","tc":"1000","bv":"0",)"
        R"("mp":"1"},{"id":"chips5000","tc":"5500"},7],"sale":"1","shopbg_url":")" +
            server.baseAddress() + R"(sale.png"})");
    hub().initPlayer();
    settle();
    EXPECT_EQ(socketConnects(), 1u);
    EXPECT_EQ(hub().getCurrentPlayerData()->getBalance(), 5000);
    EXPECT_EQ(store().getIntegerForKey(keys.P_BALANCE, 0), 5000);
    const auto& products = hub().getServerProducts();
    // The list holds two objects and the number 7. The number keeps its place as an empty row, so
    // rows still match the positions in the server's list.
    ASSERT_EQ(products.size(), 3u);
    EXPECT_EQ(products[0].id, "chips1000");
    EXPECT_EQ(products[0].p, "0.99");
    EXPECT_EQ(products[0].mp, "1");
    EXPECT_EQ(products[1].tc, "5500");
    EXPECT_EQ(products[2].id, "") << "an element that is not an object gives an empty row";
    EXPECT_TRUE(hub().isServerSale());
    // The sale picture is fetched as a consequence of the products answer, without a further call.
    EXPECT_EQ(server.receivedAt("/sale.png").size(), 1u);

    auto push = server.receivedAt("/f_register_gcm.php");
    ASSERT_EQ(push.size(), 1u);
    EXPECT_EQ(push[0].param("p"),
              R"({"guid":")" + hub().getCurrentPlayerData()->getGuid() + R"(","t":"","v":"1.0.0","vis":1})");
}

TEST_F(PlayerDataManagerTest, AnUnverifiedPurchaseTakesItsChipsBackButNotBelowZero) {
    hub().initPlayer();
    settle();
    // The product list is needed first: its "tc" value of 1000 is the number of chips taken back
    // when the purchase is refused.
    answer(R"({"r":"1","buy":[{"id":"chips1000","tc":"1000"}]})",
           &PlayerDataManager::onUpdateProductsComplete);
    hub().getCurrentPlayerData()->setBalance(700);
    PlayerDataManager::StoreProduct product{};
    product.id = "chips1000";
    product.receipt = "R";
    product.receiptCipheredPayload = "P";
    product.priceValue = 0.99f;
    product.currencyCode = "EUR";
    hub().confirmPurchase(product);
    // The purchase is stored before its answer arrives, so a confirmation that gets lost can be
    // repeated later. The stored receipt is the ciphered payload "P", not the plain receipt "R".
    EXPECT_EQ(store().getStringForKey(keys.CURRENT_PURCHASE_ID, ""), "chips1000");
    EXPECT_EQ(store().getStringForKey(keys.CURRENT_PURCHASE_REC, ""), "P");
    // The default is the opposite of the expected value, so a missing key cannot pass for a stored
    // one.
    EXPECT_FALSE(store().getBoolForKey(keys.CURRENT_PURCHASE_VERIFIED, true));
    settle();

    auto confirmations = server.receivedAt("/f_confirmPurchase-kc.php");
    ASSERT_EQ(confirmations.size(), 1u);
    EXPECT_EQ(confirmations[0].method, "POST");
    EXPECT_EQ(confirmations[0].target,
              "/f_confirmPurchase-kc.php?gID=com.kestrel.cards&os_platform=Android&v=1.0.0");
    std::string body =
        R"({"guid":")" + hub().getCurrentPlayerData()->getGuid() +
        R"(","id":"chips1000","receipt":"R","receiptpayload":"P","platform":"iOS","v":"1.0.0"})";
    EXPECT_EQ(confirmations[0].body, "p=" + escaped(body));

    // 700 - 1000 would be -300, so the balance stops at 0.
    EXPECT_EQ(hub().getCurrentPlayerData()->getBalance(), 0);
    EXPECT_EQ(store().getIntegerForKey(keys.P_BALANCE, -1), 0);
    // The flag means that the server has decided, not that it approved: it turns true after this
    // refusal too, which ends the retries.
    EXPECT_TRUE(store().getBoolForKey(keys.CURRENT_PURCHASE_VERIFIED, false));
    EXPECT_EQ(raised, std::vector<std::string>{"IAPUNVERIFIED"});
    EXPECT_EQ(server.receivedAt("/f_sync.php").size(), 1u);
}

TEST_F(PlayerDataManagerTest, APendingPurchaseIsRetriedUntilTheServerDecides) {
    hub().initPlayer();
    settle();
    // Writes the three keys that an unanswered confirmation leaves behind, without making a
    // purchase.
    store().setStringForKey(keys.CURRENT_PURCHASE_ID, "chips1000");
    store().setStringForKey(keys.CURRENT_PURCHASE_REC, "P");
    store().setBoolForKey(keys.CURRENT_PURCHASE_VERIFIED, false);
    hub().getCurrentPlayerData()->setBalance(700);

    struct Case {
        const char* answer;
        bool verified;
    };
    // An unreadable answer and an unknown code leave the purchase pending; a known result settles
    // it.
    const Case cases[] = {{"oops", false}, {R"({"r":"3"})", false}, {R"({"r":"1"})", true}};
    size_t sent = 0;
    for (auto c : cases) {
        SCOPED_TRACE(c.answer);
        server.answer("/f_confirmPurchase-kc.php", c.answer);
        hub().chekPurchaseVerificationPending();
        settle();
        auto confirmations = server.receivedAt("/f_confirmPurchase-kc.php");
        // Each check sends exactly one more request, so the totals are 1, 2 and 3.
        ASSERT_EQ(confirmations.size(), ++sent);
        // A retry can send only what was stored, so the payload travels as "receipt" and the other
        // purchase details are absent.
        EXPECT_EQ(confirmations.back().param("p"), R"({"guid":")" + hub().getCurrentPlayerData()->getGuid() +
                                                       R"(","id":"chips1000","receipt":"P"})");
        EXPECT_EQ(store().getBoolForKey(keys.CURRENT_PURCHASE_VERIFIED, false), c.verified);
    }
    hub().chekPurchaseVerificationPending();
    settle();
    EXPECT_EQ(server.receivedAt("/f_confirmPurchase-kc.php").size(), sent) << "nothing pending any more";
    // Settling a pending purchase as verified does not touch the balance.
    EXPECT_EQ(hub().getCurrentPlayerData()->getBalance(), 700);
}

TEST_F(PlayerDataManagerTest, TheAccessTokenNeverAppearsInTheClear) {
    std::vector<std::string> lines;
    // Installed before initPlayer so that log lines from the launch are collected too.
    engine::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    const std::string token = "EAAB-very-secret-token";
    hub().initPlayer();
    hub().getCurrentPlayerData()->setFbSocialId("fb-1");
    hub().getCurrentPlayerData()->setFbAccessToken(token);
    hub().savePlayerData();
    hub().startF_Reg();
    settle();
    // One registration comes from the launch and one from the explicit call; only the second was
    // made after the token was set.
    ASSERT_EQ(server.receivedAt("/f_reg.php").size(), 2u);
    EXPECT_NE(server.receivedAt("/f_reg.php").back().param("p").find(R"("sid":"fb-1","fbtoken":")" + token),
              std::string::npos)
        << "the server still gets the token";

    std::string stored = store().getStringForKey(keys.FB_ACCESS_TOKEN, "");
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("secret"), std::string::npos);
    // Searching the raw bytes of the file would also find the token under another key or in
    // leftover text.
    std::ifstream file(folder.path() / engine::UserDefault::fileName, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    EXPECT_EQ(bytes.str().find("secret"), std::string::npos);

    // A token stored as plain text must still load unchanged, and the next save must replace it
    // with the protected form. The second load then proves that this form can be read back.
    store().setStringForKey(keys.FB_ACCESS_TOKEN, "plain-from-before");
    hub().loadPlayerData();
    EXPECT_EQ(hub().getCurrentPlayerData()->getFbAccessToken(), "plain-from-before");
    hub().savePlayerData();
    EXPECT_EQ(store().getStringForKey(keys.FB_ACCESS_TOKEN, "").find("plain"), std::string::npos);
    hub().loadPlayerData();
    EXPECT_EQ(hub().getCurrentPlayerData()->getFbAccessToken(), "plain-from-before");

    // Lets the remaining requests finish while the sink still listens. The sink is then removed
    // because it refers to the local list of lines.
    settle();
    engine::setLogSink({});
    for (const auto& line : lines) {
        // Looking for a fragment also catches a shortened token. Registration carries the token in
        // its address, so a line that logs the whole address would fail here.
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("plain-from"), std::string::npos) << line;
    }
}

// Adds a sandbox account and the real listener to the launched profile. The sandbox is a singleton
// as well, so social() returns the same object that SetUp prepared.
class SocialLoginTest : public PlayerDataManagerTest {
protected:
    void SetUp() override {
        // The base set-up must come first, since initPlayer below needs the folder, the shell and
        // the scripted answers.
        PlayerDataManagerTest::SetUp();
        auto& social = plugins::SocialLoginSandbox::getInstance();
        social.init();
        social.setListener(std::make_unique<FBListener>());
        // The account holds the token, then the user's id, full name and first name. It is only
        // made available here; the login itself happens in the tests.
        social.setAccount({"fb-token", {"fb-1", "Ada Lovelace", "Ada"}});
        hub().initPlayer();
        // Ends the launch's registration, so later counts of /f_reg.php start from 1.
        settle();
    }
    plugins::SocialLoginSandbox& social() { return plugins::SocialLoginSandbox::getInstance(); }
};

TEST_F(SocialLoginTest, ALinkedAccountAnnouncesTheLoginAndAsksForThePicture) {
    server.answer("/f_fbconnect.php", R"({"r":"1"})");
    hub().fbConnect();
    settle();
    EXPECT_EQ(hub().getCurrentPlayerData()->getFbSocialId(), "fb-1");
    auto links = server.receivedAt("/f_fbconnect.php");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].param("p"), R"({"guid":")" + hub().getCurrentPlayerData()->getGuid() +
                                       R"(","sid":"fb-1","fb":"fb-token"})");
    // Counting instead of comparing the whole list allows other events but not a second
    // announcement.
    EXPECT_EQ(std::count(raised.begin(), raised.end(), "FBLOGINSUCCESS=true"), 1);
    ASSERT_FALSE(social().graphRequests().empty());
    // The picture is asked for first; the name follows in a later request.
    auto picture = social().graphRequests().front();
    EXPECT_EQ(picture.path, "me");
    EXPECT_EQ(picture.tag, "me");
    EXPECT_EQ(picture.parameters, (plugins::SocialLoginPlugin::GraphParameters{
                                      {"redirect", "false"}, {"fields", "picture.width(125).height(125)"}}));
    auto events = tracked();
    EXPECT_EQ(std::count(events.begin(), events.end(), "FbConnect"), 1);
    EXPECT_EQ(hub().getCurrentPlayerData()->getNickName(), "Ada") << "the user's first name";
}

TEST_F(SocialLoginTest, AnExistingAccountIsRestoredFromTheServer) {
    // The handler is called directly, so no login is needed. The short keys are spread over three
    // places: the profile, the level manager and the game statistics.
    answer(
        R"({"r":"0","restore":{"id":"g-77","nick":"Grace","pic":"http://x/p.png","b":12345,"l":7,"s":3700.5,)"
        R"("tb":900,"tw":1200,"g":30,"gw":12,"r":{"BIGGIN_KEY":1,"GIN_KEY":2,"UNDERCUT_KEY":3}}})",
        &PlayerDataManager::onFbConnectComplete);
    auto* player = hub().getCurrentPlayerData();
    auto* statistics = hub().getCurrentGameData();
    EXPECT_EQ(player->getGuid(), "g-77");
    EXPECT_EQ(player->getNickName(), "Grace");
    EXPECT_EQ(player->getFbPic(), "http://x/p.png");
    EXPECT_EQ(player->getBalance(), 12345);
    EXPECT_EQ(hub().getLevelManager()->getCurrentLevel(), 7);
    EXPECT_FLOAT_EQ(hub().getLevelManager()->getCurrentLevelScore(), 3700.5f);
    EXPECT_EQ(statistics->getTotalBet(), 900);
    EXPECT_EQ(statistics->getGamesPlayed(), 30);
    EXPECT_EQ(statistics->getGamesWon(), 12);
    EXPECT_EQ(statistics->getUndercuts(), 3);
    EXPECT_EQ(store().getStringForKey(keys.GUID, ""), "g-77");
    // The order is part of the check: the login is announced before the restored balance.
    EXPECT_EQ(raised, (std::vector<std::string>{"FBLOGINSUCCESS=true", "FBBALANCERESTORE"}));
    auto users = desktop.callsTo(mainActivityClassPath, "setUserId");
    EXPECT_EQ(std::get<std::string>(users.back().arguments.at(0)), "g-77");
    settle();
    // One registration belongs to the launch and one to the restored identifier.
    EXPECT_EQ(server.receivedAt("/f_reg.php").size(), 2u) << "registration starts again";
}

TEST_F(SocialLoginTest, RestoredMembersBeyondWhatTheProfileHoldsAreLeftOut) {
    auto* player = hub().getCurrentPlayerData();
    auto* statistics = hub().getCurrentGameData();
    // A saved value other than zero makes it visible if the unusable statistics overwrite it.
    statistics->setGinWon(4);
    hub().savePlayerData();
    // One million nested arrays where an object of statistics is expected. The answer is well
    // formed, so the restore must go ahead and leave out just this member.
    const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
    answer(R"({"r":"0","restore":{"id":"g-78","s":1e300,"r":)" + deep + "}}",
           &PlayerDataManager::onFbConnectComplete);
    EXPECT_EQ(player->getGuid(), "g-78");
    // 1e300 is far above the largest float, about 3.4e38, so the score keeps its starting value of
    // 40.
    EXPECT_FLOAT_EQ(player->getLevelScore(), 40) << "a score no float can hold is not taken";
    EXPECT_EQ(statistics->getGinWon(), 4);
    settle();
    hub().startF_Sync();
    settle();
    ASSERT_FALSE(server.receivedAt("/f_sync.php").empty());
    // The sync body is built from the profile, so an infinite score or a copied nested member
    // could make it unreadable. Parsing it back shows that neither got in.
    EXPECT_TRUE(parseMessage(server.receivedAt("/f_sync.php").back().param("p")).IsObject());
}

TEST_F(SocialLoginTest, RefusedOrMalformedLinksLogOut) {
    // Besides a plain refusal and an unknown code, these cover a restore that is absent, has no id
    // or is not an object, and a result that is missing or null. None of them may leave a
    // half-linked account.
    const char* answers[] = {R"({"r":"-99"})",
                             R"({"r":"0"})",
                             R"({"r":"0","restore":{"nick":"x"}})",
                             R"({"r":"0","restore":[1]})",
                             R"({"r":"5"})",
                             "nonsense",
                             R"({"r":null})"};
    // Real logins are accepted, so each round starts logged in and only the answer passed by hand
    // can end the session.
    server.answer("/f_fbconnect.php", R"({"r":"1"})");
    for (const char* text : answers) {
        SCOPED_TRACE(text);
        social().login();
        // The login's own link request has to be answered first; otherwise its answer could arrive
        // after the one under test.
        settle();
        ASSERT_TRUE(social().isLoggedIn());
        std::string guid = hub().getCurrentPlayerData()->getGuid();
        answer(text, &PlayerDataManager::onFbConnectComplete);
        EXPECT_FALSE(social().isLoggedIn());
        EXPECT_EQ(hub().getCurrentPlayerData()->getGuid(), guid);
    }
    EXPECT_EQ(std::count(raised.begin(), raised.end(), "FBBALANCERESTORE"), 0);
}

TEST_F(SocialLoginTest, GraphAnswersBringThePictureAndTheName) {
    std::ifstream png(std::string(KESTREL_SOURCE_DIR) + "/tests/player/data/avatar.png", std::ios::binary);
    std::string pictureBytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    // Guards against a wrong source path, which would otherwise serve an empty picture and blame
    // the manager.
    ASSERT_FALSE(pictureBytes.empty());
    server.answer("/pic.png", pictureBytes, 200, "image/png");
    // Status and content type both claim a picture, so only looking at the bytes can reveal that
    // it is not one.
    server.answer("/broken.png", "not an image", 200, "image/png");

    hub().onGraphAnswer("me", R"({"picture":{"data":{"url":")" + server.baseAddress() + R"(broken.png"}}})");
    settle();
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "fb_img.png"));
    hub().onGraphAnswer("me", R"({"picture":{"data":{"url":")" + server.baseAddress() + R"(pic.png"}}})");
    settle();
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "fb_img.png"));
    EXPECT_EQ(std::count(raised.begin(), raised.end(), "FBIMAGESUCCESS"), 1);
    // Tag "me1" marks the request for the name, which follows an answer with a picture member;
    // "me" marks the picture request.
    EXPECT_EQ(social().graphRequests().back().tag, "me1");
    size_t graphRequests = social().graphRequests().size();
    for (const char* answerText : {R"({"picture":"none"})", R"({"picture":{"data":[]}})"}) {
        SCOPED_TRACE(answerText);
        hub().onGraphAnswer("me", answerText);
        // The expected count grows by one for each malformed picture: the name does not depend on
        // the picture being usable.
        EXPECT_EQ(social().graphRequests().size(), ++graphRequests) << "a picture member asks for the name";
        EXPECT_EQ(social().graphRequests().back().tag, "me1");
    }
    hub().onGraphAnswer("me", R"({"id":"7"})");
    // Without a picture member no further request goes out, so the count stays the same.
    EXPECT_EQ(social().graphRequests().size(), graphRequests);

    std::string longName(150, 'n');
    // With no listener left, the name can only reach the store if the manager saves it itself
    // rather than relying on the event.
    engine::Director::getInstance()->getEventDispatcher()->removeCustomEventListeners("FBNAMESUCCESS");
    hub().onGraphAnswer("me1", R"({"first_name":")" + longName + R"("})");
    // A name of 150 letters is cut to 99, in memory and in the store alike.
    EXPECT_EQ(hub().getCurrentPlayerData()->getNickName(), std::string(99, 'n'));
    EXPECT_EQ(store().getStringForKey(keys.NICK_NAME, ""), std::string(99, 'n'))
        << "kept even when a panel has removed the listeners of the event";
    hub().onGraphAnswer("me1", R"({"first_name":"")"
                               "})");
    EXPECT_EQ(hub().getCurrentPlayerData()->getNickName(), std::string(99, 'n'))
        << "an empty name is not taken";
}

TEST_F(SocialLoginTest, UnlinkingForgetsTheSocialAccount) {
    hub().fbConnect();
    settle();
    hub().onFbDisconnect();
    // Both fields are cleared as soon as the call returns, before the server has answered.
    EXPECT_EQ(hub().getCurrentPlayerData()->getFbSocialId(), "");
    EXPECT_EQ(hub().getCurrentPlayerData()->getFbAccessToken(), "");
    settle();
    EXPECT_EQ(server.receivedAt("/f_fbdisconnect.php").size(), 1u);
}

} // namespace
