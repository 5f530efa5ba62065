#pragma once
// One adapter per control kind: it names the native window to create, applies
// the model's changes to it and turns the control's messages and
// notifications into the model's events. The backend owns the windows and
// lends each adapter the services below; forms are the backend's own windows.

#include "ui/component.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>

namespace vq {

class Form;
class PopupMenu;
class Timer;

namespace win32 {

// The native side of a realised component.
struct NativeControl {
    HWND hwnd = nullptr;
    HWND decoration = nullptr; // a page control's tab strip
    HIMAGELIST images = nullptr;
    HMENU menu = nullptr;    // a form's menu bar
    HWND tooltips = nullptr; // a form's tooltip window, made for the first hint
    bool swallowChar = false;
};

// The window an adapter asks for; WS_CHILD, WS_CLIPSIBLINGS and WS_VISIBLE
// are the backend's.
struct CreationParams {
    const char* className = "STATIC";
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    // Controls of the system's classes are subclassed for mouse and key
    // input; windows of our own classes get their messages directly.
    bool subclass = true;
};

// A message to a subclassed control, with the control's own procedure.
struct ControlMessage {
    HWND hwnd;
    UINT msg;
    WPARAM w;
    LPARAM l;
    WNDPROC original;
    LRESULT callOriginal() const { return CallWindowProcA(original, hwnd, msg, w, l); }
};

// What the backend lends to adapters.
class NativeHost {
  public:
    virtual HINSTANCE instance() const = 0;
    // nullptr while the component has no window.
    virtual NativeControl* nativeOf(const Component& component) = 0;
    virtual Component* componentOf(HWND hwnd) const = 0;
    // Notifications of `hwnd` (a part of the control) reach the component.
    virtual void bindPart(HWND hwnd, Component& component) = 0;
    virtual HFONT fontFor(const FontStyle& style) = 0;
    virtual void applyHint(Component& component) = 0;
    // Runs a model handler; an escaping exception shows the error box.
    virtual void guard(const std::function<void()>& handler) = 0;
    // Runs `event` once the current message is done.
    virtual void post(std::function<void()> event) = 0;
    // True while the backend writes the model into the controls: the
    // notifications this causes are not the user's.
    virtual bool syncing() const = 0;
    virtual void syncTimer(Timer& timer) = 0;
    virtual void menusChanged(Form& form) = 0;
    virtual void trackPopup(PopupMenu& menu) = 0;

    HWND handleOf(const Component& component) {
        NativeControl* native = nativeOf(component);
        return native != nullptr ? native->hwnd : nullptr;
    }

  protected:
    ~NativeHost() = default;
};

class ControlAdapter {
  public:
    virtual ~ControlAdapter() = default;

    // Menus and timers have no window of their own.
    virtual bool hasWindow() const { return true; }
    // Containers are the parent windows of their children.
    virtual bool isContainer() const { return false; }
    virtual CreationParams creationParams(const Component& component) const;
    // Whether the window shows (a page only while it is the active one).
    virtual bool shown(const Component& component) const { return component.visible(); }

    // Right after the window was created (parts, limits).
    virtual void realized(Component& component, NativeControl& native, NativeHost& host) const;
    // Everything of the kind's own, once after creation (style, items...).
    virtual void applyAll(Component& component, NativeControl& native, NativeHost& host) const;
    // One change of the model. The base handles what every control shares
    // (caption, hint, enabled, visible, bounds, font, focus, repaint).
    virtual void apply(Component& component, Change change, int index, NativeHost& host) const;
    virtual void applyCaption(Component& component, NativeControl& native, NativeHost& host) const;
    virtual void applyBounds(Component& component, NativeControl& native, NativeHost& host) const;
    virtual void applyFont(Component& component, NativeControl& native, NativeHost& host) const;

    // A message to the subclassed control. The base turns mouse, focus and
    // key input into the model's events and calls the control's procedure.
    virtual LRESULT message(Component& component, const ControlMessage& m, NativeHost& host) const;
    // WM_COMMAND from the control (not sent while the backend syncs).
    virtual void command(Component& component, HWND from, UINT code, NativeHost& host) const;
    // WM_NOTIFY from the control or one of its parts.
    virtual LRESULT notify(Component& component, const NMHDR& header, NativeHost& host) const;
    // Owner-drawn items; true when drawn.
    virtual bool drawItem(Component& component, const DRAWITEMSTRUCT& item, NativeHost& host) const;
    // WM_PAINT of windows of our own class; true when painted.
    virtual bool paint(const Component& component, HWND hwnd, NativeHost& host) const;

  protected:
    // The row or line under a mouse position (-1: none, or not a list).
    virtual int itemAt(HWND hwnd, LPARAM position) const;
};

// The adapter of a kind; nullptr for forms.
const ControlAdapter* adapterFor(Kind kind);

} // namespace win32
} // namespace vq
