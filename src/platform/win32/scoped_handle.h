/*
 * Owns one kernel handle and closes it exactly once. A move hands ownership over through release,
 * which leaves the source holding INVALID_HANDLE_VALUE. reset closes only a handle that valid()
 * accepts, so both NULL and INVALID_HANDLE_VALUE count as empty.
 */
#pragma once
// A kernel handle closed when it goes out of scope.

#include <windows.h>

namespace vq {

class ScopedHandle {
  public:
    explicit ScopedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~ScopedHandle() { reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.release()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        if (this != &other) {
            // The handle held now is closed before the other's is taken; the self-check keeps a
            // self-move from closing the handle it would keep.
            reset();
            handle_ = other.release();
        }
        return *this;
    }

    // CreateFile answers INVALID_HANDLE_VALUE, OpenProcess answers NULL.
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    HANDLE release() {
        HANDLE h = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return h;
    }
    void reset() {
        if (valid()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE handle_;
};

} // namespace vq
