#pragma once
// Functions looked up at run time, for calls older Windows versions lack.

#include <windows.h>

namespace vq {

// The address of `name` in `module` as a typed function pointer; nullptr when
// the module or the function is missing. The detour through void(*)() is the
// sanctioned way to change a function pointer's type.
template <typename Fn> Fn procAddress(HMODULE module, const char* name) {
    if (!module) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

} // namespace vq
