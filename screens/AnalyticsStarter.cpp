/*
 * Marks its object at creation, then at start fetches the scene's analytics service and has it
 * initialise.
 */
#include "screens/AnalyticsStarter.h"

#include "platform/analytics/Analytics.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace game {

void AnalyticsStarter::OnCreate() { Object().SetSurvivesReload(true); }

void AnalyticsStarter::OnStart() { GetScene().Service<platform::Analytics>().Initialise(); }

}  // namespace game
