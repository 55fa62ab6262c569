#include "platform/core/EventLog.h"

namespace platform {

void EventLog::Log(std::string_view kind, std::initializer_list<EventField> fields) {
    const Clock& clock = _scene->GetClock();
    LoggedEvent& e = _events.emplace_back();
    e.t = clock.TimePrecise() - _levelStartTime;
    e.step = clock.PhysicsStepCount() - _levelStartStep;
    e.kind = kind;
    e.fields.assign(fields.begin(), fields.end());
    if (_listener) _listener(e);
}

void EventLog::AfterReload(Scene& scene) {
    _levelStartTime = scene.GetClock().TimePrecise();
    _levelStartStep = scene.GetClock().PhysicsStepCount();
}

}  // namespace platform
