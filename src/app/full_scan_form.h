#pragma once
// The drive-selection dialog of the full scan; created at start-up, filled in later.

#include "ui/form.h"

namespace vq {

class TForm3 : public Form {
  public:
    TForm3() : Form("Form3", "Full scan process!", 420, 300) {}
};

} // namespace vq
