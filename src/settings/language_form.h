#pragma once
// The language choice window; created at start-up, filled in later.

#include "ui/form.h"

namespace vq {

class TFormL : public Form {
  public:
    TFormL() : Form("FormL", "Select language", 300, 260) {}
};

} // namespace vq
