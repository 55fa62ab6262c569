/*
 * Counts each initialise request first, so the logged count includes it.
 */
#include "platform/analytics/Analytics.h"

#include "platform/core/EventLog.h"

namespace platform {

void Analytics::Initialise() {
    ++_requests;
    LogEvent(*_scene, "analytics", {{"request", "initialise"}, {"count", _requests}});
}

}  // namespace platform
