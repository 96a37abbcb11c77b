/*
 * Answers the game's HTTP scripts from the account store. Scripts::answer() parses the body,
 * requires a usable guid, finds the account for everything but registration, and hands over to one
 * function per larger script. Those functions read the body through text() and integer(), which
 * smooth over missing or odd members, and build their reply with Answer, whose first member "r"
 * carries the result code. The accounts change only through the store, so the functions themselves
 * keep nothing between calls.
 */
#include "refserver/Scripts.h"

#include "refserver/Receipt.h"

#include <algorithm>
#include <array>
#include <optional>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sodium.h>

namespace refserver {
namespace {

using Json = rapidjson::Document;
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Result codes are texts because "r" is written as a JSON string, not as a number.
constexpr std::string_view kSuccess = "1";
constexpr std::string_view kFailure = "-99";
constexpr std::string_view kExistingAccount = "0";
constexpr std::size_t kMaxGuidLength = 64;
constexpr int kLeaderboardRows = 6;

// The figures are texts because the product list sends them as JSON strings. purchase() converts
// totalChips with std::stoi, which throws on text that is not a number, so each entry must hold a
// plain decimal that fits an int. In the table it equals chips plus free: 12000 + 2000 = 14000.
struct Product {
    std::string_view id, chips, free, price, title, totalChips, bonusValue, mostPopular;
};

// Six chip packs; "tc" is what the client credits for a purchase.
constexpr std::array<Product, 6> kProducts = {{
    {"kc_chips_1", "5000", "0", "0.99", "Handful of Chips", "5000", "0", "0"},
    {"kc_chips_2", "12000", "2000", "1.99", "Stack of Chips", "14000", "15", "0"},
    {"kc_chips_3", "35000", "7000", "4.99", "Pile of Chips", "42000", "20", "1"},
    {"kc_chips_4", "80000", "20000", "9.99", "Bag of Chips", "100000", "25", "0"},
    {"kc_chips_5", "180000", "54000", "19.99", "Chest of Chips", "234000", "30", "0"},
    {"kc_chips_6", "500000", "200000", "49.99", "Vault of Chips", "700000", "40", "0"},
}};

// Both level bounds are inclusive, and the ranges join without gap or overlap: 24 is still the
// first league, 25 already the second. A level therefore belongs to one league, which
// leaderboard() relies on to place the player's own row.
struct League {
    std::string_view name;
    int id, fromLevel, toLevel;
};
constexpr std::array<League, 3> kLeagues = {{
    {"rookie", 1, 1, 24},
    {"pro", 2, 25, 49},
    {"champion", 3, 50, 1'000'000},
}};

// Gives an empty view for a missing member or another type, so callers cannot tell these from an
// empty string. The view points into the parsed body and is valid only while that document lives.
std::string_view text(const Json& body, const char* name) {
    auto found = body.FindMember(name);
    if (found == body.MemberEnd() || !found->value.IsString())
        return {};
    return {found->value.GetString(), found->value.GetStringLength()};
}

// Negative numbers become 0, and others are cut to a whole number no larger than two billion: -5
// gives 0, 12.7 gives 12 and 3000000000 gives 2000000000. The clamp comes before the cast because
// converting a double outside the range of int is undefined. A number sent as text counts as
// absent.
std::optional<int> integer(const Json& body, const char* name) {
    auto found = body.FindMember(name);
    if (found == body.MemberEnd())
        return std::nullopt;
    if (found->value.IsInt())
        return std::max(0, found->value.GetInt());
    if (found->value.IsNumber())
        return static_cast<int>(std::clamp(found->value.GetDouble(), 0.0, 2.0e9));
    return std::nullopt;
}

void put(Writer& writer, std::string_view name, std::string_view value) {
    writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

void put(Writer& writer, std::string_view name, int value) {
    writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    writer.Int(value);
}

// Builds one reply object. The constructor opens it and writes "r", callers add members through
// writer(), and done() closes it and returns the text, so done() is called once and last.
class Answer {
public:
    explicit Answer(std::string_view code) {
        writer_.StartObject();
        put(writer_, "r", code);
    }
    Writer& writer() { return writer_; }
    std::string done() {
        writer_.EndObject();
        return {buffer_.GetString(), buffer_.GetSize()};
    }

private:
    // Declared before writer_, which writes into it and is initialised with its address.
    rapidjson::StringBuffer buffer_;
    Writer writer_{buffer_};
};

std::string result(std::string_view code) {
    return Answer(code).done();
}

// The social id is looked up before anything is stored: when it belongs to an account with another
// guid, the reply is "0" with that guid, and no account is registered for the new one. Otherwise
// the account is registered and the social id, if given, linked to it.
std::string registration(AccountStore& accounts, const ScriptSettings& settings, const Json& body,
                         std::string_view guid) {
    const auto socialId = text(body, "sid");
    if (!socialId.empty())
        if (auto owner = accounts.findBySocialId(socialId); owner && owner->guid != guid) {
            Answer answer(kExistingAccount);
            put(answer.writer(), "guid", owner->guid);
            return answer.done();
        }
    const auto account = accounts.registerPlayer(guid, text(body, "n"), text(body, "pic"));
    if (!account)
        return result(kFailure);
    if (!socialId.empty())
        accounts.linkSocial(guid, socialId);
    Answer answer(kSuccess);
    put(answer.writer(), "server", settings.socketAddress);
    // The chips live here: the tables take the stakes and pay the pots from this balance, so the
    // client starts from it instead of a starting balance of its own.
    put(answer.writer(), "eb", account->balance);
    return answer.done();
}

// Works on its own copy of the account: each member present in the body replaces the stored
// figure, an absent one keeps it, and the store receives the merged record in one call. The level
// never drops below 1; -3 becomes 0 in integer() and then 1 here.
std::string statisticsSync(AccountStore& accounts, const Json& body, Account account) {
    account.balance = integer(body, "b").value_or(account.balance);
    account.level = std::max(1, integer(body, "l").value_or(account.level));
    if (auto found = body.FindMember("s"); found != body.MemberEnd() && found->value.IsNumber())
        account.score = std::max(0.0, found->value.GetDouble());
    account.gamesPlayed = integer(body, "g").value_or(account.gamesPlayed);
    account.gamesWon = integer(body, "gw").value_or(account.gamesWon);
    account.totalBet = integer(body, "tb").value_or(account.totalBet);
    account.totalWin = integer(body, "tw").value_or(account.totalWin);
    // The object is kept as JSON text without looking inside; writeRestore() parses it again when
    // it is handed back.
    if (auto found = body.FindMember("r"); found != body.MemberEnd() && found->value.IsObject()) {
        rapidjson::StringBuffer buffer;
        Writer writer(buffer);
        found->value.Accept(writer);
        account.restore.assign(buffer.GetString(), buffer.GetSize());
    }
    return result(accounts.sync(account) ? kSuccess : kFailure);
}

// Writes the account in the short member names that the sync request also uses, so a client can
// take over its state.
void writeRestore(Writer& writer, const Account& owner) {
    writer.Key("restore");
    writer.StartObject();
    put(writer, "id", owner.guid);
    put(writer, "nick", owner.nick);
    put(writer, "pic", owner.picture);
    put(writer, "b", owner.balance);
    put(writer, "l", owner.level);
    writer.Key("s");
    writer.Double(owner.score);
    put(writer, "tb", owner.totalBet);
    put(writer, "tw", owner.totalWin);
    put(writer, "g", owner.gamesPlayed);
    put(writer, "gw", owner.gamesWon);
    writer.Key("r");
    // The stored text is parsed so that it goes out as a nested object and not as a quoted string.
    // Text that does not parse to an object, such as an empty one, becomes null, which keeps the
    // reply well formed.
    Json restore;
    restore.Parse(owner.restore.c_str());
    if (!restore.HasParseError() && restore.IsObject())
        restore.Accept(writer);
    else
        writer.Null();
    writer.EndObject();
}

// A social id held by another account is not moved: the reply is "0" with that account's data.
// Connecting the id an account already holds passes this check and goes on to linkSocial().
std::string socialConnect(AccountStore& accounts, const Json& body, const Account& account) {
    const auto socialId = text(body, "sid");
    if (socialId.empty())
        return result(kFailure);
    if (auto owner = accounts.findBySocialId(socialId); owner && owner->id != account.id) {
        Answer answer(kExistingAccount);
        writeRestore(answer.writer(), *owner);
        return answer.done();
    }
    return result(accounts.linkSocial(account.guid, socialId) ? kSuccess : kFailure);
}

void writeEntry(Writer& writer, const LeaderboardEntry& entry, bool own) {
    writer.StartObject();
    put(writer, "pid", entry.account.id);
    put(writer, "tw", entry.account.totalWin);
    put(writer, "r", entry.rank);
    put(writer, "m", own ? 1 : 0);
    put(writer, "nick", entry.account.nick);
    put(writer, "pic", entry.account.picture);
    put(writer, "l", entry.account.level);
    writer.EndObject();
}

// Writes one array per league, or just the one whose id the body names; an id that fits no league
// leaves the reply with "r" alone. A player at level 30 who is not in the top six of "pro" becomes
// its seventh row, and gets no extra row in the other two.
std::string leaderboard(AccountStore& accounts, const Json& body, const Account& account) {
    const auto only = integer(body, "id");
    Answer answer(kSuccess);
    auto& writer = answer.writer();
    for (const auto& league : kLeagues) {
        if (only && *only != league.id)
            continue;
        writer.Key(league.name.data(), static_cast<rapidjson::SizeType>(league.name.size()));
        writer.StartArray();
        bool ownShown = false;
        for (const auto& entry : accounts.leagueTop(league.fromLevel, league.toLevel, kLeaderboardRows)) {
            const bool own = entry.account.id == account.id;
            ownShown = ownShown || own;
            writeEntry(writer, entry, own);
        }
        // The player's own row follows the top when it is not among them.
        if (!ownShown && account.level >= league.fromLevel && account.level <= league.toLevel)
            writeEntry(writer, {account, accounts.leagueRank(account, league.fromLevel, league.toLevel)},
                       true);
        writer.EndArray();
    }
    return answer.done();
}

std::string products() {
    Answer answer(kSuccess);
    auto& writer = answer.writer();
    writer.Key("buy");
    writer.StartArray();
    for (const auto& product : kProducts) {
        writer.StartObject();
        put(writer, "id", product.id);
        put(writer, "c", product.chips);
        put(writer, "f", product.free);
        put(writer, "p", product.price);
        put(writer, "t", product.title);
        put(writer, "tc", product.totalChips);
        put(writer, "bv", product.bonusValue);
        put(writer, "mp", product.mostPopular);
        writer.EndObject();
    }
    writer.EndArray();
    put(writer, "sale", "0");
    return answer.done();
}

// The receipt is verified before the store hears of it, and the chips come from the product table,
// never from the request. The whole receipt text goes to redeem() together with the account id.
std::string purchase(AccountStore& accounts, const ScriptSettings& settings, const Json& body,
                     const Account& account) {
    const auto productId = text(body, "id");
    const auto product = std::find_if(kProducts.begin(), kProducts.end(),
                                      [&](const Product& candidate) { return candidate.id == productId; });
    // The store purchase sends the signed payload as "receiptpayload"; the retry of a pending
    // purchase sends the same payload as "receipt".
    auto receipt = text(body, "receiptpayload");
    if (receipt.empty())
        receipt = text(body, "receipt");
    if (product == kProducts.end() || !verifyReceipt(receipt, settings.receiptKey))
        return result(kFailure);
    const int chips = std::stoi(std::string(product->totalChips));
    const auto redemption = accounts.redeem(receipt, account.id, product->id, chips);
    // Only Foreign is refused; the other outcomes of redeem() answer success.
    return result(redemption == AccountStore::Redemption::Foreign ? kFailure : kSuccess);
}

} // namespace

Scripts::Scripts(AccountStore& accounts, ScriptSettings settings)
    : accounts_(accounts), settings_(std::move(settings)) {
    // libsodium must be initialised before its other functions are used. Further calls return
    // without doing it again, so several Scripts objects can exist.
    [[maybe_unused]] const int ready = sodium_init();
}

std::string Scripts::answer(std::string_view script, std::string_view bodyText) {
    Json body;
    body.Parse<rapidjson::kParseIterativeFlag>(bodyText.data(), bodyText.size());
    if (body.HasParseError() || !body.IsObject())
        return result(kFailure);
    // This view and the others taken from the body stay valid through the whole call, because body
    // lives until the return.
    const auto guid = text(body, "guid");
    if (guid.empty() || guid.size() > kMaxGuidLength)
        return result(kFailure);
    // Registration comes before the lookup, since a new player has no account to find yet. Every
    // script after this point can count on one.
    if (script == "f_reg.php")
        return registration(accounts_, settings_, body, guid);
    const auto account = accounts_.findByGuid(guid);
    if (!account)
        return result(kFailure);
    if (script == "f_sync.php")
        return statisticsSync(accounts_, body, *account);
    if (script == "f_update.php")
        return result(accounts_.updateProfile(guid, text(body, "n"), text(body, "pic")) ? kSuccess
                                                                                        : kFailure);
    if (script == "f_fbconnect.php")
        return socialConnect(accounts_, body, *account);
    if (script == "f_fbdisconnect.php")
        return result(accounts_.unlinkSocial(guid) ? kSuccess : kFailure);
    if (script == "f_getLeagueLeaderboard.php")
        return leaderboard(accounts_, body, *account);
    if (script == "f_getProducts-kc.php")
        return products();
    // Without "vis" the flag is true; it is false only when integer() yields 0, as for 0 or a
    // negative number.
    if (script == "f_register_gcm.php")
        return result(accounts_.setPushToken(guid, text(body, "t"), integer(body, "vis").value_or(1) != 0)
                          ? kSuccess
                          : kFailure);
    if (script == "f_confirmPurchase-kc.php")
        return purchase(accounts_, settings_, body, *account);
    return result(kFailure);
}

} // namespace refserver
