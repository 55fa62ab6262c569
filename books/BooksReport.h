#pragma once
// The level report's entries for the books and the orbit of the books taken.
namespace platform {
class ComponentRegistry;
}

namespace game {

void AddBooksReport(platform::ComponentRegistry& registry);

}  // namespace game
