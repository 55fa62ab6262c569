// Report sections write through ReportNode: values keep their kind and lists read [] when empty.
#include <gtest/gtest.h>

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/data/Report.h"

using nlohmann::json;
using platform::ReportNode;

TEST(ReportNode, WritesEveryKindOfValueAsItsJson) {
    json out;
    ReportNode node(out);
    node["text"] = "calm";  // a string, not a pointer turned into true
    node["name"] = std::string("MainCamera");
    node["flag"] = false;
    node["count"] = std::size_t{3};
    node["level"] = -2;
    node["speed"] = 1.5f;
    node["at"] = platform::Vec3(1, 2, 3);
    node["anchor"] = platform::Vec2(4, 5);
    node["none"] = nullptr;
    node["empty"].MakeList();
    ReportNode rows = node["rows"].MakeList();
    ReportNode row = rows.Append().MakeList();
    row.Append() = 7;
    row.Append();  // null entry
    rows.Append()["inner"] = true;
    node["id"].SetId(nullptr);
    EXPECT_EQ(out, json::parse(R"({"text": "calm", "name": "MainCamera", "flag": false,
        "count": 3, "level": -2, "speed": 1.5, "at": [1.0, 2.0, 3.0], "anchor": [4.0, 5.0],
        "none": null, "empty": [], "rows": [[7, null], {"inner": true}], "id": null})"));
    EXPECT_TRUE(out["text"].is_string());
}
