/*
 * Finds pages by walking a book's children and counting only those of kind Page, so a page's index
 * is its rank among pages, not among all children. Switching pages notifies the backend; only the
 * user path runs OnChange.
 */
#include "ui/pages.h"

namespace vq {

int Page::pageIndex() const {
    if (dynamic_cast<const PageBook*>(parent()) == nullptr) return -1;
    int index = 0;
    for (const Component* c : parent()->children()) {
        if (c == this) return index;
        if (c->kind() == Kind::Page) ++index;
    }
    return -1;
}

std::size_t PageBook::pageCount() const {
    std::size_t n = 0;
    for (const Component* c : children()) {
        if (c->kind() == Kind::Page) ++n;
    }
    return n;
}

Page* PageBook::page(std::size_t index) const {
    std::size_t n = 0;
    for (Component* c : children()) {
        if (c->kind() != Kind::Page) continue;
        if (n == index) return static_cast<Page*>(c);
        ++n;
    }
    return nullptr;
}

void PageBook::setActivePage(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= pageCount() || index == active_) return;
    active_ = index;
    notify(Change::ActivePage, index);
}

void PageBook::userSelectPage(int index) {
    if (!acceptsInput() || index < 0 || static_cast<std::size_t>(index) >= pageCount()) return;
    // OnChange runs even when the index was already active, since setActivePage then returns
    // without a notice.
    setActivePage(index);
    if (OnChange) OnChange();
}

} // namespace vq
