/*
 * Implements the base component. Each setter stores a property and notifies the form's observer
 * only when the value changed. The tree queries walk parent_ links up to the top. The user-event
 * entry points run their handler only while acceptsInput holds, which combines showing() and
 * enabledInTree().
 */
#include "ui/component.h"

#include "ui/form.h"
#include "ui/menus.h"
#include "ui/pages.h"

namespace vq {

void Component::notify(Change change, int index) {
    // A component not yet attached to a form, or a form with no observer, keeps its changes
    // without telling anyone.
    if (form_ != nullptr && form_->observer() != nullptr) {
        form_->observer()->componentChanged(*this, change, index);
    }
}

void Component::setCaption(std::string caption) {
    if (caption == caption_) return;
    caption_ = std::move(caption);
    notify(Change::Caption);
}

void Component::setHint(std::string hint) {
    if (hint == hint_) return;
    hint_ = std::move(hint);
    notify(Change::Hint);
}

void Component::setShowHint(bool show) {
    if (show == showHint_) return;
    showHint_ = show;
    notify(Change::Hint);
}

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    notify(Change::Enabled);
}

void Component::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    notify(Change::Visible);
}

void Component::setBounds(Bounds bounds) {
    if (bounds == bounds_) return;
    bounds_ = bounds;
    notify(Change::Bounds);
}

void Component::setFont(FontStyle font) {
    if (font == font_) return;
    font_ = font;
    notify(Change::Font);
}

void Component::setPopupMenu(PopupMenu* menu) {
    popupMenu_ = menu;
}

bool Component::showing() const {
    // Walk up to the form; parents form a finite tree built by Form::attach.
    for (const Component* c = this; c != nullptr; c = c->parent_) {
        if (!c->visible_) return false;
        // A page is also hidden when its parent is a PageBook whose active page is not this page's
        // index; a page under any other parent is judged by visibility alone.
        if (c->kind_ == Kind::Page) {
            const auto* page = static_cast<const Page*>(c);
            const auto* book = dynamic_cast<const PageBook*>(c->parent_);
            if (book != nullptr && book->activePage() != page->pageIndex()) return false;
        }
    }
    return true;
}

bool Component::enabledInTree() const {
    for (const Component* c = this; c != nullptr; c = c->parent_) {
        if (!c->enabled_) return false;
    }
    return true;
}

bool Component::isAncestorOf(const Component& other) const {
    // The walk starts at other's parent, so a component is not its own ancestor.
    for (const Component* c = other.parent_; c != nullptr; c = c->parent_) {
        if (c == this) return true;
    }
    return false;
}

void Component::setFocus() {
    if (form_ == nullptr) return;
    form_->focusChanged(this);
    notify(Change::Focus);
}

bool Component::focused() const {
    return form_ != nullptr && form_->focusedComponent() == this;
}

void Component::repaint() {
    notify(Change::Repaint);
}

void Component::mouseUp(const MouseEvent& event) {
    if (acceptsInput() && OnMouseUp) OnMouseUp(event);
}

void Component::mouseMove(const MouseEvent& event) {
    if (acceptsInput() && OnMouseMove) OnMouseMove(event);
}

void Component::doubleClick() {
    if (acceptsInput() && OnDblClick) OnDblClick();
}

int Component::keyDown(int key) {
    if (acceptsInput() && OnKeyDown) OnKeyDown(key);
    // The handler may set key to 0, and the caller gets that value back; without a handler or
    // input, the key comes back unchanged.
    return key;
}

PopupMenu* Component::contextMenu() {
    // With no menu, or a control that cannot take input, this gives nullptr and shows nothing.
    if (popupMenu_ == nullptr || !acceptsInput()) return nullptr;
    popupMenu_->popup();
    return popupMenu_;
}

} // namespace vq
