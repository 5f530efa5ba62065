// Status bars: panels by width, the last one reaching the end; without
// panels one simple text.
#include "ui/status_bar.h"
#include "ui/win32/adapters.h"

#include <vector>

namespace vq::win32 {

namespace {

void applyPanels(const StatusBar& bar, HWND hwnd) {
    const auto& panels = bar.panels();
    if (panels.empty()) {
        SendMessageA(hwnd, SB_SIMPLE, TRUE, 0);
        SendMessageA(hwnd, SB_SETTEXTA, 255 | SBT_NOBORDERS,
                     reinterpret_cast<LPARAM>(bar.simpleText().c_str()));
        return;
    }
    SendMessageA(hwnd, SB_SIMPLE, FALSE, 0);
    std::vector<int> edges;
    int right = 0;
    for (const StatusPanel& p : panels) {
        right += p.width;
        edges.push_back(right);
    }
    edges.back() = -1;
    SendMessageA(hwnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (std::size_t i = 0; i < panels.size(); ++i) {
        SendMessageA(hwnd, SB_SETTEXTA, i, reinterpret_cast<LPARAM>(panels[i].text.c_str()));
    }
}

class StatusBarAdapter : public ControlAdapter {
  public:
    CreationParams creationParams(const Component&) const override {
        CreationParams s;
        s.className = STATUSCLASSNAMEA;
        s.style = CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
        return s;
    }

    void applyAll(Component& c, NativeControl& native, NativeHost&) const override {
        applyPanels(static_cast<StatusBar&>(c), native.hwnd);
    }

    void applyCaption(Component&, NativeControl&, NativeHost&) const override {}

    void apply(Component& c, Change change, int index, NativeHost& host) const override {
        NativeControl* native = host.nativeOf(c);
        if (change == Change::Panels && native != nullptr) {
            applyAll(c, *native, host);
            return;
        }
        ControlAdapter::apply(c, change, index, host);
    }
};

} // namespace

const ControlAdapter& statusBarAdapter() {
    static const StatusBarAdapter adapter;
    return adapter;
}

} // namespace vq::win32
