// The scene format lists, for level designers, every registered component type that the
// shipped level does not place, and no other: a type added, placed or removed later shows here.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "app/RegisterGame.h"
#include "platform/data/ComponentRegistry.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void CollectTypes(const nlohmann::json& object, std::set<std::string>& types) {
    for (const auto& c : object.value("components", nlohmann::json::array())) types.insert(c.value("type", ""));
    for (const auto& child : object.value("children", nlohmann::json::array())) CollectTypes(child, types);
}

TEST(SceneFormatDoc, ListsExactlyTheRegisteredComponentsTheShippedLevelDoesNotPlace) {
    const auto level = nlohmann::json::parse(ReadFile(std::string(HS_SOURCE_DIR) + "/data/level.json"));
    std::set<std::string> placed;
    for (const char* list : {"objects", "templates"})
        for (const auto& object : level.value(list, nlohmann::json::array())) CollectTypes(object, placed);

    platform::ComponentRegistry registry;
    game::RegisterGame(registry);
    std::set<std::string> unplaced;
    for (const std::string& type : registry.TypeNames())
        if (!placed.count(type)) unplaced.insert(type);

    // The names in the first column of the section's table.
    const std::string doc = ReadFile(std::string(HS_SOURCE_DIR) + "/docs/scene-format.md");
    const std::string heading = "## Components the shipped level does not place";
    const std::size_t start = doc.find(heading);
    ASSERT_NE(start, std::string::npos) << heading;
    const std::size_t end = doc.find("\n## ", start + heading.size());
    std::istringstream section(doc.substr(start, end == std::string::npos ? std::string::npos : end - start));
    std::set<std::string> listed;
    for (std::string line; std::getline(section, line);) {
        if (!line.starts_with("| `")) continue;
        listed.insert(line.substr(3, line.find('`', 3) - 3));
    }
    EXPECT_EQ(listed, unplaced);
}

}  // namespace
