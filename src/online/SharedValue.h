#pragma once

#include <atomic>

// A field of the table state that the main thread reads at any time (chat and alerts are checked
// against it) while the packet worker may be writing the next table message: atomic, yet copied
// with the state that holds it.
template <class T> class SharedValue {
public:
    SharedValue(T value = {}) : value_(value) {}
    SharedValue(const SharedValue& other) : value_(other.value_.load()) {}
    SharedValue& operator=(const SharedValue& other) {
        value_.store(other.value_.load());
        return *this;
    }
    SharedValue& operator=(T value) {
        value_.store(value);
        return *this;
    }
    operator T() const { return value_.load(); }

private:
    std::atomic<T> value_;
};
