#pragma once

#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Background music and sound effects, shaped like a simple audio engine. Nothing is heard on
// this platform: the engine keeps what it was asked to do so that tests and tools can see it.
// Main thread only.
class AudioEngine {
public:
    enum class State { Stopped, Playing, Paused };

    struct Music {
        std::string path;
        bool loop = false;
        State state = State::Stopped;
    };

    struct Effect {
        unsigned id = 0;
        std::string path;
        bool loop = false;
        float pitch = 1;
        float pan = 0;
        float gain = 1;
        State state = State::Playing;
    };

    static constexpr size_t keptEffects = 256;
    static constexpr size_t keptCalls = 1024;

    static AudioEngine* getInstance();

    void playBackgroundMusic(std::string_view path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return music_.state == State::Playing; }
    float getBackgroundMusicVolume() const { return musicVolume_; }
    // Volumes are kept between 0 and 1.
    void setBackgroundMusicVolume(float volume);

    // Returns the new effect's id, never 0.
    unsigned playEffect(std::string_view path, bool loop = false, float pitch = 1, float pan = 0,
                        float gain = 1);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(std::string_view path);
    void unloadEffect(std::string_view path);
    float getEffectsVolume() const { return effectsVolume_; }
    void setEffectsVolume(float volume);

    const Music& getBackgroundMusic() const { return music_; }
    // The most recent effects (up to keptEffects), oldest first.
    const std::deque<Effect>& getEffects() const { return effects_; }
    // Null for an id no longer kept.
    const Effect* findEffect(unsigned id) const;
    bool isPreloaded(std::string_view path) const { return preloaded_.contains(std::string(path)); }
    // The most recent calls (up to keptCalls) in words, oldest first: "playEffect Audio/Deal.wav",
    // "pauseAllEffects", ...
    const std::deque<std::string>& getCalls() const { return calls_; }

private:
    AudioEngine() = default;
    void record(std::string call);
    Effect* effect(unsigned id);
    void changeEffects(State from, State to);

    Music music_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::deque<Effect> effects_;
    unsigned lastEffectId_ = 0;
    std::set<std::string, std::less<>> preloaded_;
    std::deque<std::string> calls_;
};

} // namespace engine
