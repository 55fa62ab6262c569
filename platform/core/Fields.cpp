/*
 * Copies the declared fields of one component into another by running DeclareFields twice. The
 * first pass, over the source, records a slot per field in declaration order; the second, over the
 * target, takes the slots back in that order and writes each into the field being visited. Fields
 * are paired by position alone, not by name, so both components must declare the same kinds of
 * field in the same order. Object references pass through the object map on the way, while other
 * values are copied as they are.
 */
#include "platform/core/Fields.h"

#include <cassert>
#include <variant>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

namespace {

// One declared field of the source: a pointer to it, or (for enums, which reach the visitor
// as a temporary int) its value.
using FieldSlot = std::variant<bool*, int*, float*, std::string*, Vec2*, Vec3*, Vec4*,
                               std::vector<float>*, std::vector<Vec3>*, LayerMask*, RefBase*,
                               RefListBase*, AssetRefBase*, int>;

// First pass: stores where each source field lives, not its value, so the source must stay in
// place until the second pass ends.
class SourceRecorder final : public FieldVisitor {
public:
    explicit SourceRecorder(std::vector<FieldSlot>& into) : slots(into) {}
    std::vector<FieldSlot>& slots;

    void Visit(const FieldInfo&, bool& v) override { slots.emplace_back(&v); }
    void Visit(const FieldInfo&, int& v) override { slots.emplace_back(&v); }
    void Visit(const FieldInfo&, float& v) override { slots.emplace_back(&v); }
    void Visit(const FieldInfo&, std::string& v) override { slots.emplace_back(&v); }
    void Visit(const FieldInfo&, Vec2& v) override { slots.emplace_back(&v); }
    void Visit(const FieldInfo&, Vec3& v) override { slots.emplace_back(&v); }
    void Visit(const FieldInfo&, Vec4& v) override { slots.emplace_back(&v); }
    void Visit(const FieldInfo&, std::vector<float>& v) override { slots.emplace_back(&v); }
    void Visit(const FieldInfo&, std::vector<Vec3>& v) override { slots.emplace_back(&v); }
    void Visit(const FieldInfo&, LayerMask& v) override { slots.emplace_back(&v); }
    void Visit(const FieldInfo&, RefBase& v) override { slots.emplace_back(&v); }
    void Visit(const FieldInfo&, RefListBase& v) override { slots.emplace_back(&v); }
    void Visit(const FieldInfo&, AssetRefBase& v) override { slots.emplace_back(&v); }
    // An enum arrives as a local int of FieldVisitor::operator(), gone once the visit returns, so
    // its value is stored instead of a pointer. Index 13 is the plain int at the end of FieldSlot;
    // TargetWriter::VisitEnum tests the same number, so a new alternative placed before it means
    // changing both.
    void VisitEnum(const FieldInfo&, int& v) override { slots.emplace_back(std::in_place_index<13>, v); }
};

class TargetWriter final : public FieldVisitor {
public:
    using ObjectMap = std::vector<std::pair<const SceneObject*, SceneObject*>>;
    TargetWriter(const std::vector<FieldSlot>& slots, const ObjectMap& map) : _slots(slots), _map(map) {}

    void Visit(const FieldInfo&, bool& v) override { CopyPlain(v); }
    void Visit(const FieldInfo&, int& v) override { CopyPlain(v); }
    void Visit(const FieldInfo&, float& v) override { CopyPlain(v); }
    void Visit(const FieldInfo&, std::string& v) override { CopyPlain(v); }
    void Visit(const FieldInfo&, Vec2& v) override { CopyPlain(v); }
    void Visit(const FieldInfo&, Vec3& v) override { CopyPlain(v); }
    void Visit(const FieldInfo&, Vec4& v) override { CopyPlain(v); }
    void Visit(const FieldInfo&, std::vector<float>& v) override { CopyPlain(v); }
    void Visit(const FieldInfo&, std::vector<Vec3>& v) override { CopyPlain(v); }
    void Visit(const FieldInfo&, LayerMask& v) override { CopyPlain(v); }
    void Visit(const FieldInfo&, RefBase& v) override {
        if (auto* source = Next<RefBase*>()) v.Assign(Mapped(source->TargetObject()));
    }
    // The target list takes the source's length first, so entries it held before are overwritten
    // or cut off.
    void Visit(const FieldInfo&, RefListBase& v) override {
        auto* source = Next<RefListBase*>();
        if (!source) return;
        v.Resize(source->Size());
        for (std::size_t i = 0; i < source->Size(); ++i)
            v.At(i).Assign(Mapped(source->At(i).TargetObject()));
    }
    // The shared pointer is copied, so both components end up sharing one asset.
    void Visit(const FieldInfo&, AssetRefBase& v) override {
        if (auto* source = Next<AssetRefBase*>()) v.Assign(source->Name(), source->Untyped());
    }
    // Writes only the temporary int; FieldVisitor::operator() casts it back into the enum field
    // afterwards.
    void VisitEnum(const FieldInfo&, int& v) override {
        if (_index < _slots.size() && _slots[_index].index() == 13) v = std::get<13>(_slots[_index]);
        else assert(false && "source and target declare different fields");
        ++_index;
    }

private:
    // Takes the next slot if it holds a P. On a mismatch with asserts compiled out it returns null
    // and the caller leaves its field alone, but the index still advances: if slot 2 has the wrong
    // kind, field 3 still reads slot 3.
    template <class P>
    P Next() {
        P result = nullptr;
        if (_index < _slots.size()) {
            if (auto* p = std::get_if<P>(&_slots[_index])) result = *p;
        }
        assert(result && "source and target declare different fields");
        ++_index;
        return result;
    }
    template <class T>
    void CopyPlain(T& target) {
        if (T* source = Next<T*>()) target = *source;
    }
    // With a map {A to A2}, a reference to A becomes A2, one to an unlisted B stays on B, and null
    // stays null.
    SceneObject* Mapped(SceneObject* object) const {
        if (!object) return nullptr;
        for (const auto& [from, to] : _map)
            if (from == object) return to;
        return object;
    }

    const std::vector<FieldSlot>& _slots;
    const ObjectMap& _map;
    std::size_t _index = 0;
};

}  // namespace

void CopyDeclaredFields(Component& source, Component& target,
                        const std::vector<std::pair<const SceneObject*, SceneObject*>>& objectMap) {
    // The slot list is kept between copies: a maze clones thousands of components, and a
    // fresh list per copy would allocate as it grows. A nested copy finds the spare list
    // taken and grows its own.
    thread_local std::vector<FieldSlot> spare;
    std::vector<FieldSlot> slots = std::move(spare);
    slots.clear();
    SourceRecorder recorder(slots);
    source.DeclareFields(recorder);
    TargetWriter writer(slots, objectMap);
    target.DeclareFields(writer);
    // Hands the grown capacity to the next copy on this thread. The old pointers left inside are
    // never read, since the next call clears the list first.
    spare = std::move(slots);
}

}  // namespace platform
