#pragma once
// The level report (the dump) as its sections write it: objects with stable keys, lists and
// plain values. Each game folder registers the sections of its components with the component
// registry; a section writes through a ReportNode, so no game file handles the JSON library.
//
//   registry.AddReportSection("pillars", [](const Scene& scene, ReportNode out) {
//       const auto* manager = scene.FindComponent<PillarsTemplateManager>();
//       if (!manager) return false;          // no pillars: the key is left out
//       out["arrangement"] = manager->ActiveIndex();
//       out["heights"].MakeList().Append() = 1.5f;
//       return true;
//   });
//
// A node refers into the report being written: it stays valid while the entries above it do,
// so a section fills one list entry before it appends the next.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"

namespace platform {
class SceneObject;
}

namespace platform {

class ReportNode {
public:
    explicit ReportNode(nlohmann::json& value) : _value(&value) {}

    // The member `key` of this object, null until written (a null node becomes an object).
    ReportNode operator[](std::string_view key) const;
    // Makes this node an empty list, which reads [] where a list with no entries is meant.
    ReportNode MakeList() const;
    // A new null entry at the end of this list (a null node becomes a list).
    ReportNode Append() const;

    const ReportNode& operator=(std::nullptr_t) const;
    const ReportNode& operator=(bool value) const;
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    const ReportNode& operator=(T value) const {
        if constexpr (std::is_signed_v<T>) {
            return SetInteger(static_cast<std::int64_t>(value));
        } else {
            return SetUnsigned(static_cast<std::uint64_t>(value));
        }
    }
    const ReportNode& operator=(double value) const;
    const ReportNode& operator=(const char* text) const;
    const ReportNode& operator=(std::string_view text) const;
    const ReportNode& operator=(const std::string& text) const { return *this = std::string_view(text); }
    const ReportNode& operator=(const Vec2& v) const;  // [x, y]
    const ReportNode& operator=(const Vec3& v) const;  // [x, y, z]
    // The scene-file id of `object`, or null when there is none (a reference to nothing).
    const ReportNode& SetId(const SceneObject* object) const;
    ReportNode(const ReportNode&) = default;
    // A node names a place; one place is not assigned to another.
    ReportNode& operator=(const ReportNode&) = delete;

private:
    const ReportNode& SetInteger(std::int64_t value) const;
    const ReportNode& SetUnsigned(std::uint64_t value) const;

    nlohmann::json* _value;
};

}  // namespace platform
