// Notebooks, page controls (a notebook with a tab strip) and their pages.
// Pages are containers stacked in the book's client area; only the active
// one shows.
#include "ui/pages.h"
#include "ui/win32/adapters.h"
#include "ui/win32/class_names.h"

namespace vq::win32 {

namespace {

// A page counts as shown only when it is visible itself and, if its parent is a PageBook, its
// index equals the book's active page. A page whose parent is not a PageBook is shown by its own
// visibility alone.
bool pageShown(const Component& page) {
    if (!page.visible()) return false;
    const auto* book = dynamic_cast<const PageBook*>(page.parent());
    return book == nullptr || book->activePage() == static_cast<const Page&>(page).pageIndex();
}

// Rebuilds the tab strip from scratch: it deletes every tab, inserts one per page in page order
// (so tab i is page i), then selects the active page. It does nothing for a book that has no
// window yet or has no strip, as with a plain notebook.
void fillTabs(PageBook& book, NativeHost& host) {
    NativeControl* native = host.nativeOf(book);
    if (native == nullptr || native->decoration == nullptr) return;
    HWND tabs = native->decoration;
    SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < book.pageCount(); ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(book.page(i)->caption().c_str());
        SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageA(tabs, TCM_SETCURSEL, static_cast<WPARAM>(book.activePage()), 0);
}

// Gives every page of the book the same rectangle: the book's client area, cut down to the strip's
// display area when there is a strip. Each page is then shown or hidden by pageShown.
void layoutPages(PageBook& book, NativeHost& host) {
    NativeControl* native = host.nativeOf(book);
    if (native == nullptr) return;
    RECT area{0, 0, book.bounds().width, book.bounds().height};
    if (native->decoration != nullptr) {
        // With FALSE, TCM_ADJUSTRECT turns the strip's whole rectangle into the area below the
        // tabs. This is only right because applyBounds stretches the strip over the full client
        // area at 0,0.
        SendMessageA(native->decoration, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    }
    for (std::size_t i = 0; i < book.pageCount(); ++i) {
        Page* page = book.page(i);
        HWND hwnd = host.handleOf(*page);
        // Pages without a window yet are skipped. PageAdapter::applyAll lays them out again once
        // each one is created.
        if (hwnd == nullptr) continue;
        // HWND_TOP lifts the pages above the tab strip, which PageControlAdapter sends to the
        // bottom of the sibling order.
        SetWindowPos(hwnd, HWND_TOP, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, SWP_NOACTIVATE);
        ShowWindow(hwnd, pageShown(*page) ? SW_SHOWNA : SW_HIDE);
    }
}

// The plain container window. WS_CLIPCHILDREN keeps it from painting over its children, and
// WS_EX_CONTROLPARENT lets dialog navigation step into them. It is not subclassed and it ignores
// captions.
class Container : public ControlAdapter {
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

    void applyCaption(Component&, NativeControl&, NativeHost&) const override {}
};

class NotebookAdapter : public Container {
  public:
    // Only ActivePage is handled here: the active page's window is shown, the others are hidden,
    // and the strip's selection follows. Every other change goes to the base adapter. Nothing
    // happens before the book has a window.
    void apply(Component& c, Change change, int index, NativeHost& host) const override {
        if (change != Change::ActivePage) {
            Container::apply(c, change, index, host);
            return;
        }
        NativeControl* native = host.nativeOf(c);
        if (native == nullptr) return;
        auto& book = static_cast<PageBook&>(c);
        for (std::size_t i = 0; i < book.pageCount(); ++i) {
            if (HWND page = host.handleOf(*book.page(i)))
                ShowWindow(page, pageShown(*book.page(i)) ? SW_SHOWNA : SW_HIDE);
        }
        if (native->decoration != nullptr) {
            SendMessageA(native->decoration, TCM_SETCURSEL, static_cast<WPARAM>(book.activePage()),
                         0);
        }
    }

    // After the base moves the book, the strip is stretched over the whole client area, in
    // coordinates relative to the book. The pages are then laid out again, so they follow the new
    // display area.
    void applyBounds(Component& c, NativeControl& native, NativeHost& host) const override {
        Container::applyBounds(c, native, host);
        const Bounds& b = c.bounds();
        if (native.decoration != nullptr)
            MoveWindow(native.decoration, 0, 0, b.width, b.height, TRUE);
        layoutPages(static_cast<PageBook&>(c), host);
    }
};

// The tab strip is a child of the book's container, below the pages.
class PageControlAdapter : public NotebookAdapter {
  public:
    // Creates the tab strip as a child of the book, sized to the book, and binds its handle to the
    // book component. If creation fails, decoration stays null and the book behaves like a
    // notebook without tabs.
    void realized(Component& c, NativeControl& native, NativeHost& host) const override {
        const Bounds& b = c.bounds();
        native.decoration =
            CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                            b.width, b.height, native.hwnd, nullptr, host.instance(), nullptr);
        if (native.decoration == nullptr) return;
        host.bindPart(native.decoration, c);
        // Sending the strip to the bottom keeps it under the pages; WS_CLIPSIBLINGS stops it from
        // painting over them.
        SetWindowPos(native.decoration, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    void applyFont(Component& c, NativeControl& native, NativeHost& host) const override {
        NotebookAdapter::applyFont(c, native, host);
        if (native.decoration != nullptr) {
            SendMessageA(native.decoration, WM_SETFONT,
                         reinterpret_cast<WPARAM>(host.fontFor(c.font())), TRUE);
        }
        // A new font changes the height of the tabs and so the display area, so the pages are laid
        // out again after WM_SETFONT.
        layoutPages(static_cast<PageBook&>(c), host);
    }

    // Handles only TCN_SELCHANGE and returns 0 for every notification. The strip's new selection
    // is passed to the model as a user choice, inside host.guard.
    LRESULT notify(Component& c, const NMHDR& header, NativeHost& host) const override {
        if (header.code != static_cast<UINT>(TCN_SELCHANGE)) return 0;
        auto& book = static_cast<PageBook&>(c);
        const int sel = static_cast<int>(SendMessageA(header.hwndFrom, TCM_GETCURSEL, 0, 0));
        host.guard([&] { book.userSelectPage(sel); });
        // The model may refuse the switch; the strip shows what it decided.
        if (book.activePage() != sel) {
            SendMessageA(header.hwndFrom, TCM_SETCURSEL, static_cast<WPARAM>(book.activePage()), 0);
        }
        return 0;
    }
};

class PageAdapter : public Container {
  public:
    // Inactive pages are created without WS_VISIBLE, because realize asks shown() before creating
    // the window.
    bool shown(const Component& c) const override { return pageShown(c); }

    // Runs once a page's window exists. The tabs are refilled, so a new page gets its tab, and
    // every page of the book is laid out again. A page whose parent is not a PageBook gets
    // neither.
    void applyAll(Component& c, NativeControl&, NativeHost& host) const override {
        if (auto* book = dynamic_cast<PageBook*>(c.parent())) {
            fillTabs(*book, host);
            layoutPages(*book, host);
        }
    }

    // The caption is the page's tab.
    void applyCaption(Component& c, NativeControl&, NativeHost& host) const override {
        if (auto* book = dynamic_cast<PageBook*>(c.parent())) fillTabs(*book, host);
    }

    // A page's own bounds are ignored: any change lays out the whole book again, and the book's
    // rectangle wins.
    void applyBounds(Component& c, NativeControl&, NativeHost& host) const override {
        if (auto* book = dynamic_cast<PageBook*>(c.parent())) layoutPages(*book, host);
    }
};

} // namespace

// A function-local static gives one shared adapter with no state, built on first use.
const ControlAdapter& notebookAdapter() {
    static const NotebookAdapter adapter;
    return adapter;
}

const ControlAdapter& pageControlAdapter() {
    static const PageControlAdapter adapter;
    return adapter;
}

const ControlAdapter& pageAdapter() {
    static const PageAdapter adapter;
    return adapter;
}

} // namespace vq::win32
