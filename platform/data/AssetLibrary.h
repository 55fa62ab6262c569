#pragma once
// The named assets of the loaded scene file, by section and name, for game code that names an
// asset at run time (a book's icon in the book bar). The scene loader fills it as it builds a
// scene (scene.Service<AssetLibrary>()); a reload refills it. Assets are shared read-only data.
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class AssetLibrary {
public:
    void Set(const std::string& section, const std::string& name, std::shared_ptr<void> asset) {
        _assets[section][name] = std::move(asset);
    }
    // The asset, or null when the section has no asset of that name.
    template <class A>
    std::shared_ptr<A> Find(std::string_view section, std::string_view name) const {
        auto s = _assets.find(section);
        if (s == _assets.end()) return nullptr;
        auto a = s->second.find(name);
        return a == s->second.end() ? nullptr : std::static_pointer_cast<A>(a->second);
    }

private:
    std::map<std::string, std::map<std::string, std::shared_ptr<void>, std::less<>>, std::less<>> _assets;
};

}  // namespace platform
