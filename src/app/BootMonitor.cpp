/*
 * Turns custom events, scene changes and registration answers into lines for one sink, and keeps
 * the few facts a boot run polls for. The constructor sets up a listener for each event name, an
 * observer on the director and one on the player hub. Their callbacks hold a plain pointer to the
 * monitor, so the destructor takes them all away again. Listeners that a scene has removed are put
 * back at the next scene change.
 */
#include "app/BootMonitor.h"

#include "core/ManagerConstants.h"
#include "platform/engine/Director.h"
#include "platform/engine/TransitionFade.h"
#include "player/PlayerDataManager.h"
#include "scenes/lobby/LobbyScene.h"

namespace {

// After every other listener of the event, so the line follows what the event did.
constexpr int LISTENER_PRIORITY = 1000;

} // namespace

BootMonitor::BootMonitor(LineSink sink) : sink_(std::move(sink)) {
    for (auto name : ManagerConstants::_customListenerNames.all())
        listeners_.push_back(
            engine::EventListenerCustom::create(std::string(name), [this](engine::EventCustom* event) {
                const std::string& name = event->getEventName();
                const auto& events = ManagerConstants::_customListenerNames;
                // Stored before the sink is called, so a sink that looks at the monitor sees the
                // new answer. A later answer replaces an earlier one.
                if (name == events.SOCKETAUTHENTICATED || name == events.RESTOREAVAILABLE)
                    sessionEvent_ = name;
                sink_("event " + name);
            }));
    listenAgain();
    engine::Director::getInstance()->setSceneChangeObserver(
        [this](engine::Scene* scene) { onSceneChange(scene); });
    PlayerDataManager::getInstance()->setRegistrationObserver(
        [this](std::string_view outcome) {
            registrationOutcome_ = outcome;
            sink_("registration " + registrationOutcome_);
        });
}

BootMonitor::~BootMonitor() {
    auto* director = engine::Director::getInstance();
    director->setSceneChangeObserver(nullptr);
    PlayerDataManager::getInstance()->setRegistrationObserver(nullptr);
    for (const auto& listener : listeners_)
        director->getEventDispatcher()->removeEventListener(listener);
}

void BootMonitor::onSceneChange(engine::Scene* scene) {
    listenAgain();
    // A transition is a scene too, but it gets no line and cannot count as the lobby.
    if (!scene || dynamic_cast<engine::TransitionScene*>(scene))
        return;
    sink_("scene " + (scene->getName().empty() ? std::string("(unnamed)") : scene->getName()));
    if (scene->getName() == LobbyScene::SCENE_NAME)
        lobbyEntered_ = true;
}

void BootMonitor::listenAgain() {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // From the constructor this adds every listener; later it adds just the removed ones, so none
    // is registered twice.
    for (const auto& listener : listeners_)
        if (!listener->isRegistered())
            dispatcher->addEventListenerWithFixedPriority(listener, LISTENER_PRIORITY);
}
