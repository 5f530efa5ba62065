#pragma once
// The base of every component: identity, the common properties and events,
// and the change notification that keeps a backend in sync.

#include "ui/ui_types.h"

#include <functional>
#include <string>
#include <vector>

namespace vq {

class Form;
class PopupMenu;

class Component {
  public:
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    Form& form() const { return *form_; }
    Component* parent() const { return parent_; }
    const std::vector<Component*>& children() const { return children_; }

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    const std::string& hint() const { return hint_; }
    void setHint(std::string hint);
    bool showHint() const { return showHint_; }
    void setShowHint(bool show);
    bool enabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool visible() const { return visible_; }
    virtual void setVisible(bool visible);
    const Bounds& bounds() const { return bounds_; }
    void setBounds(Bounds bounds);
    const FontStyle& font() const { return font_; }
    void setFont(FontStyle font);
    PopupMenu* popupMenu() const { return popupMenu_; }
    void setPopupMenu(PopupMenu* menu);

    // Visible, every ancestor visible, and on the active page of any
    // notebook or page control above it (a form counts when it is shown).
    bool showing() const;
    // Enabled and every ancestor enabled (the form included).
    bool enabledInTree() const;
    bool isAncestorOf(const Component& other) const;

    // Input focus, kept by the form.
    void setFocus();
    bool focused() const;
    // Asks the backend to redraw the control now.
    void repaint();

    // Events. Handlers run on the user-interface thread.
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(const MouseEvent&)> OnMouseUp;
    std::function<void(const MouseEvent&)> OnMouseMove;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    // Setting `key` to 0 swallows the key press.
    std::function<void(int& key)> OnKeyDown;

    // What the user does (called by backends and by tests). Each is ignored
    // while the control is not showing or not enabled, as a window would.
    void mouseUp(const MouseEvent& event);
    void mouseMove(const MouseEvent& event);
    void doubleClick();
    // Returns the key after the handler (0 when swallowed).
    int keyDown(int key);
    // Right click: fires the pop-up menu's OnPopup and asks the backend to
    // show it; returns the menu, or nullptr when there is none.
    PopupMenu* contextMenu();

  protected:
    explicit Component(Kind kind) : kind_(kind) {}
    // Tells the form's observer (the backend) about a change.
    void notify(Change change, int index = -1);
    // User input is accepted only while the control can be reached.
    bool acceptsInput() const { return showing() && enabledInTree(); }
    // Design-time state, set before the component is realised.
    void setInitialEnabled(bool on) { enabled_ = on; }

    bool visible_ = true;

  private:
    friend class Form;
    Kind kind_;
    std::string name_;
    Form* form_ = nullptr;
    Component* parent_ = nullptr;
    std::vector<Component*> children_;
    std::string caption_;
    std::string hint_;
    bool showHint_ = false;
    bool enabled_ = true;
    Bounds bounds_;
    FontStyle font_;
    PopupMenu* popupMenu_ = nullptr;
};

} // namespace vq
