/*
 * Checks the libgcrypt version and finishes its initialisation once, on the first call.
 */
#include "engine/gcrypt_setup.h"

#include <gcrypt.h>

namespace vq {

void InitialiseGcrypt() {
    static const bool ready = [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    (void)ready;
}

} // namespace vq
