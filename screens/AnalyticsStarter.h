#pragma once
// Starts the analytics package: its object survives scene reloads (marked at creation), and
// each instance asks the package to initialise once, from its start hook.
#include "platform/core/Component.h"

namespace game {

class AnalyticsStarter : public platform::Component {
public:
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace game
