// Status bars: panels by width, the last one reaching the end; without
// panels one simple text.
#include "ui/status_bar.h"
#include "ui/win32/adapters.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vq::win32 {

namespace {

// The bar draws a text a few pixels in from its panel's edge; a little more
// keeps it clear of the next panel.
constexpr int TextMargin = 12;

// The room a panel needs to show its text whole: the text in the bar's
// font, its margins, the panel's borders and the gap to the next panel.
int textRoom(HWND hwnd, const std::string& text) {
    if (text.empty()) return 0;
    HDC dc = GetDC(hwnd);
    if (dc == nullptr) return 0;
    auto font = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
    if (font == nullptr) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    const BOOL measured =
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    if (!measured) return 0;
    int borders[3] = {};
    SendMessageA(hwnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    return size.cx + 2 * borders[0] + borders[2] + TextMargin;
}

// The right edges of the panels. Each keeps its width and the last one
// reaches the end of the bar; when the last one's text needs more room than
// is left there, the panels before it give way, from the right, as far as
// their texts of the moment allow.
std::vector<int> panelEdges(HWND hwnd, const std::vector<StatusPanel>& panels) {
    std::vector<int> widths;
    for (const StatusPanel& p : panels)
        widths.push_back(p.width);
    RECT client{};
    GetClientRect(hwnd, &client);
    int used = 0;
    for (std::size_t i = 0; i + 1 < widths.size(); ++i)
        used += widths[i];
    int missing = textRoom(hwnd, panels.back().text) - (client.right - used);
    for (std::size_t i = widths.size() - 1; i-- > 0 && missing > 0;) {
        const int give = std::min(missing, std::max(0, widths[i] - textRoom(hwnd, panels[i].text)));
        widths[i] -= give;
        missing -= give;
    }
    std::vector<int> edges;
    int right = 0;
    for (int width : widths) {
        right += width;
        edges.push_back(right);
    }
    edges.back() = -1;
    return edges;
}

void applyPanels(const StatusBar& bar, HWND hwnd) {
    const auto& panels = bar.panels();
    if (panels.empty()) {
        SendMessageA(hwnd, SB_SIMPLE, TRUE, 0);
        SendMessageA(hwnd, SB_SETTEXTA, 255 | SBT_NOBORDERS,
                     reinterpret_cast<LPARAM>(bar.simpleText().c_str()));
        return;
    }
    SendMessageA(hwnd, SB_SIMPLE, FALSE, 0);
    const std::vector<int> edges = panelEdges(hwnd, panels);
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
            const auto& bar = static_cast<const StatusBar&>(c);
            const auto count = static_cast<int>(bar.panels().size());
            // A new text in a panel before the last keeps the layout, so the
            // panels stand still while a running scan writes its progress.
            if (index >= 0 && index + 1 < count) {
                const std::string& text = bar.panels()[static_cast<std::size_t>(index)].text;
                SendMessageA(native->hwnd, SB_SETTEXTA, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(text.c_str()));
                return;
            }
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
