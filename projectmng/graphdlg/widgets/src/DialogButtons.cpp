/*
 * Builds a right-aligned row with an optional Apply, then OK and Cancel; ids, signals and adding
 * the row to a layout are left to the caller.
 */
#include "DialogButtons.h"

namespace graphdlg {

DialogButtons MakeDialogButtons(QWidget* parent, bool withApply) {
  DialogButtons b;
  b.row = new QHBoxLayout;
  b.row->addStretch(1);
  if (withApply) b.row->addWidget(b.apply = new QPushButton(QStringLiteral("Apply"), parent));
  b.row->addWidget(b.ok = new QPushButton(QStringLiteral("OK"), parent));
  b.row->addWidget(b.cancel = new QPushButton(QStringLiteral("Cancel"), parent));
  return b;
}

}  // namespace graphdlg
