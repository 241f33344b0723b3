#pragma once
// CToolbarCustomizeDlg: the toolbar customisation of the main frame
// (command 14074). One list per toolbar, under the toolbar's title, with a
// check box per button: checked buttons show, unchecked ones are hidden.
// OK takes the choice into State(); Cancel leaves it as it came.

#include "ToolbarState.h"
#include "lang/BaseDialog.h"

#include <QIcon>
#include <QString>

#include <vector>

class QListWidget;

class CToolbarCustomizeDlg : public CBaseDialog {
 public:
  struct Button {
    int command = 0;
    QString text;
    QIcon icon;
  };
  struct Bar {
    int id = 0;  // the toolbar's control ID, as in the state
    QString title;
    std::vector<Button> buttons;
  };

  CToolbarCustomizeDlg(std::vector<Bar> bars, const mainframe::CToolbarState& state, QWidget* parent = nullptr);

  void OnOK() override;
  const mainframe::CToolbarState& State() const { return m_state; }
  // The list of one toolbar (its items carry the command as Qt::UserRole); null for another ID.
  QListWidget* ButtonList(int toolbar) const;

 private:
  std::vector<Bar> m_bars;
  std::vector<QListWidget*> m_lists;  // one per bar, owned by the dialog
  mainframe::CToolbarState m_state;
};
