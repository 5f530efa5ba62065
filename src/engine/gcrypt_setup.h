#pragma once
// The cryptography library checks its version once before its first use;
// the MD5 digests and the quarantine cipher both call this first.

namespace vq {

void InitialiseGcrypt();

} // namespace vq
