/*
 * Starts a real game server inside the test process and checks its HTTP scripts by sending JSON
 * bodies and reading the JSON answers. The fixture builds a new server and client for each test,
 * which first registers the players it needs. Requests go through get or post, which encode the
 * body into the parameter p and wrap the answer in a Message. Results are then checked twice over:
 * in the answer, and in the account store that the server object exposes directly. The answer's
 * text field r carries the outcome, such as "1" for done and "-99" for refused.
 */
#include "RefserverTestSupport.h"
#include "refserver/Receipt.h"
#include "refserver/RefServer.h"

#include <cstdio>
#include <httplib.h>
#include <memory>

using namespace refserver;
using refserver::testing::Message;

namespace {

constexpr const char* kQuery = "?gID=com.kestrel.cards&os_platform=Android&v=1.0.0";

// Keeps letters, digits and the four marks - . _ ~ and turns every other byte into a percent sign
// and two hex digits, so "{" becomes %7B and a space becomes %20, not a plus sign. Without this,
// an & or # inside the JSON would cut the p parameter short.
std::string percentEncoded(std::string_view text) {
    std::string encoded;
    // The bytes are read as unsigned because isalnum is undefined for negative values, and a
    // negative char would be widened to a long run of F digits by %02X.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
            continue;
        }
        // Room for the percent sign, two hex digits and the terminating zero.
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", c);
        encoded += escape;
    }
    return encoded;
}

// The game server over HTTP, asked the way the client asks it.
class Scripts : public ::testing::Test {
protected:
    // Port 0 lets the system pick free ports, so tests do not collide with a running server. The
    // client can be built only after start, when httpPort gives the real number. A failed ASSERT
    // here keeps the test body from running.
    void SetUp() override {
        ServerOptions options;
        options.socketPort = 0;
        options.httpPort = 0;
        server = std::make_unique<RefServer>(options);
        ASSERT_TRUE(server->start());
        client = std::make_unique<httplib::Client>("127.0.0.1", server->httpPort());
    }

    Message get(const std::string& script, const std::string& body) {
        auto response = client->Get(("/" + script + kQuery + "&p=" + percentEncoded(body)).c_str());
        return Message(response ? response->body : "");
    }

    // Posted as the client does: "p=" and the encoded body, with no form content type promised.
    Message post(const std::string& script, const std::string& body) {
        // The fixed query stays in the URL and only p moves to the request body. The HTTP library
        // splits a body into parameters only for a form content type, so with text/plain the
        // script has to take p out of the raw body.
        auto response =
            client->Post(("/" + script + kQuery).c_str(), "p=" + percentEncoded(body), "text/plain");
        return Message(response ? response->body : "");
    }

    // Returns a copy of the account as it stands now, so call it again after each request to see
    // changes. The guid must already be registered, because the lookup result is dereferenced
    // unchecked.
    Account account(const std::string& guid) { return *server->accounts().findByGuid(guid); }
    // The nick is derived from the guid, "Nick g1" for "g1", which the leaderboard test relies on.
    // A failed ASSERT leaves only this helper, not the calling test.
    void registerPlayer(const std::string& guid) {
        ASSERT_EQ(
            get("f_reg.php", R"({"guid":")" + guid + R"(","f":1,"n":"Nick )" + guid + R"(","pic":"a1"})")
                .text("r"),
            "1");
    }

    // Members are destroyed in reverse order, so the client goes before the server it is connected
    // to.
    std::unique_ptr<RefServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(Scripts, RegistrationOpensAnAccountAndNamesTheSocketServer) {
    const auto answer = get("f_reg.php", R"({"guid":"g1","f":1,"n":"Ann","pic":"a1","lpguid":"lp"})");
    EXPECT_EQ(answer.text("r"), "1");
    EXPECT_EQ(answer.text("server"), "127.0.0.1:" + std::to_string(server->socketPort()));
    EXPECT_EQ(account("g1").balance, 4000);
    EXPECT_EQ(answer.number("eb"), 4000) << "the client takes its balance from the server";
    EXPECT_EQ(account("g1").nick, "Ann");
    // The id is remembered before the second registration, which sends a different nick for the
    // same guid.
    const int id = account("g1").id;
    registerPlayer("g1");
    EXPECT_EQ(account("g1").id, id) << "registering again finds the same account";

    // Three ways to be refused: a body that does not parse, JSON without a guid, and a guid that
    // nobody registered.
    EXPECT_EQ(get("f_reg.php", "not json").text("r"), "-99");
    EXPECT_EQ(get("f_reg.php", R"({"n":"no guid"})").text("r"), "-99");
    EXPECT_EQ(get("f_sync.php", R"({"guid":"stranger","b":5})").text("r"), "-99");
}

TEST_F(Scripts, SyncAndProfileUpdatesStoreWhatTheClientReports) {
    registerPlayer("g1");
    const auto answer =
        get("f_sync.php", R"({"guid":"g1","b":1234,"s":10.5,"l":7,"g":3,"gw":1,"tb":300,"tw":160,)"
                          R"("r":{"room":5}})");
    EXPECT_EQ(answer.text("r"), "1");
    const auto synced = account("g1");
    EXPECT_EQ(synced.balance, 1234);
    EXPECT_EQ(synced.level, 7);
    EXPECT_DOUBLE_EQ(synced.score, 10.5);
    EXPECT_EQ(synced.gamesPlayed, 3);
    EXPECT_EQ(synced.totalWin, 160);
    // The nested r object is kept as JSON text, and comes back here exactly as it was sent.
    EXPECT_EQ(synced.restore, R"({"room":5})");

    EXPECT_EQ(
        get("f_update.php", R"({"guid":"g1","pic":"a4","n":"Robert'); DROP TABLE accounts;--"})").text("r"),
        "1");
    // The quote and the SQL text must be stored literally as part of the nick.
    EXPECT_EQ(account("g1").nick, "Robert'); DROP TABLE accounts;--");
    EXPECT_EQ(get("f_register_gcm.php", R"({"guid":"g1","t":"","v":"1.0.0","vis":0})").text("r"), "1");
}

TEST_F(Scripts, ASocialIdBelongingToAnotherAccountRestoresThatAccount) {
    registerPlayer("g1");
    registerPlayer("g2");
    get("f_sync.php", R"({"guid":"g1","b":777,"l":4,"g":2,"gw":1,"tb":200,"tw":80,"r":{"room":3}})");
    // g1 is the first to claim fb-1, so the link succeeds. When g2 claims the same id next,
    // nothing is linked and the answer carries the saved progress of g1.
    EXPECT_EQ(get("f_fbconnect.php", R"({"guid":"g1","sid":"fb-1","fb":"token"})").text("r"), "1");

    const auto restore = get("f_fbconnect.php", R"({"guid":"g2","sid":"fb-1","fb":"token"})");
    EXPECT_EQ(restore.text("r"), "0");
    ASSERT_TRUE(restore.has("restore"));
    const auto& owner = restore["restore"];
    // The id in the restore block is the owner's guid, not the numeric account id.
    EXPECT_EQ(std::string(owner["id"].GetString()), "g1");
    EXPECT_EQ(owner["b"].GetInt(), 777);
    EXPECT_EQ(owner["l"].GetInt(), 4);
    EXPECT_EQ(owner["r"]["room"].GetInt(), 3);

    // Registering a new guid with a social id already in use points the client to the owner's guid
    // as well.
    const auto registration =
        get("f_reg.php", R"({"guid":"g3","f":1,"n":"x","pic":"","sid":"fb-1","fbtoken":"t"})");
    EXPECT_EQ(registration.text("r"), "0");
    EXPECT_EQ(registration.text("guid"), "g1");

    EXPECT_EQ(get("f_fbdisconnect.php", R"({"guid":"g1"})").text("r"), "1");
    EXPECT_EQ(get("f_fbconnect.php", R"({"guid":"g2","sid":"fb-1","fb":"token"})").text("r"), "1")
        << "an unlinked id is free again";
}

TEST_F(Scripts, LeaderboardsListTheTopOfEachLeagueAndMarkTheOwnEntry) {
    // Total wins run from 900 for rookie1 down to 200 for rookie8. The board asked for by rookie8
    // therefore holds rookie1 to rookie6, skips rookie7 with 300, and ends with rookie8 at index 6
    // and rank 8.
    for (int i = 1; i <= 8; ++i) {
        const std::string guid = "rookie" + std::to_string(i);
        registerPlayer(guid);
        get("f_sync.php", R"({"guid":")" + guid + R"(","l":3,"tw":)" + std::to_string(1000 - i * 100) + "}");
    }
    registerPlayer("pro1");
    get("f_sync.php", R"({"guid":"pro1","l":30,"tw":50})");

    const auto board = get("f_getLeagueLeaderboard.php", R"({"guid":"rookie8","f":0})");
    EXPECT_EQ(board.text("r"), "1");
    const auto& rookies = board["rookie"];
    ASSERT_EQ(rookies.Size(), 7u) << "the top six and the player's own row";
    EXPECT_EQ(std::string(rookies[0]["nick"].GetString()), "Nick rookie1");
    EXPECT_EQ(rookies[0]["m"].GetInt(), 0);
    EXPECT_EQ(rookies[6]["m"].GetInt(), 1);
    EXPECT_EQ(rookies[6]["r"].GetInt(), 8);
    EXPECT_EQ(board["pro"].Size(), 1u);
    // A league without players is still present as an empty array when no league id is given.
    EXPECT_EQ(board["champion"].Size(), 0u);

    const auto pro = get("f_getLeagueLeaderboard.php", R"({"guid":"pro1","id":2,"f":0})");
    EXPECT_FALSE(pro.has("rookie")) << "a league id asks for that league only";
    EXPECT_EQ(pro["pro"][0]["m"].GetInt(), 1);
}

TEST_F(Scripts, ProductsAreSixChipPacks) {
    registerPlayer("g1");
    const auto products = get("f_getProducts-kc.php", R"({"guid":"g1"})");
    EXPECT_EQ(products.text("r"), "1");
    ASSERT_EQ(products["buy"].Size(), 6u);
    // Every field has to be a JSON string, even where it holds a number.
    for (const auto& product : products["buy"].GetArray())
        for (const char* key : {"id", "c", "f", "p", "t", "tc", "bv", "mp"})
            EXPECT_TRUE(product[key].IsString()) << key;
}

TEST_F(Scripts, PurchasesNeedAReceiptSignedByTheSandboxAndCountOnce) {
    registerPlayer("g1");
    registerPlayer("g2");
    // This has to equal the server's default receipt key, since SetUp sets no other.
    const std::string key = "kestrel-sandbox-receipt-key";
    auto confirm = [&](const std::string& guid, const std::string& product, const std::string& receipt) {
        return post("f_confirmPurchase-kc.php", R"({"guid":")" + guid + R"(","id":")" + product +
                                                    R"(","receipt":"store","receiptpayload":")" + receipt +
                                                    R"(","platform":"iOS","v":"1.0.0"})")
            .text("r");
    };
    const std::string plain = signReceipt("order-A-1", key);
    EXPECT_EQ(confirm("g1", "kc_chips_2", plain), "1");
    EXPECT_EQ(confirm("g1", "kc_chips_2", plain), "1") << "a retry is answered again";
    EXPECT_EQ(account("g1").balance, 4000) << "the client credits the chips and reports its balance";
    EXPECT_EQ(confirm("g2", "kc_chips_2", plain), "-99") << "someone else's receipt";

    struct Case {
        const char* label;
        std::string product, receipt;
    };
    // Each row breaks one condition. The first joins a new order name to the signature made for
    // order-A-1, by keeping everything from the dot onwards; the last is signed correctly, so only
    // the product can be the reason for the refusal.
    const Case refused[] = {
        {"tampered payload", "kc_chips_2", "order-A-2" + plain.substr(plain.find('.'))},
        {"signed with another key", "kc_chips_2", signReceipt("order-B-1", "not-the-key")},
        {"no signature", "kc_chips_2", "order-C-1"},
        {"unknown product", "kc_chips_9", signReceipt("order-D-1", key)},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(confirm("g2", row.product, row.receipt), "-99");
    }
    EXPECT_EQ(account("g2").balance, 4000);

    // This request has no receiptpayload field, so the signed text has to be found in receipt.
    const auto retry = post("f_confirmPurchase-kc.php", R"({"guid":"g2","id":"kc_chips_1","receipt":")" +
                                                            signReceipt("order-E-1", key) + "\"}");
    EXPECT_EQ(retry.text("r"), "1") << "the pending-purchase retry sends the payload as the receipt";
}

} // namespace
