#pragma once
// Window classes and private messages of the Win32 backend.

#include <windows.h>

namespace vq::win32 {

inline constexpr const char* kFormClass = "VqForm";
inline constexpr const char* kContainerClass = "VqContainer";
inline constexpr const char* kMessageClass = "VqMessages";
inline constexpr const char* kApplicationClass = "VqApplication";
// Window property holding a subclassed control's own window procedure.
inline constexpr const char* kOldProcProperty = "VqOldProc";
// Posted to the message window when post() queued an event.
inline constexpr UINT kRunPosted = WM_APP + 1;
// Height of a check list line and size of its check box.
inline constexpr int kCheckLineHeight = 16;
inline constexpr int kCheckBoxSize = 13;

} // namespace vq::win32
