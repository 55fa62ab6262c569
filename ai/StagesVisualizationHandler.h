#pragma once
// The four symbol objects above a ghost (idle, search, chase, fear): each Enable call shows one
// and hides the other three. The ghost's state machine picks the symbol at every stage change
// and hides the whole holder (this component's object) while it is switched off. Calls made
// before this component's start hook change nothing: the symbols keep their scene-data
// visibility until the next change.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class StagesVisualizationHandler : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    // Lists the symbols in the order idle, search, chase, fear.
    void OnStart() override;

    void EnableIdleSymbols();    // calm: idle and patrol
    void EnableSearchSymbols();  // curious, searching or sensing
    void EnableChaseSymbols();   // chasing the player
    void EnableFearSymbols();    // fleeing from him
    // Shows `symbol` and hides every other listed symbol, in list order.
    void ChangeSymbolToCurrent(platform::SceneObject* symbol);

    // The symbol shown now: the first listed active one, or null.
    const platform::SceneObject* CurrentSymbol() const;

private:
    platform::Ref<platform::SceneObject> _idleSymbols;
    platform::Ref<platform::SceneObject> _searchSymbols;
    platform::Ref<platform::SceneObject> _chaseSymbols;
    platform::Ref<platform::SceneObject> _fearSymbols;
    std::vector<platform::Ref<platform::SceneObject>> _symbols;
};

}  // namespace game
