/*
 * Draws one control, chosen by its class name, with sample contents into a PNG file. RenderControl
 * looks the name up in a table of builder functions, starts a QApplication, lets the builder fill
 * a host widget, and then shows, grabs and saves that host. Qt allows widgets only once the
 * application object exists, so the table holds functions and not ready widgets. The controls are
 * created as children of the host, which deletes them when it goes.
 */
#include "render.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

#include "KYR2CommoEdit.h"
#include "KYR2ListCtrl.h"
#include "KYR2MaskedEdit.h"
#include "KYR2ViewBasicDlg.h"
#include "SmallControls.h"

namespace kyr2controls {

namespace {

// Shared by the list itself and the two popup builders, which rely on its cell types:
// CVrz2PopupEdit opens cell (1, 1), an edit, and CVrz2PopupComboBox opens (2, 1), the one combo
// box cell.
CKYR2ListCtrl* MakeList(QWidget* host) {
  auto* list = new CKYR2ListCtrl(host);
  list->setGeometry(0, 0, 360, 150);
  list->Init({{0, "Parameter", 110, 0}, {0, "Value", 90, 1}, {0, "Unit", 70, 2}, {0, "Use", 70, 0}}, 0, 6, 0, 0);
  const char* names[] = {"Gain", "Filter", "Mode", "Limit", "Ratio", "Delay"};
  // The bound must match the number of names. The values run from 0.0 to 62.5 in steps of 12.5.
  for (int row = 0; row < 6; ++row) {
    list->SetItemText(row, 0, names[row]);
    list->SetItemText(row, 1, QString::number(row * 12.5, 'f', 1));
    list->SetItemText(row, 2, "rad/s");
    list->SetItemText(row, 3, "axis");
    list->SetEditType(row, 1, row == 2 ? POPUP_COMBOBOX : POPUP_EDIT);
  }
  list->SetColCheckBox(3, 1);
  list->SetChecked(1, 3, 2);
  return list;
}

using Builder = std::function<QWidget*(QWidget* host)>;

// The table is made once, on the first call, and lives until the program ends, so iterators into
// it stay valid. Its keys are the class names the render command accepts.
const std::map<std::string, Builder>& Builders() {
  static const std::map<std::string, Builder> builders = {
      {"CKYR2ListCtrl", [](QWidget* host) { MakeList(host)->SetCurSel(0, 2); return host; }},
      {"CVrz2PopupEdit", [](QWidget* host) {
         CKYR2ListCtrl* list = MakeList(host);
         list->SetCurSel(1, 1);
         list->ShowCtrls(1, 1);
         return host;
       }},
      {"CVrz2PopupComboBox", [](QWidget* host) {
         CKYR2ListCtrl* list = MakeList(host);
         // Static because the list is handed its address and is drawn only after this lambda has
         // returned.
         static const ComboBoxContentList items{{"Off", 0}, {"On", 1}};
         list->SetComboBoxContent(&items);
         list->SetCurSel(2, 1);
         list->ShowCtrls(2, 1);
         // A combo box's drop-down is a window of its own and would not be part of the host's
         // grab, so it is closed and the box in the cell remains.
         list->PopupCombo()->hidePopup();
         return host;
       }},
      {"CKYR2CommoEdit", [](QWidget* host) {
         auto* edit = new CKYR2CommoEdit(host);
         edit->setGeometry(4, 4, 140, 24);
         edit->setText("250");
         return host;
       }},
      {"CKYR2MaskedEdit", [](QWidget* host) {
         auto* edit = new CKYR2MaskedEdit("##:##", host);
         edit->SetPromptSymbol(u'_');
         edit->SetInputData("12");
         edit->setGeometry(4, 4, 140, 24);
         return host;
       }},
      {"CKYR2ViewBasicDlg", [](QWidget* host) {
         auto* page = new CKYR2ViewBasicDlg(host);
         page->setGeometry(0, 0, 240, 200);
         // The lists run in parallel: index i in them describes control i, so an addition must go
         // into all four, and nCtrlCount must follow.
         _stCtrlInfo info;
         for (int i = 0; i < 8; ++i) {
           // The third control differs: its text is a comma-separated list of choices, and "High"
           // in strSelections below is one of them.
           info.strTexts << (i == 2 ? QString("Low,Middle,High") : QString("Axis %1").arg(i + 1));
           info.nKinds << (i == 2 ? 4 : 1);
           info.nStates << 0;
           // Rows are 40 pixels apart: the fifth spans 168 to 192 and fits the 200-pixel page,
           // while the sixth starts at 208, below it. This agrees with the paper count of 5.
           info.rcRects << QRect(10, 8 + 40 * i, 160, 24);
         }
         info.nCtrlCount = 8;
         info.strSelections << "High";
         page->SetPaperCount(5);
         page->SetCtrlInfo(info);
         page->Create();
         page->InitLayout();
         return host;
       }},
      {"CColorEdit", [](QWidget* host) {
         auto* edit = new CColorEdit(host);
         edit->setGeometry(4, 4, 140, 24);
         edit->setText("1500.0");
         edit->SetBkColor(0xC0FFFF);
         return host;
       }},
      {"CColorStatic", [](QWidget* host) {
         auto* label = new CColorStatic(host);
         label->setGeometry(4, 4, 140, 24);
         label->setText("Velocity gain");
         label->SetBkColor(0xFFE0C0);
         return host;
       }},
      {"CKYR2CComboBox", [](QWidget* host) {
         auto* combo = new CKYR2CComboBox(host);
         combo->setGeometry(4, 4, 140, 24);
         combo->addItems({"Time curve", "Circle"});
         return host;
       }},
      {"CKYR2ColorButton", [](QWidget* host) {
         (new CKYR2ColorButton(host))->setGeometry(4, 4, 40, 24);
         return host;
       }},
      {"CKYR2CSplitButton", [](QWidget* host) {
         (new CKYR2CSplitButton("Curves", host))->setGeometry(4, 4, 90, 26);
         return host;
       }},
      {"CKYR2ToolButton", [](QWidget* host) {
         auto* button = new CKYR2ToolButton(host);
         button->setGeometry(4, 4, 60, 26);
         button->SetImage(462, 13005);
         return host;
       }},
      {"CKYR2RichEditCtrl", [](QWidget* host) {
         auto* rich = new CKYR2RichEditCtrl(host);
         rich->setGeometry(4, 4, 300, 80);
         const QString text = "Velocity loop gain 150 adjusted";
         rich->SetWindowTextW(&text);
         const QString word = "adjusted";
         rich->SetStrChangeColor(&word, 0x0000FF);
         return host;
       }},
  };
  return builders;
}

}  // namespace

// An unknown class and a failed save both return false with error set. The name is checked first,
// so a wrong one fails without starting Qt.
bool RenderControl(const std::string& className, const std::string& file, int argc, char** argv,
                   std::string& error) {
  const auto builder = Builders().find(className);
  if (builder == Builders().end()) {
    error = "unknown class \"" + className + "\"";
    return false;
  }
  // QApplication chooses its platform plugin when it is constructed, so the variable must be set
  // before that. A value the user has set is kept.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // Declared after the application, so it is destroyed before it, together with its child
  // controls.
  QWidget host;
  // The sizes match the geometry that the page and the list get in their builders; a smaller host
  // would cut them off.
  host.resize(className == "CKYR2ViewBasicDlg" ? QSize(240, 200) : QSize(360, 150));
  builder->second(&host);
  host.show();
  // No event loop runs here, so the events queued by show() are handled in this one call before
  // the picture is taken.
  QApplication::processEvents();
  // The format is named, so the file is a PNG whatever its extension.
  if (!host.grab().toImage().save(QString::fromStdString(file), "PNG")) {
    error = file + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace kyr2controls
