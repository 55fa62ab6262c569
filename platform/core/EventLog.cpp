#include "platform/core/EventLog.h"

#include <algorithm>

namespace platform {

void EventLog::Log(std::string_view kind, std::initializer_list<EventField> fields) {
    const Clock& clock = _scene->GetClock();
    LoggedEvent& e = _events.emplace_back();
    e.t = clock.LevelTimePrecise();
    e.step = clock.LevelStepCount();
    e.attempt = std::max(1, _scene->LoadCount());
    e.kind = kind;
    e.fields.assign(fields.begin(), fields.end());
    if (_listener) _listener(e);
}

}  // namespace platform
