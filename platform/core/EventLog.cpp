#include "platform/core/EventLog.h"

#include <algorithm>

namespace platform {

void EventLog::Log(std::string_view kind, std::initializer_list<EventField> fields) {
    const Clock& clock = _scene->GetClock();
    LoggedEvent& e = _keep ? _events.emplace_back() : _scratch;
    e.t = clock.LevelTimePrecise();
    e.step = clock.LevelStepCount();
    e.attempt = std::max(1, _scene->LoadCount());
    e.kind = kind;
    e.fields.assign(fields.begin(), fields.end());
    if (_listener) _listener(e);
    if (_listeners.empty()) return;
    // A snapshot, so a listener removed or added while the event is told does no harm; the
    // event itself is copied since the list may grow under it.
    const LoggedEvent told = e;
    const auto listeners = _listeners;
    for (const auto& [id, listener] : listeners) listener(told);
}

int EventLog::AddListener(std::function<void(const LoggedEvent&)> listener) {
    const int id = _nextListenerId++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void EventLog::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace platform
