#pragma once
// The game's record of what happened: plain events (a kind and a few named fields) logged by
// game code exactly where their step happens, stamped with the game time since the level
// started and the count of physics steps run in it. The dump writes the log.
//
// The log is a scene service that the executable installs only when a report is asked for;
// without it, LogEvent costs one lookup and records nothing. It is kept for the whole run:
// a reload restarts the time and step stamps (the level clock), not the list, and each event
// names the attempt (the load of the level, from 1) it happened in.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace platform {

using EventValue = std::variant<std::int64_t, double, bool, std::string, Vec3>;

struct EventField {
    EventField(std::string_view n, EventValue v) : name(n), value(std::move(v)) {}
    EventField(std::string_view n, int v) : name(n), value(std::int64_t{v}) {}
    EventField(std::string_view n, float v) : name(n), value(double{v}) {}
    EventField(std::string_view n, bool v) : name(n), value(v) {}
    EventField(std::string_view n, const char* v) : name(n), value(std::string(v)) {}
    EventField(std::string_view n, std::string v) : name(n), value(std::move(v)) {}
    EventField(std::string_view n, const Vec3& v) : name(n), value(v) {}
    std::string name;
    EventValue value;
};

struct LoggedEvent {
    double t = 0.0;           // seconds of game time since the level started
    std::uint64_t step = 0;   // physics steps run since the level started
    int attempt = 1;          // the load of the level it happened in: 1 for the first
    std::string kind;
    std::vector<EventField> fields;  // in the order given
};

class EventLog {
public:
    explicit EventLog(Scene& scene) : _scene(&scene) {}

    void Log(std::string_view kind, std::initializer_list<EventField> fields);
    const std::vector<LoggedEvent>& Events() const { return _events; }
    void Clear() { _events.clear(); }
    // Called with every event as it is logged, after it joins the list (a stream to a file
    // that must hold what happened even when the process is killed).
    void SetListener(std::function<void(const LoggedEvent&)> listener) { _listener = std::move(listener); }
    // More listeners (the game's sound and screen feedback), called after SetListener's in the
    // order added. Returns an id for RemoveListener. A listener must not log events itself.
    int AddListener(std::function<void(const LoggedEvent&)> listener);
    void RemoveListener(int id);
    // Whether events join the list; off when only listeners read the log (a window's play with
    // no report asked for), so a long session does not grow it.
    void SetKeepRecords(bool keep) { _keep = keep; }

private:
    Scene* _scene;
    std::vector<LoggedEvent> _events;
    std::function<void(const LoggedEvent&)> _listener;
    std::vector<std::pair<int, std::function<void(const LoggedEvent&)>>> _listeners;
    int _nextListenerId = 1;
    bool _keep = true;
    LoggedEvent _scratch;  // the event being told when records are not kept
};

// Logs an event on the scene's log when one is installed; otherwise does nothing.
inline void LogEvent(Scene& scene, std::string_view kind,
                     std::initializer_list<EventField> fields = {}) {
    if (auto* log = scene.FindService<EventLog>()) log->Log(kind, fields);
}

}  // namespace platform
