#pragma once
// The target of a shell link (.lnk) read from the file's bytes, for a
// machine that has no shell to ask: the header, the item list (skipped), the
// link information (local base path and common path suffix, or the network
// share), the string data (the arguments) and, when the link names its
// target through environment variables, that text from its extra data.

#include "platform/result.h"
#include "platform/shell.h"

#include <string_view>

namespace vq {

// The most bytes a shell link may have here; a bigger file is no link.
inline constexpr std::size_t MaxShellLinkSize = 1 << 20;

// BadFormat for bytes that are no shell link or end inside one of its parts.
// The path is as the link stores it: ANSI texts as they are, Unicode texts
// in code page 1252; a target named through variables keeps its "%NAME%"
// references; "" when the link names no file (a shell item only).
Result<ShortcutTarget> ParseShellLink(std::string_view bytes);

} // namespace vq
