/*
 * Keeps at most one of the listed symbol objects switched on. OnStart builds the list from the
 * declared fields, and the Enable calls and CurrentSymbol both walk that list.
 */
#include "ai/StagesVisualizationHandler.h"

#include "platform/core/SceneObject.h"

namespace game {

void StagesVisualizationHandler::DeclareFields(platform::FieldVisitor& v) {
    v("_idleSymbols", _idleSymbols);
    v("_searchSymbols", _searchSymbols);
    v("_chaseSymbols", _chaseSymbols);
    v("_fearSymbols", _fearSymbols);
}

void StagesVisualizationHandler::OnStart() {
    _symbols.push_back(_idleSymbols);
    _symbols.push_back(_searchSymbols);
    _symbols.push_back(_chaseSymbols);
    _symbols.push_back(_fearSymbols);
}

void StagesVisualizationHandler::EnableIdleSymbols() { ChangeSymbolToCurrent(_idleSymbols.Get()); }
void StagesVisualizationHandler::EnableSearchSymbols() { ChangeSymbolToCurrent(_searchSymbols.Get()); }
void StagesVisualizationHandler::EnableChaseSymbols() { ChangeSymbolToCurrent(_chaseSymbols.Get()); }
void StagesVisualizationHandler::EnableFearSymbols() { ChangeSymbolToCurrent(_fearSymbols.Get()); }

void StagesVisualizationHandler::ChangeSymbolToCurrent(platform::SceneObject* symbol) {
    for (const auto& s : _symbols) {
        // Unset references are skipped. A null symbol matches no object, so passing one, as an
        // Enable call with an unset field does, hides every listed symbol.
        if (platform::SceneObject* object = s.Get()) object->SetActive(object == symbol);
    }
}

const platform::SceneObject* StagesVisualizationHandler::CurrentSymbol() const {
    for (const auto& s : _symbols) {
        // ActiveSelf asks about the symbol's own switch.
        if (s && s->ActiveSelf()) return s.Get();
    }
    return nullptr;
}

}  // namespace game
