#pragma once
// The button row the scale dialogs end with: Apply (when asked for), OK and
// Cancel at the right.

#include <QHBoxLayout>
#include <QPushButton>

namespace graphdlg {

struct DialogButtons {
  QPushButton* apply = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  QHBoxLayout* row = nullptr;
};

DialogButtons MakeDialogButtons(QWidget* parent, bool withApply = true);

}  // namespace graphdlg
