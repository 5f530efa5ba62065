/*
 * Forwards the update check's calls to the main window: Button4 and Button5 are always switched
 * together, Label2 and any status-bar panel take the text as given, and enabling the window and
 * starting an upgrade are passed to the navigator.
 */
#include "app/main_update_view.h"

#include "app/main_form.h"
#include "shared/navigator.h"

namespace vq {

MainUpdateView::MainUpdateView(TForm1& form, Navigator& navigator)
    : form_(form), navigator_(navigator) {}

void MainUpdateView::setMainWindowEnabled(bool enabled) {
    navigator_.setMainWindowEnabled(enabled);
}

void MainUpdateView::setUpdateButtonsEnabled(bool enabled) {
    form_.Button4.setEnabled(enabled);
    form_.Button5.setEnabled(enabled);
}

void MainUpdateView::setLabel2(const std::string& text) {
    form_.Label2.setCaption(text);
}

void MainUpdateView::setStatusPanel(int panel, const std::string& text) {
    form_.sb1.setPanelText(panel, text);
}

void MainUpdateView::startUpgrade(const std::string& topLabel) {
    navigator_.startUpgrade(topLabel);
}

} // namespace vq
