// Menus are small: any change rebuilds the form's menu bar; a pop-up menu
// is built when it is shown.
#include "ui/form.h"
#include "ui/menus.h"
#include "ui/win32/adapters.h"

namespace vq::win32 {

namespace {

class MenuAdapter : public ControlAdapter {
  public:
    bool hasWindow() const override { return false; }

    void apply(Component& c, Change change, int, NativeHost& host) const override {
        if (c.kind() == Kind::PopupMenu && change == Change::Popup) {
            host.trackPopup(static_cast<PopupMenu&>(c));
            return;
        }
        host.menusChanged(c.form());
    }
};

} // namespace

const ControlAdapter& menuAdapter() {
    static const MenuAdapter adapter;
    return adapter;
}

} // namespace vq::win32
