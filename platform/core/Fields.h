#pragma once
// The one declaration of a component's scene-set fields. Each component lists its fields in
// DeclareFields(FieldVisitor&), in declared order, with an optional tuning range and group
// heading:
//
//   void DeclareFields(platform::FieldVisitor& v) override {
//       v("_enemyPatrolSpeed", _enemyPatrolSpeed, platform::Range{0.1, 2},
//         platform::Heading{"AI movement settings"});
//       v("_player", _player);            // a Ref<Transform>
//   }
//
// That declaration serves the scene loader, the validator, cloning (every declared field is
// copied, references inside a template are mapped to the clone) and the tuning panel.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class RefBase;
class RefListBase;
class SceneObject;

// A tuning range, both ends inclusive. Integer fields take whole numbers; on a vector or a
// list it holds for each of its numbers.
struct Range {
    double min;
    double max;
};
// Bounds of scene geometry in world units, stated for designers in docs/scene-format.md:
// positions and centres lie in kCoordinateRange on every axis, sizes in kExtentRange, and
// radii, heights and other lengths that must be positive in kPositiveExtentRange. Object
// scales are 0 or kMinScale ... kMaxScale in size, their products down the hierarchy too.
// Far beyond these, single precision turns sums and products into infinity, which corrupts
// the physics tree.
inline constexpr Range kCoordinateRange{-10000.0, 10000.0};
inline constexpr Range kExtentRange{0.0, 10000.0};
inline constexpr Range kPositiveExtentRange{0.001, 10000.0};
inline constexpr double kMinScale = 0.001;
inline constexpr double kMaxScale = 1000.0;

// The group heading shown to whoever tunes the data; `sub` is a second, nested heading
// (a field "under A, then B").
struct Heading {
    const char* text;
    const char* sub = nullptr;
};

struct FieldInfo {
    const char* name = "";
    bool hasRange = false;
    double min = 0.0;
    double max = 0.0;
    const char* heading = nullptr;
    const char* subheading = nullptr;
    const char* const* enumNames = nullptr;  // for enum fields: names indexed by value
    int enumCount = 0;
};

// Bit set of physics layers (bit i = layer i). Written in scene data as a list of layer names.
struct LayerMask {
    std::uint32_t bits = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    static LayerMask All() { return {0xffffffffu}; }
    bool operator==(const LayerMask&) const = default;
};

// A named asset of the scene file (an animation controller, a material, ...). The loader
// resolves the name through the asset kind registered for `Kind()`.
class AssetRefBase {
public:
    virtual ~AssetRefBase() = default;
    virtual std::type_index Kind() const = 0;
    const std::string& Name() const { return _name; }
    const std::shared_ptr<void>& Untyped() const { return _asset; }
    void Assign(std::string name, std::shared_ptr<void> asset) {
        _name = std::move(name);
        _asset = std::move(asset);
    }
    bool IsSet() const { return _asset != nullptr; }

protected:
    std::string _name;
    std::shared_ptr<void> _asset;
};

template <class A>
class AssetRef : public AssetRefBase {
public:
    std::type_index Kind() const override { return typeid(A); }
    A* Get() const { return static_cast<A*>(_asset.get()); }
    A* operator->() const { return Get(); }
    explicit operator bool() const { return _asset != nullptr; }
};

// Names of an enumeration's values, indexed by value. Specialise for every enum that is a
// scene-set field:
//   template <> struct platform::EnumNames<game::PatrolAreaMode> {
//       static constexpr const char* values[] = {"Chunk", "Book"};
//   };
template <class E>
struct EnumNames;

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Visit(const FieldInfo& info, bool& value) = 0;
    virtual void Visit(const FieldInfo& info, int& value) = 0;
    virtual void Visit(const FieldInfo& info, float& value) = 0;
    virtual void Visit(const FieldInfo& info, std::string& value) = 0;
    virtual void Visit(const FieldInfo& info, Vec2& value) = 0;
    virtual void Visit(const FieldInfo& info, Vec3& value) = 0;
    virtual void Visit(const FieldInfo& info, Vec4& value) = 0;  // colours, r g b a in [0, 1]
    virtual void Visit(const FieldInfo& info, std::vector<float>& value) = 0;
    virtual void Visit(const FieldInfo& info, std::vector<Vec3>& value) = 0;
    virtual void Visit(const FieldInfo& info, LayerMask& value) = 0;
    virtual void Visit(const FieldInfo& info, RefBase& value) = 0;
    virtual void Visit(const FieldInfo& info, RefListBase& value) = 0;
    virtual void Visit(const FieldInfo& info, AssetRefBase& value) = 0;
    // Enum fields arrive as their integer value; info.enumNames lists the names.
    virtual void VisitEnum(const FieldInfo& info, int& value) = 0;

    template <class T, class... Options>
    void operator()(const char* name, T& field, const Options&... options) {
        FieldInfo info;
        info.name = name;
        (Apply(info, options), ...);
        if constexpr (std::is_enum_v<T>) {
            info.enumNames = EnumNames<T>::values;
            info.enumCount = static_cast<int>(std::size(EnumNames<T>::values));
            int raw = static_cast<int>(field);
            VisitEnum(info, raw);
            field = static_cast<T>(raw);
        } else if constexpr (std::is_base_of_v<RefBase, T>) {
            Visit(info, static_cast<RefBase&>(field));
        } else if constexpr (std::is_base_of_v<RefListBase, T>) {
            Visit(info, static_cast<RefListBase&>(field));
        } else if constexpr (std::is_base_of_v<AssetRefBase, T>) {
            Visit(info, static_cast<AssetRefBase&>(field));
        } else {
            Visit(info, field);
        }
    }

private:
    static void Apply(FieldInfo& info, const Range& r) {
        info.hasRange = true;
        info.min = r.min;
        info.max = r.max;
    }
    static void Apply(FieldInfo& info, const Heading& h) {
        info.heading = h.text;
        info.subheading = h.sub;
    }
};

// A visitor that looks at a few kinds of field: every kind it does not override is passed
// over. Loading, cloning and writing derive from FieldVisitor itself, so that a new kind of
// field cannot be forgotten there.
class PartialFieldVisitor : public FieldVisitor {
public:
    void Visit(const FieldInfo&, bool&) override {}
    void Visit(const FieldInfo&, int&) override {}
    void Visit(const FieldInfo&, float&) override {}
    void Visit(const FieldInfo&, std::string&) override {}
    void Visit(const FieldInfo&, Vec2&) override {}
    void Visit(const FieldInfo&, Vec3&) override {}
    void Visit(const FieldInfo&, Vec4&) override {}
    void Visit(const FieldInfo&, std::vector<float>&) override {}
    void Visit(const FieldInfo&, std::vector<Vec3>&) override {}
    void Visit(const FieldInfo&, LayerMask&) override {}
    void Visit(const FieldInfo&, RefBase&) override {}
    void Visit(const FieldInfo&, RefListBase&) override {}
    void Visit(const FieldInfo&, AssetRefBase&) override {}
    void VisitEnum(const FieldInfo&, int&) override {}
};

// Copies every declared field of `source` into `target` (components of one type). References
// whose target object is a key of `objectMap` are re-pointed at the mapped object.
class Component;
void CopyDeclaredFields(Component& source, Component& target,
                        const std::vector<std::pair<const SceneObject*, SceneObject*>>& objectMap);

}  // namespace platform
