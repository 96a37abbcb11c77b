/*
 * Central hub for the local player: it loads or creates the profile, keeps it in the key-value
 * store, and exchanges it with the game server, the social login and the shop. initPlayer starts
 * the flow by loading the data, sending the registration and listening for logins; the
 * registration answer then opens the socket and fetches the product list. Server answers arrive as
 * callbacks that change the shared Player and GameData, save them and raise events for the
 * screens. A purchase is recorded, credited and later settled by the server's verdict, with a
 * stored flag bridging restarts. The profile belongs to the main thread.
 */
#include "player/PlayerDataManager.h"

#include "core/AppEvents.h"
#include "core/DeploymentSettings.h"
#include "core/ManagerConstants.h"
#include "core/UtilConstants.h"
#include "net/NetQueueManager.h"
#include "net/SocketNetworkUtil.h"
#include "online/MessageJson.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/UserDefault.h"
#include "platform/jni/EngineHelperJni.h"
#include "platform/plugins/SocialLoginPlugin.h"
#include "platform/plugins/StorePlugin.h"
#include "player/PlayerUtil.h"
#include "player/ServerAnswer.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

const auto& keys = ManagerConstants::_storageNames;
const auto& defaults = ManagerConstants::_defaultPlayerData;
const auto& events = ManagerConstants::_customListenerNames;
const auto& lpEvents = ManagerConstants::_lpEventNames;
const auto& urls = UtilConstants::_urls;
const auto& request = UtilConstants::_requestParam;
const auto& response = UtilConstants::_responseParam;
const auto& results = UtilConstants::_responseData;
const RequestBodyKeys bodyKeys;
const ResponseKeys answerKeys;
const ServerProductKeys productKeys;

// Stands for an absent purchase record when the store has no entry, so a lookup can tell "nothing
// stored" from a real product id.
constexpr std::string_view noPendingPurchase = "none";
constexpr std::string_view fbImageName = "fb_img.png";
constexpr std::string_view purchaseType = "CONSUMABLE";
constexpr std::string_view trueText = "true";
constexpr size_t socialNameLimit = 99;
constexpr std::string_view graphMethod = "GET";
// The tags link a graph request to its answer in onGraphAnswer, which compares them whole, so
// "me1" is not taken for "me".
constexpr std::string_view pictureTag = "me";
constexpr std::string_view nameTag = "me1";

plugins::SocialLoginPlugin& social() {
    return plugins::SocialLoginPlugin::getInstance();
}

// std::to_chars writes the shortest text that reads back as the same float and ignores the locale,
// so 4.99f becomes "4.99" and never "4,99". Should the conversion fail, "0" is returned.
std::string decimalText(float value) {
    char digits[32];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    return error == std::errc() ? std::string(digits, end) : std::string("0");
}

engine::UserDefault& store() {
    return *engine::UserDefault::getInstance();
}

std::string text(std::string_view view) {
    return std::string(view);
}

// The writer escapes a zero character inside a string, so the C string from GetString ends where
// the JSON text ends.
std::string compactJson(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Writing a value out recurses once per level, so a restore record from the server may nest no
// deeper than a record ever does (ours is a flat object).
constexpr int restoreRecordNesting = 8;

// Each object or array uses up one level and plain values use none: {"a":[1]} needs two levels.
// With a limit of 8, eight nested containers pass and a ninth fails. The check stops descending at
// the limit, so its own recursion is bounded as well.
bool nestsWithin(const rapidjson::Value& value, int levels) {
    if (!value.IsObject() && !value.IsArray())
        return true;
    if (levels == 0)
        return false;
    if (value.IsArray())
        return std::all_of(value.Begin(), value.End(),
                           [&](const rapidjson::Value& element) { return nestsWithin(element, levels - 1); });
    return std::all_of(value.MemberBegin(), value.MemberEnd(),
                       [&](const auto& member) { return nestsWithin(member.value, levels - 1); });
}

// An absent code matches no prefix, so callers may test a missing result without checking it
// first.
bool startsWith(std::optional<std::string_view> code, std::string_view prefix) {
    return code && code->starts_with(prefix);
}

// Not a server answer at all: no network, an HTTP error, or a body of another form.
void logUnusableAnswer(std::string_view script) {
    LPHelper().printLog("ignoring an answer that is not a server answer: " + std::string(script));
}

// Balances and stored counts never wrap around, however much is added or taken, even when the
// store holds a damaged value.
int saturatingAdd(int value, long long amount) {
    // The int is widened to long long before the addition, so the sum is formed in full and then
    // cut: 2147483000 + 1000 gives 2147483647. The callers pass amounts of int size, which keeps
    // the wide sum itself in range.
    return static_cast<int>(std::clamp<long long>(value + amount, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

} // namespace

// The instance is created on first use and never deleted, which is what lets the network, event
// and queue callbacks hold a plain pointer to it.
PlayerDataManager* PlayerDataManager::getInstance() {
    static PlayerDataManager* instance = new PlayerDataManager();
    return instance;
}

// Counts the launch as part of construction, so one process adds one run however often the player
// data is loaded later.
PlayerDataManager::PlayerDataManager()
    : networkUtil(std::make_unique<NetworkUtil>()), queueManager(std::make_unique<NetQueueManager>()),
      socketNetworkUtil(std::make_unique<SocketNetworkUtil>()),
      levelManager(std::make_unique<LevelManager>()), lpHelper(std::make_unique<LPHelper>()) {
    AppRunCount();
}

PlayerDataManager::~PlayerDataManager() = default;

// Never returns null: before a load it creates a blank profile. The hub keeps ownership, and
// loadPlayerData replaces the object, so a pointer obtained earlier must not be used after a load.
Player* PlayerDataManager::getCurrentPlayerData() {
    if (!player)
        player = std::make_unique<Player>();
    return player.get();
}

// Follows the same rule as the profile: created blank when missing, owned here and replaced by a
// load.
GameData* PlayerDataManager::getCurrentGameData() {
    if (!gameData)
        gameData = std::make_unique<GameData>();
    return gameData.get();
}

SocketNetworkUtil* PlayerDataManager::getCurrentSocketNetworkUtil() {
    if (!socketNetworkUtil)
        socketNetworkUtil = std::make_unique<SocketNetworkUtil>();
    return socketNetworkUtil.get();
}

LPHelper* PlayerDataManager::getLpHelperInstance() {
    if (!lpHelper)
        lpHelper = std::make_unique<LPHelper>();
    return lpHelper.get();
}

// Built on first use from the writable folder. savePlayerData seals and readStoredPlayer opens the
// access token through this one object, so both directions work with the same cipher.
TokenCipher& PlayerDataManager::cipher() {
    if (!tokenCipher)
        tokenCipher = std::make_unique<TokenCipher>(engine::FileUtils::getInstance()->getWritablePath());
    return *tokenCipher;
}

void PlayerDataManager::AppRunCount() {
    int count = store().getIntegerForKey(keys.APP_OPEN_COUNT, 0);
    // The increment stops at the int limit; a wrapped counter could reach 0 again and make an old
    // installation look like a first run.
    appRunCount = saturatingAdd(count, 1);
    store().setIntegerForKey(keys.APP_OPEN_COUNT, appRunCount);
    if (count == 0)
        firstTimeRun = true;
}

// Meant to run once: a second call would register the login listener again, and one login would
// then be handled twice.
void PlayerDataManager::initPlayer() {
    loadPlayerData();
    setListeners();
}

void PlayerDataManager::loadPlayerData() {
    player = std::make_unique<Player>();
    gameData = std::make_unique<GameData>();
    // savePlayerData always writes this key, so -1 means no profile was ever saved. A value of 1
    // means saved but not yet accepted by the server, and such a profile is read back rather than
    // created anew.
    if (store().getIntegerForKey(keys.PLAYER_REGISTERED, -1) == -1)
        createNewPlayer();
    else
        readStoredPlayer();
    onLoadPlayerDataComplete();
}

// Fills a fresh profile with a new identifier, the configured defaults and the starting balance
// from the analytics helper, then saves at once so the next launch finds the same identifier
// instead of generating another.
void PlayerDataManager::createNewPlayer() {
    player->setGuid(PlayerUtil::genrateGUID());
    player->setServerPlayerId(defaults.SERVER_PLAYER_ID);
    player->setNickName(text(defaults.NICK_NAME));
    player->setPic(text(defaults.PIC_NAME));
    player->setLevelNumber(defaults.LEVEL_NUMBER);
    player->setLevelScore(defaults.LEVEL_SCORE);
    player->setCurrentPercent(defaults.CURR_PERCENT);
    player->setBalance(lpHelper->getStartingBlanceLP());
    player->setPlayerRegistered(defaults.PLAYER_REGISTERED);
    player->setFbPic(text(defaults.FB_PIC));
    player->setFbPicName(text(defaults.FB_PIC_NAME));
    player->setFbSocialId(text(defaults.FB_SOCIAL_ID));
    player->setFbAccessToken(text(defaults.FB_ACCESS_TOKEN));
    player->setNotificationFlag(defaults.NOTIFICATION_FLAG);
    player->setOsPlatform(text(defaults.OS_PLATFORM));
    player->setFriendCode(text(defaults.FRIENDCODE));
    player->setAffiliateJson(text(defaults.AFF_JSON));
    player->setBiggestWin(defaults.BIGGEST_WIN);
    player->setSoundPlay(defaults.SOUND_FLAG);
    player->setSortDetails(text(defaults.SORT_BY_DET));
    player->setCardFace(text(defaults.CARD_FACE_DET));
    gameData->setGamesPlayed(defaults.GAMES_PLAYED);
    gameData->setTotalBet(defaults.TOTAL_BET);
    gameData->setTotalWin(defaults.TOTAL_WIN);
    gameData->setGamesWon(defaults.GAMES_WIN);
    gameData->setRestoreData(text(defaults.RESTORE_DATA));
    savePlayerData();
    // Experience is computed from the LevelManager's own copy of level and score, so it has to be
    // handed the values whenever the profile gets them from outside.
    levelManager->setLevel(player->getLevelNumber(), player->getLevelScore());
    applySoundVolume();
    lpHelper->trackEvent(text(lpEvents.CREATE_PLAYER));
}

// Mirror of savePlayerData: a field added to one must be added to the other under the same key. A
// missing entry falls back to zero or empty text, except for sound, which falls back to on.
void PlayerDataManager::readStoredPlayer() {
    auto& settings = store();
    player->setGuid(settings.getStringForKey(keys.GUID, ""));
    player->setServerPlayerId(settings.getIntegerForKey(keys.SERVER_PLAYER_ID, 0));
    player->setNickName(settings.getStringForKey(keys.NICK_NAME, ""));
    player->setPic(settings.getStringForKey(keys.PIC_NAME, ""));
    player->setLevelNumber(settings.getIntegerForKey(keys.LEVEL_NUMBER, 0));
    player->setLevelScore(settings.getFloatForKey(keys.LEVEL_SCORE, 0));
    player->setCurrentPercent(settings.getIntegerForKey(keys.CURR_PERCENT, 0));
    player->setBalance(settings.getIntegerForKey(keys.P_BALANCE, 0));
    player->setPlayerRegistered(settings.getIntegerForKey(keys.PLAYER_REGISTERED, 0));
    player->setFbPic(settings.getStringForKey(keys.FB_PIC, ""));
    player->setFbPicName(settings.getStringForKey(keys.FB_PIC_NAME, ""));
    player->setFbSocialId(settings.getStringForKey(keys.FB_SOCIAL_ID, ""));
    // The stored form is sealed, so it must pass through the cipher before it can be sent to the
    // server.
    player->setFbAccessToken(cipher().open(settings.getStringForKey(keys.FB_ACCESS_TOKEN, "")));
    player->setNotificationFlag(settings.getIntegerForKey(keys.NOTIFICATION_FLAG, 0));
    player->setOsPlatform(settings.getStringForKey(keys.OS_PLATFORM, ""));
    player->setFriendCode(settings.getStringForKey(keys.FRIENDCODE, ""));
    player->setAffiliateJson(settings.getStringForKey(keys.AFF_JSON, ""));
    player->setBiggestWin(settings.getIntegerForKey(keys.BIGGEST_WIN, 0));
    player->setSoundPlay(settings.getBoolForKey(keys.SOUND_FLAG, true));
    player->setSortDetails(settings.getStringForKey(keys.SORT_BY_DET, ""));
    player->setCardFace(settings.getStringForKey(keys.CARD_FACE_DET, ""));
    gameData->setGamesPlayed(settings.getIntegerForKey(keys.GAMES_PLAYED, 0));
    gameData->setTotalBet(settings.getIntegerForKey(keys.TOTAL_BET, 0));
    gameData->setTotalWin(settings.getIntegerForKey(keys.TOTAL_WIN, 0));
    gameData->setGamesWon(settings.getIntegerForKey(keys.GAMES_WIN, 0));
    gameData->setRestoreData(settings.getStringForKey(keys.RESTORE_DATA, ""));
    // The counts of the different kinds of win are kept in a file rather than in the store, so
    // they need this separate read.
    gameData->readJSONFromFile();
    levelManager->setLevel(player->getLevelNumber(), player->getLevelScore());
    applySoundVolume();
}

void PlayerDataManager::onLoadPlayerDataComplete() {
    playerDataLoaded = true;
    // Read before the request because the answer clears the flag. A new player's notification
    // choice waits for markRegistered, when the server knows the identifier; a known player's is
    // sent right away.
    bool firstRegistration = player->isPlayerReg() == defaults.PLAYER_REGISTERED;
    startF_Reg();
    if (!firstRegistration)
        startServerCalls();
}

// Writes the whole profile and statistics, then flushes once. The flush also makes durable
// whatever other keys were set beforehand, which the purchase record depends on. With either
// object missing nothing is written, so stored values are not replaced by blanks.
void PlayerDataManager::savePlayerData() {
    if (!player || !gameData)
        return;
    auto& settings = store();
    settings.setStringForKey(keys.GUID, player->getGuid());
    settings.setIntegerForKey(keys.SERVER_PLAYER_ID, player->getServerplayerId());
    settings.setStringForKey(keys.NICK_NAME, player->getNickName());
    settings.setStringForKey(keys.PIC_NAME, player->getPic());
    settings.setIntegerForKey(keys.LEVEL_NUMBER, player->getLevelNumber());
    settings.setFloatForKey(keys.LEVEL_SCORE, player->getLevelScore());
    settings.setIntegerForKey(keys.CURR_PERCENT, player->getCurrentPercent());
    settings.setIntegerForKey(keys.P_BALANCE, player->getBalance());
    settings.setIntegerForKey(keys.PLAYER_REGISTERED, player->isPlayerReg());
    settings.setStringForKey(keys.FB_PIC, player->getFbPic());
    settings.setStringForKey(keys.FB_PIC_NAME, player->getFbPicName());
    settings.setStringForKey(keys.FB_SOCIAL_ID, player->getFbSocialId());
    settings.setStringForKey(keys.FB_ACCESS_TOKEN, cipher().seal(player->getFbAccessToken()));
    settings.setIntegerForKey(keys.NOTIFICATION_FLAG, player->getNotificationFlag());
    settings.setStringForKey(keys.OS_PLATFORM, player->getOsPlatform());
    settings.setStringForKey(keys.FRIENDCODE, player->getFriendCode());
    settings.setStringForKey(keys.AFF_JSON, player->getAffiliateJson());
    settings.setIntegerForKey(keys.BIGGEST_WIN, player->getBiggestWin());
    settings.setBoolForKey(keys.SOUND_FLAG, player->getSoundPlay());
    settings.setStringForKey(keys.SORT_BY_DET, player->getSortDetails());
    settings.setStringForKey(keys.CARD_FACE_DET, player->getCardFace());
    settings.setIntegerForKey(keys.GAMES_PLAYED, gameData->getGamesPlayed());
    settings.setIntegerForKey(keys.TOTAL_BET, gameData->getTotalBet());
    settings.setIntegerForKey(keys.TOTAL_WIN, gameData->getTotalWin());
    settings.setIntegerForKey(keys.GAMES_WIN, gameData->getGamesWon());
    settings.setStringForKey(keys.RESTORE_DATA, gameData->getRestoreData());
    gameData->writeJSONToFile();
    settings.flush();
}

// Takes a change, not a new total; a negative amount lowers the balance. Writing just this key
// avoids a full profile save for each change.
void PlayerDataManager::onBalanceUpdate(int amount) {
    auto* profile = getCurrentPlayerData();
    profile->setBalance(saturatingAdd(profile->getBalance(), amount));
    store().setIntegerForKey(keys.P_BALANCE, profile->getBalance());
    store().flush();
}

void PlayerDataManager::onLevelUpdate(int level) {
    getCurrentPlayerData()->setLevelNumber(level);
    store().setIntegerForKey(keys.LEVEL_NUMBER, level);
    store().flush();
}

// Copies level and score back from the LevelManager after games were applied to it; until this
// runs, the profile and the store still hold the earlier values.
void PlayerDataManager::updatePlayerLevelDetails() {
    auto* profile = getCurrentPlayerData();
    profile->setLevelNumber(levelManager->getCurrentLevel());
    profile->setLevelScore(levelManager->getCurrentLevelScore());
    savePlayerData();
}

void PlayerDataManager::updateGUID(const std::string& guid) {
    getCurrentPlayerData()->setGuid(guid);
    store().setStringForKey(keys.GUID, guid);
    store().flush();
}

// The flag is set before the volume is applied, because applySoundVolume reads it from the
// profile.
void PlayerDataManager::playSound(bool on) {
    getCurrentPlayerData()->setSoundPlay(on);
    applySoundVolume();
}

bool PlayerDataManager::isSoundPlayAllowed() {
    return getCurrentPlayerData()->getSoundPlay();
}

void PlayerDataManager::applySoundVolume() {
    engine::AudioEngine::getInstance()->setEffectsVolume(getCurrentPlayerData()->getSoundPlay() ? 1.0f
                                                                                                : 0.0f);
}

int PlayerDataManager::getNotificationSetting() {
    return getCurrentPlayerData()->getNotificationFlag();
}

// The flag must be in the profile first, since the request sent by startServerCalls takes it from
// there.
void PlayerDataManager::updateNotificationSetting(int flag) {
    getCurrentPlayerData()->setNotificationFlag(flag);
    startServerCalls();
}

// Asks at 4 won games and then at each even count, so 4, 6 and 8 but not 5. Once any other option
// has been stored through setRateOption, it no longer asks.
bool PlayerDataManager::showRateNow() {
    const auto& rate = ManagerConstants::_rateOptions;
    if (store().getStringForKey(keys.RATE_US, rate.NEVER_RATED) != rate.NEVER_RATED)
        return false;
    int won = getCurrentGameData()->getGamesWon();
    return won == 4 || (won > 4 && won % 2 == 0);
}

void PlayerDataManager::setRateOption(const std::string& option) {
    store().setStringForKey(keys.RATE_US, option);
}

void PlayerDataManager::showRateScreen() {
    engine::openURL(DeploymentSettings::current().storePageUrl);
}

// Shows the hint twice: the first call finds no entry and stores 1, the second stores 2 and still
// returns true, the third stores 3 and returns false.
bool PlayerDataManager::showTapToSelect() {
    int offered = store().getIntegerForKey(keys.TAP_TO_HIT, -1);
    if (offered == -1) {
        store().setIntegerForKey(keys.TAP_TO_HIT, 1);
        return true;
    }
    int offeredNow = saturatingAdd(offered, 1);
    store().setIntegerForKey(keys.TAP_TO_HIT, offeredNow);
    return offeredNow <= 2;
}

// Also shows its hint twice, but compares the count from before the increment: -1 and 1 pass, 2
// does not.
bool PlayerDataManager::showTapToDiscard() {
    int offered = store().getIntegerForKey(keys.TAP_TO_DISCARD, -1);
    store().setIntegerForKey(keys.TAP_TO_DISCARD, offered == -1 ? 1 : saturatingAdd(offered, 1));
    return offered < 2;
}

// Authentication follows the connection call directly, as it travels over that same socket object.
void PlayerDataManager::connectSocket(const std::string& host) {
    auto* socket = getCurrentSocketNetworkUtil();
    socket->connectSocket(host);
    socket->authClient();
}

void PlayerDataManager::setListeners() {
    // The hub takes the social name itself before announcing it (announceSocialName): panels
    // remove the listeners of "FBNAMESUCCESS" by name when they leave, and the name must not be
    // lost with them.
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        text(events.FBLOGINSUCCESSSDK), [this](engine::EventCustom* event) { onFBLoginComplete(event); });
}

// Without a text the event goes through AppEvents; with one, listeners receive a pointer to a
// local string. That string is gone when this method returns, so a listener that needs the text
// later must copy it.
void PlayerDataManager::raiseEvent(std::string_view name, const std::string* eventText) {
    if (!eventText) {
        AppEvents::dispatch(name);
        return;
    }
    std::string data = *eventText;
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(text(name), &data);
}

// Game-server requests. Bodies list their members in the order the scripts expect.

void PlayerDataManager::startF_Reg() {
    // The connection watch repeats registration from its retry thread; the profile belongs to
    // the main thread, so the request is made there.
    if (!engine::Director::isMainThread()) {
        // The whole method runs again on the main thread, so the load check and the profile reads
        // happen there too. Capturing this is fine because the hub is never deleted.
        engine::MainThreadQueue::getInstance().post([this] { startF_Reg(); });
        return;
    }
    // Before the load, getCurrentPlayerData would supply a blank profile and an empty identifier
    // would be registered.
    if (!playerDataLoaded)
        return;
    auto* profile = getCurrentPlayerData();
    MessageWriter body;
    body.text(request.GUID, profile->getGuid())
        .number(request.FIRST_REG, profile->isPlayerReg())
        .text(request.NICK_NAME, profile->getNickName())
        .text(bodyKeys.PIC, profile->getPic())
        .text(bodyKeys.LP_GUID, lpHelper->getLpUserId());
    // The social members are left out entirely for a player without a social login, rather than
    // sent empty.
    if (!profile->getFbSocialId().empty())
        body.text(request.SOCIAL_ID, profile->getFbSocialId())
            .text(bodyKeys.FB_ACCESS_TOKEN, profile->getFbAccessToken());
    networkUtil->getDataFromServer(
        [this](const rapidjson::Document& answer) { onRegistrationComplete(answer); }, urls.F_REG,
        body.finish());
}

// Sorts the answer into accepted, refused, identifier replaced or ignored, and tells the observer
// which. An unusable answer changes nothing in the profile, so registration can simply be
// repeated.
void PlayerDataManager::onRegistrationComplete(const rapidjson::Document& document) {
    ServerAnswer answer(document);
    auto code = answer.result();
    if (!code) {
        logUnusableAnswer(urls.F_REG);
        reportRegistration("no answer");
        return;
    }
    if (startsWith(code, results.SUCCESS)) {
        if (getCurrentPlayerData()->isPlayerReg() == defaults.PLAYER_REGISTERED)
            markRegistered();
        // An answer that names no server falls back to the host from the deployment settings.
        connectSocket(
            text(answer.text(answerKeys.SERVER).value_or(DeploymentSettings::current().socketHost)));
        // While a purchase awaits its verdict the local balance holds chips the server may not
        // have counted yet (a run that ended before the confirmation): the server's figure would
        // take them away, and the verdict's "1" pays nothing on this side.
        auto balance = answer.integer(answerKeys.BALANCE);
        if (balance && store().getBoolForKey(keys.CURRENT_PURCHASE_VERIFIED, true)) {
            getCurrentPlayerData()->setBalance(*balance);
            savePlayerData();
        }
        getIAPFromServer([this](const rapidjson::Document& products) { onUpdateProductsComplete(products); });
        lpHelper->setUserID(getCurrentPlayerData()->getGuid());
        lpHelper->trackEventOnce(text(lpEvents.FIRST_FREG));
        lpHelper->trackEvent(text(lpEvents.FREG_COMPLETE));
        reportRegistration("accepted");
        return;
    }
    // Refusal is matched as a whole code and tested before the prefix "0" below, where a longer
    // code together with an identifier means the server wants another identifier used.
    if (code == results.FAILURE) {
        reportRegistration("refused");
        return;
    }
    auto guid = answer.text(answerKeys.GUID);
    if (!startsWith(code, "0") || !guid) {
        reportRegistration("ignored");
        return;
    }
    // The identifier has to change before markRegistered, whose follow-up request sends it.
    updateGUID(text(*guid));
    if (getCurrentPlayerData()->isPlayerReg() == defaults.PLAYER_REGISTERED)
        markRegistered();
    reportRegistration("identifier replaced");
}

void PlayerDataManager::reportRegistration(std::string_view outcome) const {
    if (registrationObserver)
        registrationObserver(outcome);
}

// Reached from both answers that settle a registration, guarded by the flag so it runs for a
// player still open. It stores the 0 at once, then sends the notification choice that
// onLoadPlayerDataComplete held back.
void PlayerDataManager::markRegistered() {
    getCurrentPlayerData()->setPlayerRegistered(0);
    store().setIntegerForKey(keys.PLAYER_REGISTERED, 0);
    store().flush();
    startServerCalls();
}

// Sends the balance, level and statistics as they stand now and ignores the answer, so the local
// values stay as they are whatever the server replies.
void PlayerDataManager::startF_Sync() {
    auto* profile = getCurrentPlayerData();
    auto* statistics = getCurrentGameData();
    rapidjson::Document restore = statistics->getRestoreJSONObject();
    MessageWriter body;
    body.text(request.GUID, profile->getGuid())
        .number(request.BALANCE, profile->getBalance())
        .value(request.LEVEL_SCORE, rapidjson::Value(profile->getLevelScore()))
        .number(request.LEVEL, profile->getLevelNumber())
        .number(bodyKeys.GAMES_PLAYED, statistics->getGamesPlayed())
        .number(bodyKeys.GAMES_WON, statistics->getGamesWon())
        .number(bodyKeys.TOTAL_BET, statistics->getTotalBet())
        .number(bodyKeys.TOTAL_WIN, statistics->getTotalWin())
        .value(bodyKeys.RESTORE_RECORD, restore);
    networkUtil->getDataFromServer([](const rapidjson::Document&) {}, urls.F_SYNC, body.finish());
}

void PlayerDataManager::onAvatarUpdate() {
    auto* profile = getCurrentPlayerData();
    MessageWriter body;
    body.text(request.GUID, profile->getGuid())
        .text(bodyKeys.PIC, profile->getPic())
        .text(request.NICK_NAME, profile->getNickName());
    networkUtil->getDataFromServer([](const rapidjson::Document&) {}, urls.F_UPDATE, body.finish());
}

void PlayerDataManager::getLeaderboard(ServerCallback callback, int leagueId) {
    MessageWriter body;
    body.text(request.GUID, getCurrentPlayerData()->getGuid());
    // -1 means no particular league, and the member is then omitted from the body.
    if (leagueId != -1)
        body.number(bodyKeys.ID, leagueId);
    body.number(request.FIRST_REG, 0);
    networkUtil->getDataFromServer(std::move(callback), urls.F_LEAGUE_LEADERBOARD, body.finish());
}

void PlayerDataManager::getIAPFromServer(ServerCallback callback) {
    MessageWriter body;
    body.text(request.GUID, getCurrentPlayerData()->getGuid());
    networkUtil->getDataFromServer(std::move(callback), urls.F_GET_PRODUCTS, body.finish());
}

void PlayerDataManager::setGCMToken(const std::string& token) {
    auto* profile = getCurrentPlayerData();
    MessageWriter body;
    body.text(request.GUID, profile->getGuid())
        .text(bodyKeys.PUSH_TOKEN, token)
        .text(bodyKeys.VERSION, DeploymentSettings::current().version)
        .number(bodyKeys.NOTIFICATION, profile->getNotificationFlag());
    networkUtil->getDataFromServer([](const rapidjson::Document&) {}, urls.F_REGISTER_GCM, body.finish());
}

// No push service on this platform hands out a token: the server learns the notification choice.
void PlayerDataManager::startServerCalls() {
    // The token is empty, but the body still carries the notification flag, the identifier and the
    // version.
    setGCMToken("");
}

void PlayerDataManager::onUpdateProductsComplete(const rapidjson::Document& document) {
    ServerAnswer answer(document);
    if (!answer.result())
        logUnusableAnswer(urls.F_GET_PRODUCTS);
    // An absent result also compares unequal to SUCCESS, so a logged unusable answer ends here and
    // the earlier product list stays.
    if (answer.result() != results.SUCCESS)
        return;
    if (auto* rows = answer.array(answerKeys.PRODUCTS)) {
        // Cleared only once a new array is at hand; an answer without one keeps the old products,
        // which serverProductChips still needs to credit or take back purchases.
        serverProducts.clear();
        for (const auto& element : rows->GetArray()) {
            ServerAnswer row(element);
            // A missing member becomes empty text, so a row is kept even when incomplete.
            auto field = [&](std::string_view key) { return text(row.text(key).value_or("")); };
            // The values are matched to the struct by position, so this order must follow the
            // order of its fields.
            serverProducts.push_back({field(productKeys.ID), field(productKeys.CHIPS),
                                      field(productKeys.FREE), field(productKeys.PRICE),
                                      field(productKeys.TAG), field(productKeys.TOTAL_CHIPS),
                                      field(productKeys.BEST_VALUE), field(productKeys.MOST_POPULAR)});
        }
    }
    // An answer without the sale member compares unequal as well and leaves the sale state
    // untouched.
    if (answer.text(answerKeys.SALE) != answerKeys.SALE_ON)
        return;
    if (auto url = answer.text(answerKeys.SALE_IMAGE_URL))
        networkUtil->loadImageFromNetwork(text(*url), text(UtilConstants::SALE_IMAGE_NAME));
    serverSale = true;
}

// Social login.

void PlayerDataManager::onFBLoginComplete(engine::EventCustom*) {
    auto* profile = getCurrentPlayerData();
    profile->setFbSocialId(social().getUserID());
    profile->setFbAccessToken(social().getAccessToken());
    // Saved before the server is asked, so a login survives a restart even if no answer comes.
    savePlayerData();
    onFbConnect();
}

void PlayerDataManager::onFbConnect() {
    auto* profile = getCurrentPlayerData();
    MessageWriter body;
    body.text(request.GUID, profile->getGuid())
        .text(request.SOCIAL_ID, profile->getFbSocialId())
        .text(request.FB_TOKEN, profile->getFbAccessToken());
    networkUtil->getDataFromServer([this](const rapidjson::Document& answer) { onFbConnectComplete(answer); },
                                   urls.F_FBCONNECT, body.finish());
}

// A code starting with "1" or "2" means the account is linked, and the screens are told. A code
// starting with "0" that brings a restore object with an identifier switches this device to that
// account. Anything else, including an unusable answer, falls through to the logout.
void PlayerDataManager::onFbConnectComplete(const rapidjson::Document& document) {
    ServerAnswer answer(document);
    auto code = answer.result();
    if (!code)
        logUnusableAnswer(urls.F_FBCONNECT);
    if (startsWith(code, "1") || startsWith(code, "2")) {
        std::string success(trueText);
        raiseEvent(events.FBLOGINSUCCESS, &success);
        requestSocialPicture();
        lpHelper->trackEvent(text(lpEvents.FB_CONNECT));
        return;
    }
    if (startsWith(code, "0")) {
        auto restore = answer.object(response.RESTORE);
        if (restore && restore->text(answerKeys.ID)) {
            restoreAccount(*restore);
            return;
        }
    }
    social().logout();
}

// Overwrites the local profile with the server's copy, member by member, leaving fields the answer
// lacks as they were. The caller must have checked that the identifier is present, since it is
// read without a test. The text views are copied into strings because the answer document does not
// outlive the callback.
void PlayerDataManager::restoreAccount(const ServerAnswer& restore) {
    auto* profile = getCurrentPlayerData();
    auto* statistics = getCurrentGameData();
    profile->setGuid(text(*restore.text(answerKeys.ID)));
    if (auto nick = restore.text(answerKeys.NICK))
        profile->setNickName(text(*nick));
    if (auto pic = restore.text(answerKeys.PIC))
        profile->setFbPic(text(*pic));
    auto setInt = [&](std::string_view key, auto apply) {
        if (auto value = restore.integer(key))
            apply(*value);
    };
    setInt(answerKeys.RESTORE_BALANCE, [&](int value) { profile->setBalance(value); });
    setInt(answerKeys.LEVEL, [&](int value) { profile->setLevelNumber(value); });
    if (auto score = restore.number(answerKeys.LEVEL_SCORE))
        profile->setLevelScore(*score);
    setInt(answerKeys.TOTAL_BET, [&](int value) { statistics->setTotalBet(value); });
    setInt(answerKeys.TOTAL_WIN, [&](int value) { statistics->setTotalWin(value); });
    setInt(answerKeys.GAMES_PLAYED, [&](int value) { statistics->setGamesPlayed(value); });
    setInt(answerKeys.GAMES_WON, [&](int value) { statistics->setGamesWon(value); });
    // Called after both level and score are final; calling it between the two would compute the
    // percent from a mixed state.
    levelManager->setLevel(profile->getLevelNumber(), profile->getLevelScore());
    if (auto* record = restore.member(answerKeys.RESTORE_RECORD)) {
        // Depth is checked before compactJson because writing the record recurses. A record that
        // is too deep is skipped alone, while the rest of the restore still applies.
        if (nestsWithin(*record, restoreRecordNesting))
            statistics->setRestoreData(compactJson(*record));
        else
            LPHelper().printLog("ignoring a restore record nested too deeply: " +
                                std::string(urls.F_FBCONNECT));
    }
    // Saving comes first, then registration under the restored identifier, so a crash in between
    // resumes with the restored account. The events come last, when listeners can already read the
    // new balance and level.
    savePlayerData();
    startF_Reg();
    std::string success(trueText);
    raiseEvent(events.FBLOGINSUCCESS, &success);
    requestSocialPicture();
    lpHelper->setUserID(profile->getGuid());
    lpHelper->trackEvent(text(lpEvents.FB_CONNECT));
    raiseEvent(events.FBBALANCERESTORE);
}

// The body needs just the identifier, so the social fields can be cleared as soon as the request
// is built.
void PlayerDataManager::onFbDisconnect() {
    MessageWriter body;
    body.text(request.GUID, getCurrentPlayerData()->getGuid());
    networkUtil->getDataFromServer([](const rapidjson::Document&) {}, urls.F_FBDISCONNECT, body.finish());
    auto* profile = getCurrentPlayerData();
    profile->setFbSocialId("");
    profile->setFbAccessToken("");
    profile->setFbPic("");
}

// First of two chained graph requests; onGraphAnswer asks for the name after the picture answer.
void PlayerDataManager::requestSocialPicture() {
    socialGraphRequest({{"redirect", "false"}, {"fields", text(UtilConstants::SOCIAL_PICTURE_FIELDS)}}, pictureTag);
}

void PlayerDataManager::socialGraphRequest(const std::map<std::string, std::string>& parameters,
                                           std::string_view tag) {
    social().api(UtilConstants::SOCIAL_GRAPH_PATH, graphMethod, parameters, tag);
}

bool PlayerDataManager::isFBLoggedIn() {
    return social().isLoggedIn();
}

void PlayerDataManager::fbConnect() {
    social().login({text(UtilConstants::SOCIAL_PERMISSION)});
}

void PlayerDataManager::onGraphAnswer(const std::string& tag, const std::string& answerText) {
    rapidjson::Document document = parseMessage(answerText);
    ServerAnswer answer(document);
    if (tag == pictureTag) {
        // Without a picture member the chain ends here and no name is requested. A picture member
        // that lacks a usable address skips the download but still goes on to the name.
        if (!answer.member("picture"))
            return;
        auto picture = answer.object("picture");
        auto data = picture ? picture->object("data") : std::nullopt;
        auto url = data ? data->text("url") : std::nullopt;
        if (url)
            networkUtil->loadImageFromNetwork(text(*url), text(fbImageName), [this](bool saved) {
                // The event waits for the file to be written, so a listener can load it; a failed
                // download raises nothing.
                if (saved)
                    raiseEvent(events.FBIMAGESUCCESS);
            });
        socialGraphRequest({{"fields", text(UtilConstants::SOCIAL_NAME_FIELD)}}, nameTag);
        return;
    }
    if (tag == nameTag) {
        if (auto name = answer.text(UtilConstants::SOCIAL_NAME_FIELD))
            announceSocialName(*name);
    }
}

// Cuts the name to 99 characters before it is stored. The event is raised even for an empty name,
// so listeners must be ready for an empty text.
void PlayerDataManager::announceSocialName(std::string_view firstName) {
    std::string name = firstCharacters(firstName, socialNameLimit);
    // An empty name from the social account would blank the profile; keep the one we have.
    if (!name.empty()) {
        getCurrentPlayerData()->setNickName(name);
        savePlayerData();
    }
    raiseEvent(events.FBNAMESUCCESS, &name);
}

// Store purchases.

void PlayerDataManager::setIAPProducts(const std::vector<StoreProduct>& products) {
    storeProducts.clear();
    for (const auto& product : products) {
        // Receipt fields are deliberately absent from the copy below and keep their initial
        // values: this list describes what can be bought, while receipts arrive with a product
        // passed to confirmPurchase.
        StoreProduct copy{};
        copy.name = product.name;
        copy.id = product.id;
        copy.type = product.type;
        copy.title = product.title;
        copy.description = product.description;
        copy.priceValue = product.priceValue;
        copy.price = product.price;
        copy.currencyCode = product.currencyCode;
        storeProducts.push_back(std::move(copy));
    }
}

// Sets the product id, the payload and an unverified flag without flushing.
void PlayerDataManager::savePurchaseForVerification(const StoreProduct& product) {
    store().setStringForKey(keys.CURRENT_PURCHASE_ID, product.id);
    store().setStringForKey(keys.CURRENT_PURCHASE_REC, product.receiptCipheredPayload);
    store().setBoolForKey(keys.CURRENT_PURCHASE_VERIFIED, false);
    // The record must outlive a crash before the server's verdict, and so must the chips it
    // stands for: it becomes durable in one flush with them (onIAPSuccessFul), never alone, so a
    // crash leaves a purchase credited and recorded, or neither.
}

// Path for a purchase just made: the record is set before the request, so the verdict, which looks
// the product up in the store, finds it. The purchase is also reported to analytics here.
void PlayerDataManager::confirmPurchase(const StoreProduct& product) {
    savePurchaseForVerification(product);
    MessageWriter body;
    body.text(request.GUID, getCurrentPlayerData()->getGuid())
        .text(bodyKeys.ID, product.id)
        .text(bodyKeys.RECEIPT, product.receipt)
        .text(bodyKeys.RECEIPT_PAYLOAD, product.receiptCipheredPayload)
        .text(bodyKeys.PLATFORM, bodyKeys.PURCHASE_PLATFORM)
        .text(bodyKeys.VERSION, DeploymentSettings::current().version);
    networkUtil->getDataFromServer(
        [this](const rapidjson::Document& answer) { onConfirmPurchaseComplete(answer); },
        urls.F_CONFIRM_PURCHASE, body.finish());
    lpHelper->trackPurchaseonAppFlyer(product.id, text(purchaseType), decimalText(product.priceValue),
                                      product.currencyCode);
}

// Path for a purchase left over from an earlier run. Its record is already stored, so nothing is
// written, and the analytics report is not repeated.
void PlayerDataManager::confirmPurchase(const std::string& productId, const std::string& receipt) {
    MessageWriter body;
    body.text(request.GUID, getCurrentPlayerData()->getGuid())
        .text(bodyKeys.ID, productId)
        .text(bodyKeys.RECEIPT, receipt);
    networkUtil->getDataFromServer(
        [this](const rapidjson::Document& answer) { onConfirmPurchaseComplete(answer); },
        urls.F_CONFIRM_PURCHASE, body.finish());
}

// Asks the server again about a purchase whose verdict never came. A missing flag reads as
// verified, so an installation without purchases sends nothing.
void PlayerDataManager::chekPurchaseVerificationPending() {
    if (store().getBoolForKey(keys.CURRENT_PURCHASE_VERIFIED, true))
        return;
    std::string productId = store().getStringForKey(keys.CURRENT_PURCHASE_ID, noPendingPurchase);
    if (productId == noPendingPurchase)
        return;
    confirmPurchase(productId, store().getStringForKey(keys.CURRENT_PURCHASE_REC, noPendingPurchase));
}

// Acts on a whole-code match alone. Any other answer leaves the flag at false, so the purchase
// stays pending and chekPurchaseVerificationPending can ask again.
void PlayerDataManager::onConfirmPurchaseComplete(const rapidjson::Document& document) {
    auto code = ServerAnswer(document).result();
    if (!code)
        logUnusableAnswer(urls.F_CONFIRM_PURCHASE);
    if (code == results.SUCCESS)
        onPurchaseVerified(true);
    else if (code == results.FAILURE)
        onPurchaseVerified(false);
}

// Settles the stored purchase. A positive verdict adds no chips, as onIAPSuccessFul has credited
// them; a negative one takes them back before the flag closes the record, and the sync then
// reports the resulting balance.
void PlayerDataManager::onPurchaseVerified(bool verified) {
    if (!verified) {
        raiseEvent(events.IAPUNVERIFIED);
        std::string productId = store().getStringForKey(keys.CURRENT_PURCHASE_ID, noPendingPurchase);
        if (productId != noPendingPurchase)
            onIAPReverse(productId);
    }
    store().setBoolForKey(keys.CURRENT_PURCHASE_VERIFIED, true);
    store().flush();
    // Either way the server learns the balance the verdict leaves: after a run that ended before
    // the verdict, its purchase's chips reach the server only this way.
    startF_Sync();
}

// Searches from the back, so of several rows with one id the latest in the list counts. An unknown
// product, a field without a number or a negative amount gives 0, so neither crediting nor taking
// back can move the balance the wrong way.
int PlayerDataManager::serverProductChips(const std::string& productId) const {
    auto last = std::find_if(serverProducts.rbegin(), serverProducts.rend(),
                             [&](const _serverProduct& product) { return product.id == productId; });
    if (last == serverProducts.rend())
        return 0;
    return std::max(0, parseInteger(last->tc).value_or(0));
}

// The full save writes the new balance and flushes the pending purchase record with it, so it must
// run even when the product yields 0 chips.
void PlayerDataManager::onIAPSuccessFul(const std::string& productId) {
    auto* profile = getCurrentPlayerData();
    profile->setBalance(saturatingAdd(profile->getBalance(), serverProductChips(productId)));
    savePlayerData();
}

void PlayerDataManager::onIAPReverse(const std::string& productId) {
    auto* profile = getCurrentPlayerData();
    // Chips taken back never leave the balance below zero.
    profile->setBalance(std::max(0, saturatingAdd(profile->getBalance(), -serverProductChips(productId))));
    savePlayerData();
}

void PlayerDataManager::refreshIAP() {
    plugins::StorePlugin::getInstance().refresh();
}

void PlayerDataManager::buyProduct(const std::string& name) {
    plugins::StorePlugin::getInstance().purchase(name);
}
