#pragma once
// A settings loader: a component whose scene-set fields are the fields of one tuning record,
// declared by DeclareOptionFields(visitor, record) under the scene-data key names and tuning
// headings. In its creation hook it takes its level band's values (ApplyLevelBand), then hands
// the whole record to the scene (scene.Service<Record>()), where the other components read it
// from their start hooks on. The tuning panel shows the loader's fields, so it shows the values
// in force.
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "settings/LevelBand.h"

namespace game {

template <class Record>
class OptionsLoader : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override { DeclareOptionFields(v, _values); }
    void OnCreate() override {
        ApplyLevelBand(*this);
        Publish();
    }

    const Record& Values() const { return _values; }

    // True once a loader of this record has filled it in this process. The one piece of a
    // record's state that belongs to the run rather than to a scene: the scene data is refused
    // without the loader only until then (RegisterSettings), since a later level without it
    // keeps the previous level's values.
    static bool HasLoaded() { return _loadedOnce; }

protected:
    void Publish() {
        if (HasObject()) GetScene().template Service<Record>() = _values;
        _loadedOnce = true;
    }

    Record _values;

private:
    static inline bool _loadedOnce = false;
};

}  // namespace game
