/*
 * Checks GameAppServices against the engine's real singletons rather than a fake: each test calls
 * a service, then reads the audio engine, the plug-in session or the director to see the effect.
 * Those objects outlive a test, so each one sets up the state it relies on.
 */
#include "app/GameAppServices.h"

#include "TempDir.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/testing/Pump.h"
#include "platform/plugins/PluginSession.h"
#include "scenes/lobby/LobbyScene.h"

#include <gtest/gtest.h>

namespace {

using State = engine::AudioEngine::State;

TEST(GameAppServicesTest, SoundPausesAndResumesMusicAndEveryEffect) {
    auto* audio = engine::AudioEngine::getInstance();
    audio->playBackgroundMusic("Audio/Music.mp3", true);
    const unsigned first = audio->playEffect("Audio/Deal.wav");
    // One effect is played with the extra flag and one without, so both kinds have to pause and
    // resume.
    const unsigned second = audio->playEffect("Audio/Chips.wav", true);
    GameAppServices services;

    services.pauseAudio();
    EXPECT_EQ(audio->getBackgroundMusic().state, State::Paused);
    EXPECT_EQ(audio->findEffect(first)->state, State::Paused);
    EXPECT_EQ(audio->findEffect(second)->state, State::Paused);

    services.resumeAudio();
    EXPECT_EQ(audio->getBackgroundMusic().state, State::Playing);
    EXPECT_EQ(audio->findEffect(first)->state, State::Playing);
    EXPECT_EQ(audio->findEffect(second)->state, State::Playing);
}

TEST(GameAppServicesTest, PluginSessionEndsAndStartsAgain) {
    GameAppServices services;
    // Ending first makes the second check meaningful, as the session must go from inactive to
    // active.
    services.endPluginSession();
    EXPECT_FALSE(plugins::PluginSession::getInstance().isSessionActive());
    services.startPluginSession();
    EXPECT_TRUE(plugins::PluginSession::getInstance().isSessionActive());
}

TEST(GameAppServicesTest, NewLobbyIsPushedOverTheRunningSceneWhichIsKept) {
    TempDir writable;
    engine::FileUtils::getInstance()->setWritablePath(writable.str());
    engine::testing::Pump pump;
    engine::testing::Pump::setUpView({1334, 750});
    auto* director = engine::Director::getInstance();
    auto table = engine::Scene::create();
    director->runWithScene(table);
    pump.frame();
    GameAppServices services;
    EXPECT_FALSE(services.isLobbySceneRunning());

    services.showNewLobby();
    // The director takes up the pushed scene during a frame; the checks below need that to have
    // happened.
    pump.frame();

    EXPECT_TRUE(services.isLobbySceneRunning());
    // Replacing the scene would leave a count of one and drop the director's reference to the
    // table.
    EXPECT_EQ(director->getSceneCount(), 2u);
    EXPECT_FALSE(table->isRunning());
    EXPECT_EQ(table->getReferenceCount(), 2u); // ours and the director's stack
}

} // namespace
