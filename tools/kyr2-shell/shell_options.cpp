// kyr2-shell's options command.

#include "shell_options.h"

#include "ConfigOptionPages.h"
#include "EngineLogLink.h"
#include "KYR2ConfigOptionDlg.h"
#include "KYR2ViewLogicControlMng.h"
#include "cli/escape.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <cstdio>

namespace kyrshell {

namespace {

// An empty member means the option was not given, and its control is then left as the dialog
// loaded it.
struct OptionChoices {
  std::optional<bool> startWizard;
  std::optional<std::pair<int, bool>> detail;
  std::optional<int> inputUnit;
  std::optional<int> displayUnit;
  std::optional<bool> engineLog;
  std::optional<QString> logFolder;
};

std::optional<bool> Flag(const std::string& text) {
  if (text == "0") return false;
  if (text == "1") return true;
  return std::nullopt;
}

std::optional<int> Unit(const std::string& text) {
  if (text == "mm") return 0;
  if (text == "inch") return 1;
  return std::nullopt;
}

std::optional<std::string> Parse(const ShellOptions::Value& value, OptionChoices& c) {
  if (const auto t = value("start-wizard")) {
    // The test is whether the optional holds a value, not what the value is: "0" stores false and
    // passes, while "2" gives nothing and is an error.
    if (!(c.startWizard = Flag(*t))) return "option '--start-wizard' needs 0 or 1";
  }
  if (const auto t = value("detail")) {
    // The size is checked before the characters are read. "1,0" gives kind 1 and off, which clears
    // the box kDetail1; "1,2" and "11,0" are refused.
    const std::optional<bool> kind = t->size() == 3 && (*t)[1] == ',' ? Flag(t->substr(0, 1)) : std::nullopt;
    const std::optional<bool> on = kind ? Flag(t->substr(2)) : std::nullopt;
    if (!on) return "option '--detail' needs K,ON with K and ON 0 or 1, as 1,1";
    c.detail = std::make_pair(*kind ? 1 : 0, *on);
  }
  if (const auto t = value("input-unit")) {
    if (!(c.inputUnit = Unit(*t))) return "option '--input-unit' needs mm or inch";
  }
  if (const auto t = value("display-unit")) {
    if (!(c.displayUnit = Unit(*t))) return "option '--display-unit' needs mm or inch";
  }
  if (const auto t = value("engine-log")) {
    if (!(c.engineLog = Flag(*t))) return "option '--engine-log' needs 0 or 1";
  }
  if (const auto t = value("log-folder")) c.logFolder = QString::fromStdString(*t);
  return std::nullopt;
}

// The cast is unchecked, so T must be the real class of the control with this id. A null page
// gives a null pointer, which SetPages does not test for.
template <typename T>
T* Control(CConfigOptionPage* page, unsigned int id) {
  return page ? static_cast<T*>(page->GetDlgItem(id)) : nullptr;
}

// Shows the page of list entry `row` and gives it back.
CConfigOptionPage* Show(CKYR2ConfigOptionDlg& dialog, int row, int code) {
  // The row and the code must name the same page: the row picks the entry in the list, the code
  // picks the page that is returned.
  static_cast<QListWidget*>(dialog.GetDlgItem(CKYR2ConfigOptionDlg::kPageList))->setCurrentRow(row);
  return dialog.Page(code);
}

// Only pages with a given option are visited, in list order, so the last one visited is the page
// seen in the picture.
void SetPages(CKYR2ConfigOptionDlg& dialog, const OptionChoices& c) {
  using Curve = CKYR2ConfigOptionShowCurveInfoDlg;
  using Log = CKYR2ConfigOptionSettingLogInfoDlg;
  if (c.startWizard) {
    CConfigOptionPage* page = Show(dialog, 0, mainapp::kOptionPageStart);
    Control<QCheckBox>(page, CZWConfigOptionStartPage::kShowWizard)->setChecked(*c.startWizard);
  }
  if (c.detail || c.inputUnit || c.displayUnit) {
    CConfigOptionPage* page = Show(dialog, 1, mainapp::kOptionPageCurveInfo);
    if (c.detail) Control<QCheckBox>(page, c.detail->first ? Curve::kDetail1 : Curve::kDetail0)->setChecked(c.detail->second);
    if (c.inputUnit) Control<QComboBox>(page, Curve::kInputUnit)->setCurrentIndex(*c.inputUnit);
    if (c.displayUnit) Control<QComboBox>(page, Curve::kDisplayUnit)->setCurrentIndex(*c.displayUnit);
  }
  if (c.engineLog || c.logFolder) {
    CConfigOptionPage* page = Show(dialog, 2, mainapp::kOptionPageLog);
    auto* box = Control<QCheckBox>(page, Log::kEngineLog);
    if (c.engineLog) {
      // A disabled box is not changed, whatever was asked for; this is printed and the command
      // goes on with the log folder.
      if (!box->isEnabled()) std::printf("engine log running: the box stays set\n");
      else box->setChecked(*c.engineLog);
    }
    if (c.logFolder) Control<QLineEdit>(page, Log::kFolder)->setText(*c.logFolder);
  }
}

}  // namespace

int ShellOptions::Run(CKYR2ViewLogicControlMng& controller, const Value& value, const Has& has) {
  OptionChoices choices;
  if (const auto error = Parse(value, choices)) {
    std::fprintf(stderr, "kyr2-shell: %s\n", error->c_str());
    return 2;
  }
  // The log link, the counter and the saved list are declared outside the block because the dialog
  // uses the first two while it lives and the list is printed after it is gone.
  CEngineLogLink engineLog(controller.GetCoreIF());
  int broadcasts = 0;
  QList<mainapp::SavedOption> saved;
  int result = 0;
  {
    CKYR2ConfigOptionDlg dialog(controller.GetDataMng(), &engineLog, [&broadcasts](std::uint32_t) { ++broadcasts; });
    const bool cancel = has("cancel");
    bool refused = false;
    // DoModal() blocks, so the work is queued beforehand and runs as soon as the dialog's event
    // loop turns.
    QTimer::singleShot(0, &dialog, [&] {
      SetPages(dialog, choices);
      // Lets the page changes be laid out and painted before the picture is taken, which has to
      // happen before OK or Cancel closes the dialog.
      QCoreApplication::processEvents();
      m_picture = dialog.grab().toImage();
      if (cancel) {
        dialog.OnCancel();
        return;
      }
      // A refused save shows its message box: it is printed and answered here.
      QTimer::singleShot(0, &dialog, [&] {
        // This was queued before OnOK(). If the save opens a modal box, the box's own event loop
        // runs it while OnOK() is still waiting; closing the box lets OnOK() return. Without a box
        // there is nothing to do, and if the dialog is destroyed first the timer goes with it.
        if (QWidget* box = QApplication::activeModalWidget(); box && box != &dialog) {
          refused = true;
          const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
          std::printf("message: %s\n", cli::EscapedText(label ? label->text().toUtf8().toStdString() : std::string()).c_str());
          box->close();
          dialog.OnCancel();
        }
      });
      dialog.OnOK();
    });
    result = dialog.DoModal();
    saved = dialog.Saved();
    // Makes sure that a refused save does not count as OK, whatever DoModal() returned.
    if (refused) result = 0;
  }
  for (const mainapp::SavedOption& s : saved) {
    std::printf("saved %s %s %s\n", s.section.toStdString().c_str(), s.key.toStdString().c_str(),
                cli::EscapedText(s.value.toUtf8().toStdString()).c_str());
  }
  std::printf("%s, %d broadcasts to the graphs\n", result == IDOK ? "ok" : "cancelled", broadcasts);
  // A requested Cancel counts as done: with --cancel the line says "cancelled" and the result is
  // 1, while a refused save prints the same word and gives 0.
  return result == IDOK || has("cancel") ? 1 : 0;
}

}  // namespace kyrshell
