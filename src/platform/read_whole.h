#pragma once
// A whole file through an open reader, for every Files implementation that
// reads with its own streams.

#include "platform/files.h"

#include <string>

namespace vq {

// Reads from the reader's start to its end into `data` (left as it was on a
// failure). The file may shrink or grow meanwhile: the read stops at its end.
Status ReadWhole(FileReader& reader, std::string& data);

} // namespace vq
