// Panels, group boxes and images: windows of our container class that paint
// their own frame and caption.
#include "ui/controls.h"
#include "ui/win32/adapters.h"
#include "ui/win32/class_names.h"

namespace vq::win32 {

namespace {

// Paints through `draw(dc, client rectangle)` with the component's font and
// text colour set up.
template <class Draw>
void paintWith(const Component& component, HWND hwnd, NativeHost& host, Draw draw) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    // The old font goes back into the DC before EndPaint, so the DC is returned as it was found.
    HGDIOBJ oldFont = SelectObject(dc, host.fontFor(component.font()));
    // TRANSPARENT text leaves the face-coloured class background showing behind the letters.
    SetBkMode(dc, TRANSPARENT);
    // A disabled component's text is drawn in the system grey text colour.
    SetTextColor(dc, GetSysColor(component.enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // The client rectangle is passed by reference, so draw may change it in place.
    draw(dc, r);
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// A container window that draws its own caption. A caption change only invalidates with erase, and
// the next WM_PAINT draws the new text.
class PaintedContainer : public ControlAdapter {
  public:
    bool isContainer() const override { return true; }

    CreationParams creationParams(const Component&) const override {
        CreationParams s;
        s.className = kContainerClass;
        s.style = WS_CLIPCHILDREN;
        s.exStyle = WS_EX_CONTROLPARENT;
        s.subclass = false;
        return s;
    }

    // The caption is painted, not a window text.
    void applyCaption(Component&, NativeControl& native, NativeHost&) const override {
        InvalidateRect(native.hwnd, nullptr, TRUE);
    }
};

class PanelAdapter : public PaintedContainer {
  public:
    // A Style change only repaints, because paint reads the bevel flag afresh each time. All other
    // changes go to the base adapter.
    void apply(Component& c, Change change, int index, NativeHost& host) const override {
        if (change == Change::Style) {
            if (HWND hwnd = host.handleOf(c)) InvalidateRect(hwnd, nullptr, TRUE);
            return;
        }
        PaintedContainer::apply(c, change, index, host);
    }

    bool paint(const Component& c, HWND hwnd, NativeHost& host) const override {
        paintWith(c, hwnd, host, [&](HDC dc, RECT& r) {
            // Without BF_ADJUST, DrawEdge leaves r unchanged, so the caption is centred in the
            // full client area, bevel or not.
            if (static_cast<const Panel&>(c).bevel()) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
            const std::string& caption = c.caption();
            if (!caption.empty()) {
                DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &r,
                          DT_SINGLELINE | DT_CENTER | DT_VCENTER);
            }
        });
        return true;
    }
};

class GroupBoxAdapter : public PaintedContainer {
  public:
    bool paint(const Component& c, HWND hwnd, NativeHost& host) const override {
        paintWith(c, hwnd, host, [&](HDC dc, RECT& r) {
            // The frame starts half a text line down; the caption sits on it.
            TEXTMETRICA tm{};
            GetTextMetricsA(dc, &tm);
            RECT frame = r;
            // Example: with tmHeight 16 the frame's top edge sits at y = 8, through the middle of
            // the caption line.
            frame.top += tm.tmHeight / 2;
            DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
            const std::string& caption = c.caption();
            if (caption.empty()) return;
            // The caption box starts 8 pixels in from the left edge and is one text line tall.
            RECT text{8, 0, r.right - 8, tm.tmHeight};
            // DT_CALCRECT only measures: it resizes text to the caption's extent and draws
            // nothing.
            DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                      DT_SINGLELINE | DT_CALCRECT);
            // Filling 2 pixels past each side of the caption with the face colour wipes out the
            // frame line behind the text.
            RECT back{text.left - 2, text.top, text.right + 2, text.bottom};
            FillRect(dc, &back, GetSysColorBrush(COLOR_BTNFACE));
            DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_SINGLELINE);
        });
        return true;
    }
};

// A frame over the face colour; it holds no children.
class ImageAdapter : public PaintedContainer {
  public:
    // Not being a container, an image is never chosen by containerOf as the parent window for
    // other controls.
    bool isContainer() const override { return false; }

    CreationParams creationParams(const Component& c) const override {
        CreationParams s = PaintedContainer::creationParams(c);
        // Clearing both styles drops WS_CLIPCHILDREN and WS_EX_CONTROLPARENT, since the window
        // holds no children.
        s.style = 0;
        s.exStyle = 0;
        return s;
    }

    void applyCaption(Component&, NativeControl&, NativeHost&) const override {}

    void apply(Component& c, Change change, int index, NativeHost& host) const override {
        // An Icons change only repaints; paint reads the current icon.
        if (change == Change::Icons) {
            if (HWND hwnd = host.handleOf(c)) InvalidateRect(hwnd, nullptr, TRUE);
            return;
        }
        PaintedContainer::apply(c, change, index, host);
    }

    bool paint(const Component& c, HWND hwnd, NativeHost& host) const override {
        // The icon is read before painting and captured by value in the drawing lambda.
        const IconHandle icon = static_cast<const Image&>(c).icon();
        paintWith(c, hwnd, host, [icon](HDC dc, RECT& r) {
            // An icon of 0 draws an etched frame instead of an image.
            if (icon == 0) {
                DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
                return;
            }
            FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
            // The icon is drawn at 16 by 16 in the top-left corner, over a fill of the face
            // colour.
            DrawIconEx(dc, 0, 0, reinterpret_cast<HICON>(icon), 16, 16, 0, nullptr, DI_NORMAL);
        });
        return true;
    }
};

} // namespace

const ControlAdapter& panelAdapter() {
    static const PanelAdapter adapter;
    return adapter;
}

const ControlAdapter& groupBoxAdapter() {
    static const GroupBoxAdapter adapter;
    return adapter;
}

const ControlAdapter& imageAdapter() {
    static const ImageAdapter adapter;
    return adapter;
}

} // namespace vq::win32
