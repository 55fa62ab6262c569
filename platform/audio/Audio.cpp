#include "platform/audio/Audio.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/core/Clock.h"

#if HS_HAVE_MIXER
#include <SDL.h>
#include <SDL_mixer.h>
#endif
#if HS_HAVE_MIXER && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {
int ClampVolume(int volume) { return std::clamp(volume, 0, 100); }
}  // namespace

#if HS_HAVE_MIXER

namespace {
// Channel 0 carries the music loop; the rest play effects.
constexpr int kMusicChannel = 0;
constexpr int kChannels = 24;
constexpr int kOutputChannels = 2;
// Close waits for a lockstep device to write out what the game reached: at most this long
// past the wall-clock length of what is left, in case the device stalls.
constexpr double kDrainSlackSeconds = 2.0;
// How long the device's thread waits for a game that does not move before it stops waiting.
constexpr auto kLockstepPatience = std::chrono::seconds(5);

int MixVolume(int volume, float gain = 1.0f) {
    return std::clamp(static_cast<int>(volume * gain * MIX_MAX_VOLUME / 100.0f + 0.5f), 0,
                      MIX_MAX_VOLUME);
}
}  // namespace

#ifndef __EMSCRIPTEN__
// Sends the process's stderr to /dev/null while it lives: the system's sound libraries print
// several lines of their own when no device answers, and the game says it in one.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        _saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (_saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (_saved >= 0) {
            ::dup2(_saved, STDERR_FILENO);
            ::close(_saved);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int _saved = -1;
};
#else
struct QuietStderr {};
#endif

struct Audio::Backend {
    struct Request {
        enum class Kind { Effect, Music, MusicVolume } kind;
        double time = 0.0;    // game seconds it was asked at
        Mix_Chunk* chunk = nullptr;
        int volume = 0;       // mixer units
    };

    std::vector<std::pair<std::string, Mix_Chunk*>> chunks;
    bool lockstep = false;
    bool subsystemStarted = false;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Request> requests;
    double gameTime = 0.0;           // game time of the last frame that finished
    std::uint64_t mixedFrames = 0;   // output frames mixed so far
    bool closing = false;

    Mix_Chunk* Find(std::string_view name) const {
        for (const auto& [n, chunk] : chunks) {
            if (n == name) return chunk;
        }
        return nullptr;
    }

    void Push(Request request) {
        {
            std::lock_guard lock(mutex);
            requests.push_back(request);
        }
        changed.notify_all();
    }

    // Runs on the device's thread after each buffer is mixed (the mixer's lock is held, so the
    // mixer calls below are safe here and nowhere else while the device runs).
    static void AfterMix(void* self, Uint8*, int bytes) {
        static_cast<Backend*>(self)->OnMixed(bytes / static_cast<int>(sizeof(Sint16) * kOutputChannels));
    }

    void OnMixed(int frames) {
        std::unique_lock lock(mutex);
        mixedFrames += static_cast<std::uint64_t>(frames);
        const double bufferEnd = static_cast<double>(mixedFrames) / kSampleRate;
        if (lockstep) {
            // The next buffer starts at bufferEnd: wait until the game has been there, so every
            // sound asked for before it is known. A game that stops for long (its window shut
            // down under the device) ends the lockstep, so the device can always be closed.
            const auto giveUp = std::chrono::steady_clock::now() + kLockstepPatience;
            while (!closing && gameTime < bufferEnd) {
                if (changed.wait_until(lock, giveUp) == std::cv_status::timeout && gameTime < bufferEnd) {
                    lockstep = false;
                    break;
                }
            }
        }
        while (!requests.empty() && (!lockstep || closing || requests.front().time <= bufferEnd)) {
            Apply(requests.front());
            requests.pop_front();
        }
        lock.unlock();
        changed.notify_all();
    }

    void Apply(const Request& r) {
        switch (r.kind) {
            case Request::Kind::Effect: {
                int channel = Mix_PlayChannel(-1, r.chunk, 0);
                if (channel >= 0) Mix_Volume(channel, r.volume);
                break;
            }
            case Request::Kind::Music:
                Mix_HaltChannel(kMusicChannel);
                if (r.chunk) {
                    Mix_Volume(kMusicChannel, r.volume);
                    Mix_PlayChannel(kMusicChannel, r.chunk, -1);
                }
                break;
            case Request::Kind::MusicVolume:
                Mix_Volume(kMusicChannel, r.volume);
                break;
        }
    }

    void Close() {
        if (lockstep) {
            std::unique_lock lock(mutex);
            const auto target = static_cast<std::uint64_t>(gameTime * kSampleRate);
            const double left = target > mixedFrames ? static_cast<double>(target - mixedFrames) / kSampleRate : 0.0;
            const auto until = std::chrono::steady_clock::now() +
                               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(left + kDrainSlackSeconds));
            while (mixedFrames < target && std::chrono::steady_clock::now() < until) {
                changed.wait_until(lock, until);
            }
        }
        {
            std::lock_guard lock(mutex);
            closing = true;
        }
        changed.notify_all();
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        for (auto& [name, chunk] : chunks) Mix_FreeChunk(chunk);
        chunks.clear();
        if (subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted = false;
    }
};

#else

struct Audio::Backend {};

#endif

Audio::Audio(Scene& scene) : _scene(&scene) {}

Audio::~Audio() { Close(); }

void Audio::RegisterSound(std::string name, std::span<const unsigned char> wav) {
    for (auto& [n, bytes] : _sounds) {
        if (n == name) {
            bytes.assign(wav.begin(), wav.end());
            return;
        }
    }
    _sounds.emplace_back(std::move(name), std::vector<unsigned char>(wav.begin(), wav.end()));
}

bool Audio::IsOpen() const { return _backend != nullptr; }

AudioOpenResult Audio::Open(const AudioOpenOptions& options) {
    AudioOpenResult result;
    result.opened = true;
    if (_backend) return result;
#if HS_HAVE_MIXER
    auto backend = std::make_unique<Backend>();
#ifdef __EMSCRIPTEN__
    // The browser mixes on the page's one thread, which must never wait for the game.
    backend->lockstep = false;
    (void)options;
#else
    backend->lockstep = options.lockstep;
#endif
    bool opened = false;
    {
        QuietStderr quiet;
        opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (opened) {
            opened = Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, kOutputChannels, kBufferFrames,
                                         nullptr, 0) == 0;
            if (!opened) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!opened) {
        result.opened = false;
        result.notes.push_back(std::string("no sound (no audio device: ") + SDL_GetError() +
                               "); the game plays on silently");
        return result;
    }
    backend->subsystemStarted = true;
    // Channels and the counting hook first: once the hook is in, a lockstep device waits for
    // the game, holding the mixer's lock, so nothing below may take that lock.
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(1);
    Mix_Volume(kMusicChannel, MixVolume(_musicVolume));
    Mix_SetPostMix(&Backend::AfterMix, backend.get());
    for (const auto& [name, bytes] : _sounds) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) {
            result.notes.push_back("sound " + name + ": " + Mix_GetError());
            continue;
        }
        backend->chunks.emplace_back(name, chunk);
    }
    _backend = std::move(backend);
    if (!_music.empty()) {
        std::string music = std::exchange(_music, std::string());
        PlayMusic(music);
    }
    return result;
#else
    (void)options;
    result.opened = false;
    result.notes.push_back("no sound: this build has no mixer");
    return result;
#endif
}

void Audio::Close() {
#if HS_HAVE_MIXER
    if (_backend) _backend->Close();
#endif
    _backend.reset();
}

void Audio::Play(std::string_view name, float gain) {
    _played.emplace_back(name);
#if HS_HAVE_MIXER
    if (!_backend || _sfxVolume == 0 || gain <= 0.0f) return;
    Mix_Chunk* chunk = _backend->Find(name);
    if (!chunk) return;
    _backend->Push({Backend::Request::Kind::Effect, _scene->GetClock().TimePrecise(), chunk,
                    MixVolume(_sfxVolume, std::min(gain, 1.0f))});
#else
    (void)gain;
#endif
}

void Audio::PlayMusic(std::string_view name) {
    if (name == _music) return;
    _music = name;
#if HS_HAVE_MIXER
    if (!_backend) return;
    _backend->Push({Backend::Request::Kind::Music, _scene->GetClock().TimePrecise(),
                    _backend->Find(name), MixVolume(_musicVolume)});
#endif
}

void Audio::SetSfxVolume(int volume) { _sfxVolume = ClampVolume(volume); }

void Audio::SetMusicVolume(int volume) {
    _musicVolume = ClampVolume(volume);
#if HS_HAVE_MIXER
    if (!_backend) return;
    _backend->Push({Backend::Request::Kind::MusicVolume, _scene->GetClock().TimePrecise(), nullptr,
                    MixVolume(_musicVolume)});
#endif
}

void Audio::Draw(Scene& scene) {
#if HS_HAVE_MIXER
    if (!_backend) return;
    {
        std::lock_guard lock(_backend->mutex);
        _backend->gameTime = scene.GetClock().TimePrecise();
    }
    _backend->changed.notify_all();
#else
    (void)scene;
#endif
}

void PlaySound(Scene& scene, std::string_view name, float gain) {
    if (auto* audio = scene.FindService<Audio>()) audio->Play(name, gain);
}

}  // namespace platform
