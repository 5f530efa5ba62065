#pragma once
// COM for the current thread for as long as the object lives. A thread that
// already runs COM in another mode keeps it, and is not uninitialised here.

#include <windows.h>

#include <objbase.h>

namespace vq {

class ComApartment {
  public:
    ComApartment() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComApartment() {
        if (initialised_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

  private:
    bool initialised_;
};

} // namespace vq
