#pragma once

#include "platform/plugins/StorePlugin.h"
#include "player/GameData.h"
#include "player/LevelManager.h"
#include "player/NetworkUtil.h"
#include "player/Player.h"
#include "player/ServerAnswer.h"
#include "player/TokenCipher.h"
#include "services/LPHelper.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <vector>

class NetQueueManager;
class SocketNetworkUtil;

namespace engine {
class EventCustom;
}

// The hub for everything about the local player for the whole run: the stored profile and
// statistics, the level calculator, the game-server requests and the session objects.
// Everything runs on the main thread except the session flags, which the socket side also sets.
// The first getInstance() reads the stored settings, so the engine's writable folder must be set
// before it. Application events raised here that carry a text pass a std::string* as user data.
class PlayerDataManager {
public:
    // One row of the server's product table, named by its JSON keys.
    struct _serverProduct {
        std::string id;
        std::string c;
        std::string f;
        std::string p;
        std::string t;
        std::string tc;
        std::string bv;
        std::string mp;
    };

    using StoreProduct = plugins::StoreProduct;

    using ServerCallback = NetworkUtil::ServerCallback;

    static PlayerDataManager* getInstance();
    ~PlayerDataManager();
    PlayerDataManager(const PlayerDataManager&) = delete;
    PlayerDataManager& operator=(const PlayerDataManager&) = delete;

    void initPlayer();
    void loadPlayerData();
    void savePlayerData();
    bool isPlayerDataLoaded() const { return playerDataLoaded; }

    Player* getCurrentPlayerData();
    GameData* getCurrentGameData();
    NetQueueManager* getQueueManager() { return queueManager.get(); }
    LevelManager* getLevelManager() { return levelManager.get(); }
    SocketNetworkUtil* getCurrentSocketNetworkUtil();
    LPHelper* getLpHelperInstance();

    void onBalanceUpdate(int amount);
    void onLevelUpdate(int level);
    void updatePlayerLevelDetails();
    void updateGUID(const std::string& guid);

    void playSound(bool on);
    bool isSoundPlayAllowed();
    int getNotificationSetting();
    void updateNotificationSetting(int flag);

    void AppRunCount();
    int getAppRunCount() const { return appRunCount; }
    bool isFirstTimeRun() const { return firstTimeRun; }

    bool showRateNow();
    void setRateOption(const std::string& option);
    void showRateScreen();
    bool showTapToSelect();
    bool showTapToDiscard();

    void setFromSceneToLobby(const std::string& origin) { fromSceneToLobby = origin; }
    const std::string& getFromSceneToLobby() const { return fromSceneToLobby; }

    void setPlayerAuthentication(bool authenticated) { playerAuthenticated.store(authenticated); }
    bool getPlayerAuthentication() const { return playerAuthenticated.load(); }
    void setRestoreAvailable(bool available) { restoreAvailable.store(available); }
    bool getRestoreAvailable() const { return restoreAvailable.load(); }
    void setNumberOfOnlinePlayers(int count) { numberOfOnlinePlayers.store(count); }
    int getNumberOfOnlinePlayers() const { return numberOfOnlinePlayers.load(); }
    void setFyberVideoAvailable(bool available) { videoAvailable = available; }
    bool isFyberVideoAvailable() const { return videoAvailable; }
    bool isServerSale() const { return serverSale; }

    // Socket session: connect, then authenticate. The host text is only passed on.
    void connectSocket(const std::string& host);
    bool isFBLoggedIn();
    void fbConnect();
    void setListeners();

    // Game-server operations.
    void startF_Reg();
    void startF_Sync();
    void onAvatarUpdate();
    void onFbConnect();
    void onFbDisconnect();
    void getLeaderboard(ServerCallback callback, int leagueId);
    void getIAPFromServer(ServerCallback callback);
    void setGCMToken(const std::string& token);
    void startServerCalls();
    void onFBLoginComplete(engine::EventCustom* event);

    // Store purchases.
    std::vector<StoreProduct> getIAPPrdoucts() const { return storeProducts; }
    void setIAPProducts(const std::vector<StoreProduct>& products);
    const std::vector<_serverProduct>& getServerProducts() const { return serverProducts; }
    void refreshIAP();
    void buyProduct(const std::string& name);
    // Records the purchase as pending and asks the server; the record is flushed with the chips
    // that onIAPSuccessFul credits next.
    void confirmPurchase(const StoreProduct& product);
    void confirmPurchase(const std::string& productId, const std::string& receipt);
    void savePurchaseForVerification(const StoreProduct& product);
    void chekPurchaseVerificationPending();
    void onConfirmPurchaseComplete(const rapidjson::Document& answer);
    void onPurchaseVerified(bool verified);
    void onIAPSuccessFul(const std::string& productId);
    void onIAPReverse(const std::string& productId);
    void onUpdateProductsComplete(const rapidjson::Document& answer);

    // Told how each registration answer was taken: "accepted", "identifier replaced", "refused",
    // "ignored" (another code) or "no answer" (not a server answer: no network, HTTP error, ...).
    using RegistrationObserver = std::function<void(std::string_view outcome)>;
    void setRegistrationObserver(RegistrationObserver observer) {
        registrationObserver = std::move(observer);
    }

    // Answer handlers, reached through the requests above.
    void onRegistrationComplete(const rapidjson::Document& answer);
    void onFbConnectComplete(const rapidjson::Document& answer);
    // The social graph's answers, from the social-login listener.
    void onGraphAnswer(const std::string& tag, const std::string& answer);
    // The social account's first name becomes the nick name and is announced as "FBNAMESUCCESS".
    void onSocialUserInfo(const std::string& firstName) { announceSocialName(firstName); }

private:
    PlayerDataManager();

    void onLoadPlayerDataComplete();
    void createNewPlayer();
    void readStoredPlayer();
    void applySoundVolume();
    void markRegistered();
    void restoreAccount(const ServerAnswer& restore);
    void requestSocialPicture();
    void announceSocialName(std::string_view firstName);
    void socialGraphRequest(const std::map<std::string, std::string>& parameters, std::string_view tag);
    TokenCipher& cipher();
    int serverProductChips(const std::string& productId) const;
    void reportRegistration(std::string_view outcome) const;
    void raiseEvent(std::string_view name, const std::string* text = nullptr);

    std::unique_ptr<NetworkUtil> networkUtil;
    std::unique_ptr<NetQueueManager> queueManager;
    std::unique_ptr<SocketNetworkUtil> socketNetworkUtil;
    std::unique_ptr<LevelManager> levelManager;
    std::unique_ptr<LPHelper> lpHelper;
    std::unique_ptr<Player> player;
    std::unique_ptr<GameData> gameData;
    std::unique_ptr<TokenCipher> tokenCipher;
    RegistrationObserver registrationObserver;

    bool playerDataLoaded = false;
    std::atomic<bool> playerAuthenticated{false};
    std::atomic<bool> restoreAvailable{false};
    std::atomic<int> numberOfOnlinePlayers{0};
    std::vector<StoreProduct> storeProducts;
    std::vector<_serverProduct> serverProducts;
    std::string fromSceneToLobby;
    bool serverSale = false;
    bool firstTimeRun = false;
    bool videoAvailable = false;
    int appRunCount = 0;
};
