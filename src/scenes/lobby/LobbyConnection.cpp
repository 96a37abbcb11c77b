// The lobby's connection banner, its answers to the connection events and the restore of an
// interrupted table, at most one request per lobby.
#include "core/ManagerConstants.h"
#include "net/ConnectionManager.h"
#include "net/NetQueueManager.h"
#include "net/SocketNetworkUtil.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Widget.h"
#include "player/PlayerDataManager.h"
#include "scenes/lobby/LobbyScene.h"

namespace {

// Binding the reference reads nothing from the object, so it does not matter which source file's
// statics are constructed first.
const LobbySceneNames& names = LobbyScene::_names;

PlayerDataManager& hub() {
    return *PlayerDataManager::getInstance();
}

// Takes the result of find directly: a path with a missing node gives null, and the call then
// changes nothing.
void show(engine::Node* node, bool visible) {
    if (node)
        node->setVisible(visible);
}

bool shown(const engine::Node* node) {
    return node && node->isVisible();
}

} // namespace

// Returns views of string literals, so the result stays valid for the whole run.
std::string_view LobbyScene::bannerName(Banner banner) {
    switch (banner) {
    case Banner::Offline:
        return "offline";
    case Banner::Server:
        return "server";
    // Leaves the switch for the shared return below, which also answers for a value outside the
    // enumerators.
    case Banner::Hidden:
        break;
    }
    return "hidden";
}

// Derives the state from node visibility instead of keeping a variable. The outer node is tested
// first, then the offline message, so with both messages visible the answer is Offline. An outer
// node that is visible with neither message inside it counts as Hidden.
LobbyScene::Banner LobbyScene::getBanner() const {
    if (!shown(find({names.connectionMessage})))
        return Banner::Hidden;
    if (shown(find({names.connectionMessage, names.offlineMessage})))
        return Banner::Offline;
    if (shown(find({names.connectionMessage, names.serverMessage})))
        return Banner::Server;
    return Banner::Hidden;
}

bool LobbyScene::isPlayEnabled() const {
    auto* play = dynamic_cast<engine::ui::Widget*>(find({names.midSection, names.playNow}));
    return play && play->isEnabled();
}

// The glow follows the button's state. It is shown or hidden even when the button node is missing
// or is not a widget, because the two lookups are independent.
void LobbyScene::enablePlay(bool enabled) {
    if (auto* play = dynamic_cast<engine::ui::Widget*>(find({names.midSection, names.playNow})))
        play->setEnabled(enabled);
    show(find({names.midSection, names.playGlow}), enabled);
}

// The first three results are dropped on purpose: require logs each node the layout lacks once, at
// set-up, while the later find calls on the same paths stay silent.
void LobbyScene::setUpConnectionNodes() {
    require({names.connectionMessage});
    require({names.connectionMessage, names.offlineMessage});
    require({names.connectionMessage, names.serverMessage});
    show(require(
             {names.connectionMessage, names.offlineMessage, names.offlinePlug, names.plug, names.particle}),
         false);
    // These must be loaded before the ready check runs: the event handlers return early on a null
    // offline or loader timeline, and playOn refuses a null one.
    loaderTimeline_ = loadTimeline(names.loaderTimeline);
    coinsTimeline_ = loadTimeline(names.coinsTimeline);
    offlineTimeline_ = loadTimeline(names.offlineTimeline);
    welcomeGlowTimeline_ = loadTimeline(names.welcomeGlowTimeline);
}

void LobbyScene::checkConnectionEvent() {
    // Entering the stage again must not subscribe twice, or one event would run its handler twice.
    // removeConnectionEvent empties the list, which permits a new subscription.
    if (!connectionListeners_.empty())
        return;
    const auto& events = ManagerConstants::_customListenerNames;
    const std::pair<std::string_view, void (LobbyScene::*)()> handlers[] = {
        {events.INTERNETNOTCONNECTED, &LobbyScene::onInternetLost},
        {events.INTERNETCONNECTED, &LobbyScene::onInternetBack},
        {events.SOCKETNOTCONNECTED, &LobbyScene::onSocketLost},
        {events.SOCKETAUTHENTICATED, &LobbyScene::onSocketAuthenticated},
        {events.RESTOREAVAILABLE, &LobbyScene::onRestoreAvailable},
        {events.RESTOREUNAVAILABLE, &LobbyScene::onRestoreUnavailable},
        {events.IAPUNVERIFIED, &LobbyScene::showPurchaseFailedAlert},
    };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const auto& entry : handlers) {
        // Copied out of the pair: clang 14 cannot capture a structured binding.
        const auto handler = entry.second;
        // The closure keeps a raw pointer to this lobby, so the listener has to be removed before
        // the lobby dies; onExit does that through removeConnectionEvent.
        auto listener =
            engine::EventListenerCustom::create(std::string(entry.first), [this, handler](engine::EventCustom*) {
                // Delivered while another scene runs: not ours to show.
                if (getRunningLobby() != this)
                    return;
                (this->*handler)();
            });
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
        connectionListeners_.push_back(listener);
    }
}

void LobbyScene::removeConnectionEvent() {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const auto& listener : connectionListeners_)
        dispatcher->removeEventListener(listener);
    connectionListeners_.clear();
}

// Decides what the lobby offers, in a fixed order: a waiting restore wins over an authenticated
// player, and only without either is the connection looked at. Setting lobbyReady_ first lets the
// handlers that test it act from here on.
void LobbyScene::readyCheck() {
    lobbyReady_ = true;
    if (hub().getRestoreAvailable()) {
        sendRestorePacket();
        return;
    }
    if (hub().getPlayerAuthentication()) {
        show(find({names.connectionMessage}), false);
        enablePlay(true);
        return;
    }
    // No session yet, so Play stays off. With internet the server message and its spinner appear,
    // without it the offline message and its plug; onSocketAuthenticated later turns Play on.
    enablePlay(false);
    if (ConnectionManager::getInstance()->isInternetConnected()) {
        show(find({names.connectionMessage, names.serverMessage}), true);
        playConnectionOfflineServerAnimation();
    } else {
        show(find({names.connectionMessage, names.offlineMessage}), true);
        playConnectionOfflineAnimation();
    }
    show(find({names.connectionMessage}), true);
}

// Turns Play off on each call, even when the request has already gone out, since the restore
// decides what happens next.
void LobbyScene::sendRestorePacket() {
    enablePlay(false);
    // The lock covers both the test and the store of restoreSent_, so two callers cannot both find
    // 0 and send twice.
    std::lock_guard lock(restoreMutex_);
    if (restoreSent_.load() != 0)
        return;
    if (auto* socket = hub().getCurrentSocketNetworkUtil())
        socket->sendGameSync(false);
    if (auto* queue = hub().getQueueManager())
        queue->appForeground();
    // Clears the offer that readyCheck tests first, so that a later check is not led into the
    // restore branch by the same offer.
    hub().setRestoreAvailable(false);
    restoreSent_.store(1);
}

void LobbyScene::playConnectionOfflineAnimation() {
    show(find({names.connectionMessage}), true);
    show(find({names.connectionMessage, names.offlineMessage}), true);
    show(find({names.connectionMessage, names.offlineMessage, names.offlinePlug, names.plug, names.particle}),
         true);
    enablePlay(false);
    playOn(find({names.connectionMessage, names.offlineMessage, names.offlinePlug}), offlineTimeline_,
           names.offline, true);
}

// Leaves the plug still on its last frame and no longer playing, which is the state onInternetBack
// and onSocketAuthenticated test before calling this. The message node itself stays as it was;
// callers hide it.
void LobbyScene::stopconnectionOfflineAnimation() {
    show(find({names.connectionMessage, names.offlineMessage, names.offlinePlug, names.plug, names.particle}),
         false);
    if (offlineTimeline_) {
        offlineTimeline_->gotoFrameAndPause(offlineTimeline_->getEndFrame());
        offlineTimeline_->pause();
    }
    auto* plug = find({names.connectionMessage, names.offlineMessage, names.offlinePlug});
    if (plug && plug->getNumberOfRunningActions() > 0)
        plug->stopAllActions();
}

// Play goes off before the animation is looked up, so a layout without the spinner animation still
// blocks it.
void LobbyScene::playConnectionOfflineServerAnimation() {
    enablePlay(false);
    if (loaderTimeline_ && loaderTimeline_->IsAnimationInfoExists(std::string(names.infiniteLoader)))
        playOn(find({names.connectionMessage, names.serverMessage, names.server}), loaderTimeline_,
               names.infiniteLoader, true);
}

void LobbyScene::stopconnectionOfflineServerAnimation() {
    if (loaderTimeline_) {
        loaderTimeline_->gotoFrameAndPause(loaderTimeline_->getEndFrame());
        loaderTimeline_->pause();
    }
    auto* spinner = find({names.connectionMessage, names.serverMessage, names.server});
    if (spinner && spinner->getNumberOfRunningActions() > 0)
        spinner->stopAllActions();
}

// Before the ready check this does nothing, as readyCheck asks for the connection itself.
// Afterwards the server message gives way to the offline one, so only one of them is on screen.
void LobbyScene::onInternetLost() {
    auto* server = find({names.connectionMessage, names.serverMessage});
    if (!server || !lobbyReady_)
        return;
    show(server, false);
    playConnectionOfflineAnimation();
}

void LobbyScene::onInternetBack() {
    if (!offlineTimeline_ || !lobbyReady_)
        return;
    if (offlineTimeline_->isPlaying())
        stopconnectionOfflineAnimation();
    // With the socket still connected no server message is needed; the offline message is then
    // left for onSocketAuthenticated to hide.
    auto* socket = hub().getCurrentSocketNetworkUtil();
    if (socket && socket->isSocketConnected())
        return;
    show(find({names.connectionMessage, names.offlineMessage}), false);
    show(find({names.connectionMessage}), true);
    show(find({names.connectionMessage, names.serverMessage}), true);
    playConnectionOfflineServerAnimation();
}

// Unlike the internet handlers this one does not wait for lobbyReady_: the banner and the disabled
// Play button take effect even during the entrance.
void LobbyScene::onSocketLost() {
    auto* banner = find({names.connectionMessage});
    if (!banner)
        return;
    show(banner, true);
    show(find({names.connectionMessage, names.serverMessage}), true);
    playConnectionOfflineServerAnimation();
}

void LobbyScene::onSocketAuthenticated() {
    if (!find({names.connectionMessage}) ||
        !find({names.connectionMessage, names.serverMessage, names.server}) || !loaderTimeline_ ||
        !offlineTimeline_ || !lobbyReady_)
        return;
    if (offlineTimeline_->isPlaying())
        stopconnectionOfflineAnimation();
    // Also when "INTERNETCONNECTED" already stopped the plug: a session means the internet is there.
    show(find({names.connectionMessage, names.offlineMessage}), false);
    stopconnectionOfflineServerAnimation();
    // Only the two messages are hidden, not the node around them. getBanner still reports Hidden,
    // because it finds neither message visible.
    show(find({names.connectionMessage, names.serverMessage}), false);
    enablePlay(true);
}

void LobbyScene::onRestoreAvailable() {
    auto* banner = find({names.connectionMessage});
    if (!banner)
        return;
    show(banner, false);
    // Before the lobby is ready only the banner goes. readyCheck later finds the restore through
    // getRestoreAvailable and sends the request then.
    if (lobbyReady_)
        sendRestorePacket();
}

void LobbyScene::onRestoreUnavailable() {
    auto* banner = find({names.connectionMessage});
    if (!banner)
        return;
    show(banner, false);
    enablePlay(true);
}
