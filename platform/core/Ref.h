#pragma once
// A reference to a scene object, its transform, or one of its components. It reads as null
// once its target is destroyed (deactivation does not clear it). In scene data a reference is
// the id of the target object; the field's type picks the component.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/SceneObject.h"

namespace platform {

class RefBase {
public:
    virtual ~RefBase() = default;
    // Points the reference at `object` (or its transform / component of the target type).
    // Returns false, leaving the reference null, when the object lacks that component.
    // A null object clears the reference.
    virtual bool Assign(SceneObject* object) = 0;
    // The object that holds the target, or null.
    virtual SceneObject* TargetObject() const = 0;
    // What the reference expects: "object", "transform", or the component's type name.
    virtual std::string ExpectedName() const = 0;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Set(target); }
    Ref(T& target) { Set(&target); }

    T* Get() const { return _life.expired() ? nullptr : _ptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    void Set(T* target) {
        _ptr = target;
        _life = target ? target->LifeToken() : std::weak_ptr<char>();
    }
    Ref& operator=(T* target) {
        Set(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Set(nullptr);
        return *this;
    }

    bool Assign(SceneObject* object) override {
        if (!object) {
            Set(nullptr);
            return true;
        }
        if constexpr (std::is_same_v<T, SceneObject>) {
            Set(object);
        } else if constexpr (std::is_same_v<T, Transform>) {
            Set(&object->GetTransform());
        } else {
            Set(object->GetComponent<T>());
        }
        return _ptr != nullptr;
    }
    SceneObject* TargetObject() const override {
        T* p = Get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return p;
        } else {
            return &p->Object();
        }
    }
    std::string ExpectedName() const override;

private:
    T* _ptr = nullptr;
    std::weak_ptr<char> _life;
};

class RefListBase {
public:
    virtual ~RefListBase() = default;
    virtual std::size_t Size() const = 0;
    virtual void Resize(std::size_t n) = 0;
    virtual RefBase& At(std::size_t i) = 0;
};

// An ordered list of references (a scene-set list field).
template <class T>
class RefList : public RefListBase {
public:
    std::size_t Size() const override { return _items.size(); }
    void Resize(std::size_t n) override { _items.resize(n); }
    RefBase& At(std::size_t i) override { return _items[i]; }

    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    Ref<T>& operator[](std::size_t i) { return _items[i]; }
    const Ref<T>& operator[](std::size_t i) const { return _items[i]; }
    void push_back(Ref<T> r) { _items.push_back(std::move(r)); }
    void clear() { _items.clear(); }
    auto begin() { return _items.begin(); }
    auto end() { return _items.end(); }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }
    std::vector<Ref<T>>& Items() { return _items; }

private:
    std::vector<Ref<T>> _items;
};

std::string RegisteredTypeName(const std::type_info& type);

template <class T>
std::string Ref<T>::ExpectedName() const {
    if constexpr (std::is_same_v<T, SceneObject>) {
        return "object";
    } else if constexpr (std::is_same_v<T, Transform>) {
        return "transform";
    } else {
        return RegisteredTypeName(typeid(T));
    }
}

}  // namespace platform
