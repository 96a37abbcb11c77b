/*
 * Passes effects to the audio engine and keeps the beep's id and playing flag in the scene's
 * state, so that stopBeep can end it.
 */
#include "scenes/table/TableSounds.h"

#include "platform/engine/AudioEngine.h"
#include "scenes/table/GameScene.h"

void TableSounds::preload(std::string_view path) {
    engine::AudioEngine::getInstance()->preloadEffect(path);
}

unsigned TableSounds::play(std::string_view path) {
    return engine::AudioEngine::getInstance()->playEffect(path, false, 1, 0, 1);
}

void TableSounds::startBeep() {
    auto& state = scene_.state();
    state.beepEffectId = static_cast<int>(play(GameScene::_audioPath.AlertBeep));
    state.beepPlaying = true;
}

// Can be called repeatedly: the flag makes a second call do nothing, and an id of -1 means there
// is no effect to stop.
void TableSounds::stopBeep() {
    auto& state = scene_.state();
    if (!state.beepPlaying)
        return;
    if (state.beepEffectId != -1)
        engine::AudioEngine::getInstance()->stopEffect(static_cast<unsigned>(state.beepEffectId));
    state.beepPlaying = false;
    state.beepEffectId = -1;
}
