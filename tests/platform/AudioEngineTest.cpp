/*
 * Checks the AudioEngine through the state it keeps for the background music and for each effect,
 * and through its list of calls. The engine is one shared instance, so states, volumes and
 * recorded calls carry over from test to test. For that reason the tests look at effects by the
 * ids they were given and at the end of the call list rather than at totals from zero.
 */
#include "platform/engine/AudioEngine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::AudioEngine;
using State = AudioEngine::State;

namespace {

// Pausing counts while music plays and resuming counts while it is paused; from the stopped state
// neither changes anything.
TEST(AudioEngine, BackgroundMusicPausesAndResumesOnlyFromTheRightState) {
    auto& audio = *AudioEngine::getInstance();
    audio.pauseBackgroundMusic();
    EXPECT_EQ(audio.getBackgroundMusic().state, State::Stopped);

    audio.playBackgroundMusic("Audio/LobbyAudio/Lobby.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_EQ(audio.getBackgroundMusic().state, State::Paused);
    audio.resumeBackgroundMusic();
    EXPECT_EQ(audio.getBackgroundMusic().state, State::Playing);
    audio.stopBackgroundMusic();
    audio.resumeBackgroundMusic();
    EXPECT_EQ(audio.getBackgroundMusic().state, State::Stopped);
    // Stopping keeps the path and the loop flag of the last music, so they can still be read.
    EXPECT_EQ(audio.getBackgroundMusic().path, "Audio/LobbyAudio/Lobby.mp3");
    EXPECT_TRUE(audio.getBackgroundMusic().loop);
}

// Follows three effects: one playing, one paused by itself and one stopped.
TEST(AudioEngine, EffectsKeepTheirOwnStateThroughPauseAllAndResumeAll) {
    auto& audio = *AudioEngine::getInstance();
    unsigned deal = audio.playEffect("Audio/Deal.wav");
    unsigned loop = audio.playEffect("Audio/Timer.wav", true, 1.0f, 0.0f, 0.5f);
    unsigned stopped = audio.playEffect("Audio/Knock.wav");
    EXPECT_NE(deal, 0u);
    EXPECT_NE(deal, loop);
    audio.stopEffect(stopped);
    audio.pauseEffect(loop);

    audio.pauseAllEffects();
    EXPECT_EQ(audio.findEffect(deal)->state, State::Paused);
    audio.resumeAllEffects();
    EXPECT_EQ(audio.findEffect(deal)->state, State::Playing);
    // Resuming all effects also wakes the one that was paused on its own beforehand; the stopped
    // one stays stopped.
    EXPECT_EQ(audio.findEffect(loop)->state, State::Playing);
    EXPECT_EQ(audio.findEffect(stopped)->state, State::Stopped);
    EXPECT_EQ(audio.findEffect(loop)->gain, 0.5f);
    EXPECT_TRUE(audio.findEffect(loop)->loop);

    audio.stopAllEffects();
    for (const auto& effect : audio.getEffects())
        EXPECT_EQ(effect.state, State::Stopped);
    // An id without a kept effect gives null, so a caller that is unsure of its id has to check
    // before using the result.
    EXPECT_EQ(audio.findEffect(12345), nullptr);
}

TEST(AudioEngine, RecordsCallsInOrderWithPreloadsAndClampedVolumes) {
    auto& audio = *AudioEngine::getInstance();
    audio.preloadEffect("Audio/LobbyAudio/BalanceUpdate.wav");
    audio.playEffect("Audio/LobbyAudio/BalanceUpdate.wav");
    audio.pauseBackgroundMusic();
    audio.pauseAllEffects();
    const auto& calls = audio.getCalls();
    ASSERT_GE(calls.size(), 4u);
    // Earlier calls may already be in the list, so the last four entries are compared. Calls that
    // have no effect on the state, such as pausing music that is not playing, are recorded too.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
              (std::vector<std::string>{"preloadEffect Audio/LobbyAudio/BalanceUpdate.wav",
                                        "playEffect Audio/LobbyAudio/BalanceUpdate.wav",
                                        "pauseBackgroundMusic", "pauseAllEffects"}));
    EXPECT_TRUE(audio.isPreloaded("Audio/LobbyAudio/BalanceUpdate.wav"));
    audio.unloadEffect("Audio/LobbyAudio/BalanceUpdate.wav");
    EXPECT_FALSE(audio.isPreloaded("Audio/LobbyAudio/BalanceUpdate.wav"));

    // Volumes are kept within 0 and 1: 3 becomes 1, -1 becomes 0, and 0 itself is accepted.
    audio.setEffectsVolume(0.0f);
    EXPECT_EQ(audio.getEffectsVolume(), 0.0f);
    audio.setEffectsVolume(3.0f);
    EXPECT_EQ(audio.getEffectsVolume(), 1.0f);
    audio.setBackgroundMusicVolume(-1.0f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
}

// Plays ten effects more than the call list holds, so old entries have to make room. Both lists
// then stand exactly at their limits, with the newest effect at the back.
TEST(AudioEngine, KeepsOnlyTheMostRecentEffectsAndCalls) {
    auto& audio = *AudioEngine::getInstance();
    unsigned last = 0;
    for (size_t i = 0; i < AudioEngine::keptCalls + 10; ++i)
        last = audio.playEffect("Audio/Card.wav");
    EXPECT_EQ(audio.getEffects().size(), AudioEngine::keptEffects);
    EXPECT_EQ(audio.getCalls().size(), AudioEngine::keptCalls);
    EXPECT_EQ(audio.getEffects().back().id, last);
    EXPECT_EQ(audio.findEffect(1), nullptr);
}

} // namespace
