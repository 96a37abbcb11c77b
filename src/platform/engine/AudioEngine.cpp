/*
 * Turns audio requests into stored state instead of sound. Most calls first add a line to a
 * bounded call log, then update the single music slot or a bounded list of effects; setting a
 * volume changes only its own value. Effects are addressed by the id playEffect hands out, and
 * pause, resume and stop do nothing but log when that id is no longer in the list.
 */
#include "platform/engine/AudioEngine.h"

#include <algorithm>

namespace engine {

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine engine;
    return &engine;
}

void AudioEngine::record(std::string call) {
    calls_.push_back(std::move(call));
    // The log holds 1024 entries: adding the 1025th drops the oldest.
    if (calls_.size() > keptCalls)
        calls_.pop_front();
}

void AudioEngine::playBackgroundMusic(std::string_view path, bool loop) {
    record("playBackgroundMusic " + std::string(path));
    // Starting music replaces the whole slot, so an earlier track's path and state are lost.
    music_ = {std::string(path), loop, State::Playing};
}

void AudioEngine::stopBackgroundMusic(bool) {
    record("stopBackgroundMusic");
    // Path and loop flag stay readable after a stop; only the state changes.
    music_.state = State::Stopped;
}

void AudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    // Only playing music can be paused, so stopped music cannot be brought back by pause and
    // resume.
    if (music_.state == State::Playing)
        music_.state = State::Paused;
}

void AudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    if (music_.state == State::Paused)
        music_.state = State::Playing;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

unsigned AudioEngine::playEffect(std::string_view path, bool loop, float pitch, float pan, float gain) {
    record("playEffect " + std::string(path));
    // The counter rises before use, so the first id is 1.
    effects_.push_back({++lastEffectId_, std::string(path), loop, pitch, pan, gain, State::Playing});
    // The oldest effect goes whatever its state, even if it is still playing.
    if (effects_.size() > keptEffects)
        effects_.pop_front();
    return lastEffectId_;
}

AudioEngine::Effect* AudioEngine::effect(unsigned id) {
    auto found = std::find_if(effects_.begin(), effects_.end(),
                              [id](const Effect& effect) { return effect.id == id; });
    return found == effects_.end() ? nullptr : &*found;
}

const AudioEngine::Effect* AudioEngine::findEffect(unsigned id) const {
    return const_cast<AudioEngine*>(this)->effect(id);
}

void AudioEngine::pauseEffect(unsigned id) {
    record("pauseEffect " + std::to_string(id));
    if (auto* paused = effect(id); paused && paused->state == State::Playing)
        paused->state = State::Paused;
}

void AudioEngine::resumeEffect(unsigned id) {
    record("resumeEffect " + std::to_string(id));
    if (auto* resumed = effect(id); resumed && resumed->state == State::Paused)
        resumed->state = State::Playing;
}

void AudioEngine::stopEffect(unsigned id) {
    record("stopEffect " + std::to_string(id));
    if (auto* stopped = effect(id))
        stopped->state = State::Stopped;
}

void AudioEngine::changeEffects(State from, State to) {
    for (auto& effect : effects_)
        if (effect.state == from)
            effect.state = to;
}

void AudioEngine::pauseAllEffects() {
    record("pauseAllEffects");
    changeEffects(State::Playing, State::Paused);
}

void AudioEngine::resumeAllEffects() {
    record("resumeAllEffects");
    // Effects paused one by one through pauseEffect resume here too.
    changeEffects(State::Paused, State::Playing);
}

void AudioEngine::stopAllEffects() {
    record("stopAllEffects");
    // changeEffects matches one state, so stopping takes two passes.
    changeEffects(State::Playing, State::Stopped);
    changeEffects(State::Paused, State::Stopped);
}

void AudioEngine::preloadEffect(std::string_view path) {
    record("preloadEffect " + std::string(path));
    preloaded_.emplace(path);
}

void AudioEngine::unloadEffect(std::string_view path) {
    record("unloadEffect " + std::string(path));
    preloaded_.erase(std::string(path));
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

} // namespace engine
