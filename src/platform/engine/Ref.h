#pragma once

#include <atomic>
#include <cassert>
#include <utility>

namespace engine {

// Intrusive reference count. An object starts unowned (count 0); the first RefPtr or retain()
// takes it, and the last release() deletes it. There is no autorelease pool: whoever keeps an
// object holds a RefPtr to it (a parent holds its children, the action manager its actions).
// So keep what a create() returns in a RefPtr, or hand it over at once: a raw pointer taken from
// the temporary is left dangling.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { references_.fetch_add(1, std::memory_order_relaxed); }
    void release() {
        unsigned before = references_.fetch_sub(1, std::memory_order_acq_rel);
        assert(before > 0 && "release() without a matching retain()");
        if (before == 1)
            delete this;
    }
    unsigned getReferenceCount() const { return references_.load(std::memory_order_relaxed); }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    std::atomic<unsigned> references_{0};
};

template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : object_(object) { retainObject(); }
    RefPtr(const RefPtr& other) : object_(other.object_) { retainObject(); }
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U> RefPtr(const RefPtr<U>& other) : object_(other.get()) { retainObject(); }
    template <class U> RefPtr(RefPtr<U>&& other) : object_(other.detach()) {}
    ~RefPtr() { releaseObject(); }

    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    operator T*() const { return object_; }

    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& other) noexcept { std::swap(object_, other.object_); }
    // Hands the reference over to the caller, who must release it.
    T* detach() { return std::exchange(object_, nullptr); }

private:
    void retainObject() {
        if (object_)
            object_->retain();
    }
    void releaseObject() {
        if (object_)
            object_->release();
    }

    T* object_ = nullptr;
};

template <class T, class... Args> RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

} // namespace engine
