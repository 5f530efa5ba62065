#pragma once
// Everything a window needs: the component kinds and the backend interface.

#include "ui/check_list_box.h"
#include "ui/component.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/list_view.h"
#include "ui/menus.h"
#include "ui/pages.h"
#include "ui/status_bar.h"
#include "ui/ui.h"
#include "ui/ui_types.h"
