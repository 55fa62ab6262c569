#pragma once
// Switches on one of the level's pillar arrangements, drawn in its start hook.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class PillarsTemplateManager : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override { v("_templates", _templates); }
    void OnStart() override;

    const platform::RefList<platform::SceneObject>& Templates() const { return _templates; }
    // Index in Templates() of the first active arrangement, or -1.
    int ActiveIndex() const;

private:
    platform::RefList<platform::SceneObject> _templates;
};

}  // namespace game
