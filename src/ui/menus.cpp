#include "ui/menus.h"

namespace vq {

void MenuItem::setChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    notify(Change::Checked);
}

bool MenuItem::click() {
    // Menus are not laid out like controls: only the item chain matters.
    for (const Component* c = this; c != nullptr && c->kind() == Kind::MenuItem; c = c->parent()) {
        if (!c->enabled() || !c->visible()) return false;
    }
    doClick();
    return true;
}

void MenuItem::doClick() {
    if (OnClick) OnClick();
}

void PopupMenu::popup() {
    if (OnPopup) OnPopup();
    poppedUp_ = true;
    notify(Change::Popup);
}

} // namespace vq
