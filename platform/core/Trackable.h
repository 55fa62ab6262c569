#pragma once
// Base of everything a Ref<T> can point at: a life token that Refs watch, so a reference reads
// as null once its target is destroyed. The token ends when the target is destroyed (not
// merely deactivated) or freed.
#include <memory>

namespace platform {

class Trackable {
public:
    Trackable() : _life(std::make_shared<char>(0)) {}
    Trackable(const Trackable&) : _life(std::make_shared<char>(0)) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() = default;

    std::weak_ptr<char> LifeToken() const { return _life; }
    bool IsAlive() const { return _life != nullptr; }

protected:
    void EndLife() { _life.reset(); }

private:
    std::shared_ptr<char> _life;
};

}  // namespace platform
