#pragma once
// Page books: a notebook (pages without tabs) and a page control (tabs).
// Pages are components of kind Page, children of their book, created with
// form.add<Page>(name, caption, {}, book); only the active page shows.

#include "ui/component.h"

#include <cstddef>

namespace vq {

class Page : public Component {
  public:
    Page() : Component(Kind::Page) {}
    // Position among the book's pages (-1 when the parent is not a book).
    int pageIndex() const;
};

class PageBook : public Component {
  public:
    std::size_t pageCount() const;
    Page* page(std::size_t index) const;
    int activePage() const { return active_; }
    // Switches pages; out-of-range indexes are ignored.
    void setActivePage(int index);
    // The user picked a tab: switches and runs OnChange.
    void userSelectPage(int index);
    std::function<void()> OnChange;

  protected:
    explicit PageBook(Kind kind) : Component(kind) {}

  private:
    int active_ = 0;
};

class Notebook : public PageBook {
  public:
    Notebook() : PageBook(Kind::Notebook) {}
};

class PageControl : public PageBook {
  public:
    PageControl() : PageBook(Kind::PageControl) {}
};

} // namespace vq
