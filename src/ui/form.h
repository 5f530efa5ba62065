#pragma once
// A top-level window and the owner of its components. Components are created
// in code, in the order of the window's design, and can be found by name.

#include "ui/component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vq {

// Receives every property change of a form's components (the backend).
class FormObserver {
  public:
    virtual ~FormObserver() = default;
    virtual void componentChanged(Component& component, Change change, int index) = 0;
    // The form is being destroyed; its components are still alive.
    virtual void formDestroyed(Form& form) { (void)form; }
};

enum class BorderStyle { Single, Sizeable, Dialog };

enum class FormPosition { Designed, ScreenCenter, MainFormCenter };

class Form : public Component {
  public:
    Form(std::string name, std::string caption, int clientWidth, int clientHeight);
    ~Form() override;

    // Creates a component owned by this form, child of `parent` (the form
    // itself by default; a parent of another form throws std::logic_error).
    // Returns a reference that lives as long as the form.
    template <class T>
    T& add(std::string name, std::string caption = {}, Bounds bounds = {},
           Component* parent = nullptr) {
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        attach(std::move(owned), std::move(name), std::move(caption), bounds, parent);
        return ref;
    }
    template <class T>
    T& add(std::string name, std::string caption, Bounds bounds, Component& parent) {
        return add<T>(std::move(name), std::move(caption), bounds, &parent);
    }

    // Every component but the form, in declaration order.
    const std::vector<Component*>& components() const { return order_; }
    // First component with this exact name, or nullptr.
    Component* find(std::string_view name) const;
    template <class T> T* findAs(std::string_view name) const {
        return dynamic_cast<T*>(find(name));
    }

    int clientWidth() const { return clientWidth_; }
    int clientHeight() const { return clientHeight_; }
    void setClientSize(int width, int height);
    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle style) { borderStyle_ = style; }
    FormPosition position() const { return position_; }
    void setPosition(FormPosition position) { position_ = position; }
    bool minimizeBox() const { return minimizeBox_; }
    void setMinimizeBox(bool on) { minimizeBox_ = on; }
    bool maximizeBox() const { return maximizeBox_; }
    void setMaximizeBox(bool on) { maximizeBox_ = on; }
    // Stays above every window that is not top-most itself.
    bool stayOnTop() const { return stayOnTop_; }
    void setStayOnTop(bool on) { stayOnTop_ = on; }

    // Shows the form (OnShow first, then it becomes visible); nothing happens
    // when it is visible already.
    void show();
    void hide();
    // OnCloseQuery may refuse; otherwise OnClose runs, the form hides and the
    // backend learns it was closed (closing the main form ends the run).
    // Closing a modal form without a result gives Cancel.
    void close();
    void setVisible(bool visible) override;
    // The form's windows count as closed once close() went through, until
    // the next show().
    bool closed() const { return closed_; }

    // The focused component (nullptr: none). Moving the focus fires OnExit
    // on the components left and OnEnter on the ones entered, outermost first.
    Component* focusedComponent() const { return focused_; }

    // Shown through Ui::showModal and not ended yet.
    bool modal() const { return modal_; }
    ModalResult modalResult() const { return modalResult_; }
    // A result other than None ends the modal run once the current event is
    // done (OnCloseQuery may refuse; the result then goes back to None).
    void setModalResult(ModalResult result) { modalResult_ = result; }
    // Backends only: around the modal run. modalDone() closes the form when
    // it has a result and says whether the run is over.
    void beginModal();
    bool modalDone();
    void endModal() { modal_ = false; }
    void focusChanged(Component* component);

    // Backends only: the observer that realises the form.
    FormObserver* observer() const { return observer_; }
    void setObserver(FormObserver* observer) { observer_ = observer; }
    // Called by backends when the window's size changes.
    void resized();
    // Called by backends with a message of the program's own range (WM_USER
    // and above) sent to the form's window; true when OnMessage took it.
    bool userMessage(std::uint32_t message);

    std::function<void()> OnShow;
    std::function<void()> OnClose;
    std::function<bool()> OnCloseQuery;
    std::function<void()> OnResize;
    // A message of the program's own range sent to the window from outside;
    // returns whether it was handled (otherwise the normal handling runs).
    std::function<bool(std::uint32_t message)> OnMessage;

  private:
    friend class Component;
    void attach(std::unique_ptr<Component> component, std::string name, std::string caption,
                Bounds bounds, Component* parent);

    std::vector<std::unique_ptr<Component>> owned_;
    std::vector<Component*> order_;
    int clientWidth_;
    int clientHeight_;
    BorderStyle borderStyle_ = BorderStyle::Single;
    FormPosition position_ = FormPosition::ScreenCenter;
    bool minimizeBox_ = true;
    bool maximizeBox_ = false;
    bool stayOnTop_ = false;
    bool closed_ = false;
    bool modal_ = false;
    ModalResult modalResult_ = ModalResult::None;
    Component* focused_ = nullptr;
    FormObserver* observer_ = nullptr;
};

} // namespace vq
