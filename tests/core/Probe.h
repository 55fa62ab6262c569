#pragma once
// A component that records every hook it receives, as "<object>.<hook>", into a shared log.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace coretest {

using Log = std::vector<std::string>;

// The log every probe writes to while a LogScope is open (clones included).
inline Log* gActiveLog = nullptr;

struct LogScope {
    Log log;
    LogScope() { gActiveLog = &log; }
    ~LogScope() { gActiveLog = nullptr; }
};

class Probe : public platform::Component {
public:
    std::function<void(Probe&, const std::string&)> onHook;  // runs after recording

    void OnCreate() override { Record("Create"); }
    void OnEnable() override { Record("Enable"); }
    void OnStart() override { Record("Start"); }
    void OnPhysicsStep() override { Record("Physics"); }
    void OnFrame() override { Record("Frame"); }
    void OnAfterFrame() override { Record("AfterFrame"); }
    void OnDisable() override { Record("Disable"); }
    void OnDestroy() override { Record("Destroy"); }

private:
    void Record(const std::string& hook) {
        if (gActiveLog) gActiveLog->push_back(Object().Name() + "." + hook);
        if (onHook) onHook(*this, hook);
    }
};

inline Probe& AddProbe(platform::SceneObject& object) { return object.AddComponent<Probe>(); }

// Only the entries of `log` whose hook is one of `hooks`.
inline Log Filter(const Log& log, const std::vector<std::string>& hooks) {
    Log out;
    for (const auto& e : log) {
        const auto hook = e.substr(e.find('.') + 1);
        for (const auto& h : hooks)
            if (hook == h) out.push_back(e);
    }
    return out;
}

}  // namespace coretest
