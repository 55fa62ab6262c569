#pragma once
// Sound effects and music of a scene: a scene service the executable installs for a window
// (headless runs install none, so they open no audio device). Game code plays sounds by name
// through PlaySound; without the service, or without a device, nothing is heard and nothing
// else changes.
//
// Sounds are registered from WAV bytes before Open. Volumes are 0-100 and apply at once. The
// mixer runs on the audio device's own thread: every call here only queues a request stamped
// with the scene's game time, which that thread applies at the start of its next buffer.
//
// Lockstep (for runs with a fixed frame time): the device's thread mixes a buffer only once the
// game time has passed the buffer's end, so a sound starts in the output at most one buffer
// after the game time it was asked at, however fast or slow the frames run. Without lockstep
// the device runs on the wall clock and requests are applied as they come.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Scene.h"

namespace platform {

struct AudioOpenOptions {
    bool lockstep = false;
};

class Audio : public SceneSystem {
public:
    static constexpr SystemSlot kSlot = SystemSlot::Audio;
    static constexpr int kSampleRate = 44100;      // output frames per second
    static constexpr int kBufferFrames = 512;      // frames per mixed buffer (11.6 ms)
    static constexpr int kDefaultVolume = 80;

    explicit Audio(Scene& scene);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Keeps the WAV bytes (RIFF, PCM) under the name; call before Open. A name registered twice
    // keeps the last bytes.
    void RegisterSound(std::string name, std::span<const unsigned char> wav);

    // Opens the default audio device and decodes the registered sounds. False, with one line
    // on stderr, when there is no device or the game was built without the mixer: the game
    // then plays on silently.
    bool Open(const AudioOpenOptions& options);
    bool IsOpen() const;
    // Lets the device's thread catch up with the game time (lockstep only, at most a second),
    // then closes the device. Also done by the destructor.
    void Close();

    // Plays the sound once at the effects volume times `gain` (0..1). Unknown names and a
    // closed device do nothing.
    void Play(std::string_view name, float gain = 1.0f);
    // Loops the sound as music; the same name again keeps it playing, "" stops the music.
    void PlayMusic(std::string_view name);
    void SetSfxVolume(int volume);    // 0-100, clamped
    void SetMusicVolume(int volume);  // 0-100, clamped
    int SfxVolume() const { return _sfxVolume; }
    int MusicVolume() const { return _musicVolume; }
    const std::string& Music() const { return _music; }

    // Sounds asked for since the service was made, by name, in order (whether heard or not).
    const std::vector<std::string>& Played() const { return _played; }

    // Hands the device's thread the game time reached (lockstep).
    void Draw(Scene& scene) override;

    struct Backend;

private:
    [[maybe_unused]] Scene* _scene;  // its clock stamps the requests (unused without the mixer)
    std::unique_ptr<Backend> _backend;
    std::vector<std::pair<std::string, std::vector<unsigned char>>> _sounds;
    std::vector<std::string> _played;
    std::string _music;
    int _sfxVolume = kDefaultVolume;
    int _musicVolume = kDefaultVolume;
};

// Plays the named sound on the scene's audio service, if one is installed.
void PlaySound(Scene& scene, std::string_view name, float gain = 1.0f);

}  // namespace platform
