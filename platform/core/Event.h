#pragma once
// Multicast event. Subscribers are (owner, member function) pairs or free callables with an
// owner key; Raise calls a snapshot of the subscribers taken when it starts, in subscription
// order, so handlers may subscribe or unsubscribe during a raise (the change applies to the
// next raise). The same handler subscribed twice is called twice; Unsubscribe removes the most
// recent matching subscription. Raising an event with no subscribers does nothing.
// The list is copied on change, not on raise, so raising makes no heap allocation.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    template <class Owner>
    void Subscribe(Owner* owner, void (Owner::*method)(Args...)) {
        Add({owner, MethodKey(method), [owner, method](Args... args) { (owner->*method)(args...); }});
    }
    template <class Owner>
    void Unsubscribe(Owner* owner, void (Owner::*method)(Args...)) {
        RemoveLast(owner, MethodKey(method));
    }
    // Free callable keyed by (owner, key); used where no member function fits.
    void Subscribe(const void* owner, std::size_t key, Handler handler) {
        Add({owner, PlainKey(key), std::move(handler)});
    }
    void Unsubscribe(const void* owner, std::size_t key) { RemoveLast(owner, PlainKey(key)); }
    void Raise(Args... args) {
        if (!_subscribers || _subscribers->empty()) return;
        // Holding the list keeps it alive and unchanged while handlers edit the subscriptions.
        std::shared_ptr<const std::vector<Entry>> snapshot = _subscribers;
        for (const Entry& e : *snapshot) e.call(args...);
    }

    std::size_t SubscriberCount() const { return _subscribers ? _subscribers->size() : 0; }
    bool HasSubscribers() const { return SubscriberCount() != 0; }
    void Clear() { _subscribers.reset(); }

private:
    // Raw bytes of a member-function pointer (or a caller's key), compared byte for byte.
    struct Key {
        unsigned char bytes[2 * sizeof(std::size_t)];
        bool operator==(const Key& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
    };
    struct Entry {
        const void* owner;
        Key key;
        Handler call;
    };
    template <class M>
    static Key MethodKey(M method) {
        static_assert(sizeof(M) <= sizeof(Key), "member pointer larger than expected");
        Key k{};
        std::memcpy(k.bytes, &method, sizeof(M));
        return k;
    }
    static Key PlainKey(std::size_t key) {
        Key k{};
        std::memcpy(k.bytes, &key, sizeof key);
        return k;
    }
    void Add(Entry entry) {
        auto changed = _subscribers ? std::make_shared<std::vector<Entry>>(*_subscribers)
                                    : std::make_shared<std::vector<Entry>>();
        changed->push_back(std::move(entry));
        _subscribers = std::move(changed);
    }
    void RemoveLast(const void* owner, Key key) {
        if (!_subscribers) return;
        for (auto it = _subscribers->rbegin(); it != _subscribers->rend(); ++it) {
            if (it->owner == owner && it->key == key) {
                auto changed = std::make_shared<std::vector<Entry>>(*_subscribers);
                changed->erase(changed->begin() + (std::distance(it, _subscribers->rend()) - 1));
                _subscribers = std::move(changed);
                return;
            }
        }
    }
    std::shared_ptr<const std::vector<Entry>> _subscribers;
};

}  // namespace platform
