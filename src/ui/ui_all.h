#pragma once
// Everything a window needs: the component kinds and the backend interface.
//
//   class TForm2 : public Form {
//   public:
//       explicit TForm2(Ui& ui) : Form("Form2", "Select your action", 300, 160) {
//           auto& group = add<GroupBox>("GroupBox1", "Actions", {8, 8, 284, 90});
//           auto& scan = add<XpButton>("xpButton1", "Scan", {12, 24, 130, 25}, group);
//           scan.OnClick = [this, &ui] {
//               ui.messageBox("Done.", "Information", MsgButtons::Ok, MsgIcon::Information);
//               close();
//           };
//       }
//   };
//   ...
//   ui.addForm(form2); // the backend follows it from now on
//   form2.show();      // realised on first show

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
