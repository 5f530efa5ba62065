#pragma once
// The ignore-list editor; created at start-up, filled in later.

#include "ui/form.h"

namespace vq {

class TFormIG : public Form {
  public:
    TFormIG() : Form("FormIG", "Ignore list (Built 20.03.2006)", 480, 360) {}
};

} // namespace vq
