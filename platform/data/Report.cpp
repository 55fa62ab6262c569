/*
 * Writes report values straight into a JSON document through nodes that hold only a pointer to
 * their place in it. Indexing and Append create the place and return a node for it; assignments
 * then overwrite what is there. The methods are const because they change the document, not the
 * node.
 */
#include "platform/data/Report.h"

#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"

namespace platform {

// Looking up a missing key already inserts it as null, so a key that is indexed but never assigned
// still shows up in the report.
ReportNode ReportNode::operator[](std::string_view key) const {
    return ReportNode((*_value)[std::string(key)]);
}

ReportNode ReportNode::MakeList() const {
    *_value = nlohmann::json::array();
    return *this;
}

ReportNode ReportNode::Append() const {
    // Anything that is not a list, including a value set earlier, is replaced by an empty list
    // before the entry is added.
    if (!_value->is_array()) *_value = nlohmann::json::array();
    // Growing the list may move its entries in memory, which leaves nodes for earlier entries
    // pointing at the old place.
    _value->push_back(nullptr);
    return ReportNode(_value->back());
}

const ReportNode& ReportNode::operator=(std::nullptr_t) const {
    *_value = nullptr;
    return *this;
}

const ReportNode& ReportNode::operator=(bool value) const {
    *_value = value;
    return *this;
}

const ReportNode& ReportNode::SetInteger(std::int64_t value) const {
    *_value = value;
    return *this;
}

const ReportNode& ReportNode::SetUnsigned(std::uint64_t value) const {
    *_value = value;
    return *this;
}

const ReportNode& ReportNode::operator=(double value) const {
    *_value = value;
    return *this;
}

const ReportNode& ReportNode::operator=(const char* text) const {
    *_value = text;
    return *this;
}

const ReportNode& ReportNode::operator=(std::string_view text) const {
    *_value = std::string(text);
    return *this;
}

const ReportNode& ReportNode::operator=(const Vec2& v) const {
    *_value = nlohmann::json::array({v.x, v.y});
    return *this;
}

const ReportNode& ReportNode::operator=(const Vec3& v) const {
    *_value = nlohmann::json::array({v.x, v.y, v.z});
    return *this;
}

const ReportNode& ReportNode::SetId(const SceneObject* object) const {
    if (object) {
        *_value = object->Id();
    } else {
        *_value = nullptr;
    }
    return *this;
}

}  // namespace platform
