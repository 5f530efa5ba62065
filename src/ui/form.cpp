/*
 * A form owns its components through unique pointers, links each one into its parent's children
 * and a declaration-ordered list, and reports every change to its observer. show, close and the
 * modal calls keep closed_, visible_ and the modal result consistent: close can be refused by
 * OnCloseQuery, and a backend runs beginModal, then modalDone until it is true, then endModal.
 * focusChanged turns one focus move into OnExit and OnEnter calls on the parent chains.
 */
#include "ui/form.h"

#include <algorithm>
#include <stdexcept>

namespace vq {

// The form is its own form_, starts hidden, and its bounds are the client size at the origin.
Form::Form(std::string name, std::string caption, int clientWidth, int clientHeight)
    : Component(Kind::Form), clientWidth_(clientWidth), clientHeight_(clientHeight) {
    name_ = std::move(name);
    caption_ = std::move(caption);
    form_ = this;
    visible_ = false;
    bounds_ = {0, 0, clientWidth, clientHeight};
}

Form::~Form() {
    // Runs while owned_ still holds the components, so the observer can still reach them.
    if (observer_ != nullptr) observer_->formDestroyed(*this);
}

void Form::attach(std::unique_ptr<Component> component, std::string name, std::string caption,
                  Bounds bounds, Component* parent) {
    // Throws before any field is touched, so the form and the parent stay unchanged.
    if (parent != nullptr && parent->form_ != this) {
        throw std::logic_error("component " + name + " given a parent of another form");
    }
    Component* c = component.get();
    c->name_ = std::move(name);
    c->caption_ = std::move(caption);
    c->bounds_ = bounds;
    c->form_ = this;
    // A null parent means the form itself; owned_ keeps the component alive, and order_ keeps the
    // order of the calls to add.
    c->parent_ = parent != nullptr ? parent : this;
    c->parent_->children_.push_back(c);
    owned_.push_back(std::move(component));
    order_.push_back(c);
    // Sent only once the component is fully linked, so the observer sees its name, bounds and
    // parent.
    c->notify(Change::Added);
}

Component* Form::find(std::string_view name) const {
    for (Component* c : order_) {
        // With duplicate names, the one added first wins.
        if (c->name() == name) return c;
    }
    return nullptr;
}

void Form::setClientSize(int width, int height) {
    if (width == clientWidth_ && height == clientHeight_) return;
    clientWidth_ = width;
    clientHeight_ = height;
    bounds_.width = width;
    bounds_.height = height;
    notify(Change::ClientSize);
}

void Form::show() {
    if (visible_) return;
    // Reopening clears closed_; OnShow runs while the form is still hidden.
    closed_ = false;
    if (OnShow) OnShow();
    visible_ = true;
    notify(Change::Visible);
}

void Form::hide() {
    if (!visible_) return;
    visible_ = false;
    notify(Change::Visible);
}

void Form::setVisible(bool visible) {
    if (visible) {
        show();
    } else {
        hide();
    }
}

void Form::close() {
    // A modal form closed without a result ends with Cancel; if OnCloseQuery refuses, the result
    // goes back to None so the modal run goes on.
    if (modal_ && modalResult_ == ModalResult::None) modalResult_ = ModalResult::Cancel;
    if (OnCloseQuery && !OnCloseQuery()) {
        if (modal_) modalResult_ = ModalResult::None;
        return;
    }
    if (OnClose) OnClose();
    // Set before hide, so the Visible notification already sees the form closed.
    closed_ = true;
    hide();
    notify(Change::Closed);
}

void Form::beginModal() {
    modal_ = true;
    modalResult_ = ModalResult::None;
}

bool Form::modalDone() {
    // A form that is not modal, already closed or hidden has nothing left to wait for.
    if (!modal_ || closed_ || !visible_) return true;
    if (modalResult_ == ModalResult::None) return false;
    close();
    // False when OnCloseQuery refused the close.
    return closed_;
}

bool Form::userMessage(std::uint32_t message) {
    return OnMessage && OnMessage(message);
}

void Form::resized() {
    if (OnResize) OnResize();
}

void Form::focusChanged(Component* component) {
    if (component == focused_) return;
    // A component of another form cannot take this form's focus.
    if (component != nullptr && component->form_ != this) return;
    Component* old = focused_;
    focused_ = component;
    // Chains from the component up to (not including) the form.
    auto chain = [this](Component* c) {
        std::vector<Component*> out;
        for (; c != nullptr && c != this; c = c->parent())
            out.push_back(c);
        return out;
    };
    const auto left = chain(old);
    const auto entered = chain(component);
    auto contains = [](const std::vector<Component*>& v, Component* c) {
        return std::find(v.begin(), v.end(), c) != v.end();
    };
    // Example: the focus moves from an edit to a button in the same panel: left = [edit, panel],
    // entered = [button, panel]; the edit gets OnExit and the button OnEnter, and the panel gets
    // neither. Entered is walked in reverse so the outermost component is entered first.
    for (Component* c : left) {
        if (!contains(entered, c) && c->OnExit) c->OnExit();
    }
    for (auto it = entered.rbegin(); it != entered.rend(); ++it) {
        if (!contains(left, *it) && (*it)->OnEnter) (*it)->OnEnter();
    }
}

} // namespace vq
