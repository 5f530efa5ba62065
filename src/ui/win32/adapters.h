#pragma once
// The adapter of each control kind, one file per kind or family.

#include "ui/win32/control_adapter.h"

namespace vq::win32 {

const ControlAdapter& labelAdapter();
const ControlAdapter& buttonAdapter(); // push buttons, themed or not
const ControlAdapter& checkBoxAdapter();
const ControlAdapter& panelAdapter();
const ControlAdapter& groupBoxAdapter();
const ControlAdapter& imageAdapter();
const ControlAdapter& notebookAdapter();
const ControlAdapter& pageControlAdapter();
const ControlAdapter& pageAdapter();
const ControlAdapter& memoAdapter();
const ControlAdapter& editAdapter();
const ControlAdapter& listViewAdapter();
const ControlAdapter& listBoxAdapter();
const ControlAdapter& checkListBoxAdapter();
const ControlAdapter& statusBarAdapter();
const ControlAdapter& progressBarAdapter();
const ControlAdapter& timerAdapter();
const ControlAdapter& menuAdapter(); // menu bars, pop-up menus and their items

} // namespace vq::win32
