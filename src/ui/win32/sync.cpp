// Keeping native windows in step with the model: forms here, controls
// through the adapter of their kind; tooltips and fonts for all of them.
#include "ui/win32/win32_ui.h"

namespace vq {

// Every native update runs with syncing_ raised. Forms go to applyForm. An Added control with a
// window is created only when its form already has one; every other change goes to the kind's
// adapter. Kinds without an adapter are ignored.
void Win32Ui::componentChanged(Component& component, Change change, int index) {
    ++syncing_;
    if (component.kind() == Kind::Form) {
        applyForm(static_cast<Form&>(component), change);
    } else if (const win32::ControlAdapter* adapter = win32::adapterFor(component.kind())) {
        if (change == Change::Added && adapter->hasWindow()) {
            if (realised(component.form())) realize(component);
        } else {
            adapter->apply(component, change, index, *this);
        }
    }
    --syncing_;
}

void Win32Ui::applyForm(Form& form, Change change) {
    switch (change) {
    case Change::Visible:
        if (form.visible()) {
            // The first show creates the form's windows, so hidden forms cost no native resources.
            realizeForm(form);
            // Centred forms are centred again each time they are shown.
            if (form.position() != FormPosition::Designed) placeForm(form);
            if (&form == mainForm_) mainFormShown(true);
            if (HWND hwnd = handleOf(form)) {
                ShowWindow(hwnd, SW_SHOW);
                UpdateWindow(hwnd);
            }
        } else if (HWND hwnd = handleOf(form)) {
            ShowWindow(hwnd, SW_HIDE);
            if (&form == mainForm_) mainFormShown(false);
        }
        break;
    case Change::Caption:
        if (HWND hwnd = handleOf(form)) SetWindowTextA(hwnd, form.caption().c_str());
        break;
    case Change::Enabled:
        if (HWND hwnd = handleOf(form)) EnableWindow(hwnd, form.enabled());
        break;
    case Change::ClientSize:
    case Change::Bounds:
        placeForm(form);
        break;
    case Change::Closed:
        // Closing the main form ends the message loop; closing any other form does nothing here.
        if (&form == mainForm_) terminate();
        break;
    default:
        break;
    }
}

// Each form's tooltip window is created lazily, the first time a hint is wanted. The control's
// tool is always deleted before it is re-added, so a changed hint replaces the old one and a
// cleared hint removes it.
void Win32Ui::applyHint(Component& component) {
    Native* native = nativeOf(component);
    Native* form = nativeOf(component.form());
    if (native == nullptr || form == nullptr) return;
    const bool wanted = component.showHint() && !component.hint().empty();
    if (form->tooltips == nullptr) {
        if (!wanted) return;
        form->tooltips =
            CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                            WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, form->hwnd, nullptr, instance_, nullptr);
        if (form->tooltips == nullptr) return;
    }
    TTTOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    // TTF_IDISHWND makes uId the control's window, and TTF_SUBCLASS lets the tooltip watch that
    // window's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = form->hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(native->hwnd);
    SendMessageA(form->tooltips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    if (!wanted) return;
    tool.lpszText = const_cast<char*>(component.hint().c_str());
    SendMessageA(form->tooltips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

// The default style returns the stock GUI font, which is neither cached nor created. Any other
// (bold, pointSize) pair is built once from the stock font's LOGFONT and cached in fonts_.
HFONT Win32Ui::fontFor(const FontStyle& style) {
    if (!style.bold && style.pointSize == 0) {
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    const auto key = std::make_pair(style.bold, style.pointSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    LOGFONTA lf{};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    if (style.bold) lf.lfWeight = FW_BOLD;
    if (style.pointSize > 0) {
        HDC dc = GetDC(nullptr);
        // Points become a negative character height in pixels. Example: 9 points at 96 dpi gives
        // MulDiv(9, 96, 72) = 12, so lfHeight is -12.
        lf.lfHeight = -MulDiv(style.pointSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
        ReleaseDC(nullptr, dc);
    }
    HFONT font = CreateFontIndirectA(&lf);
    fonts_[key] = font;
    return font;
}

} // namespace vq
