// The shell's velocity-loop adjustment: the progress lines, the result rows
// and columns, and the Recover and Settings presses.
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>

#include <cstdio>

#include "KYR2ListCtrl.h"
#include "KYR2SpeedAdjustingDlg.h"
#include "KYR2SpeedSingleAxisResultConfirmDlg.h"
#include "KYR2SpeedWholeResultConfirmDlg.h"
#include "KYR2ViewLogicAdjustWizardMng.h"
#include "cli/escape.h"
#include "shell_adjust.h"

using namespace adjustmng;

namespace kyrshell {

namespace {

std::string Plain(const QString& text) { return cli::EscapedText(text.toUtf8().toStdString()); }
// A cell as one word: empty shows as "-".
std::string Cell(const QString& text) {
  const std::string plain = Plain(text);
  return plain.empty() ? std::string("-") : plain;
}

const QRegularExpression kIdWord(QStringLiteral("^[0-9]{1,5}(=.*)?$"));

}  // namespace

// "ok", "close" and the number words are accepted here but have a meaning only after "settings";
// PressVgn returns false when it gets one of them on its own.
bool ShellAdjust::IsVgnWord(const QString& word) {
  return word == QLatin1String("recover") || word == QLatin1String("settings") || word == QLatin1String("ok") ||
         word == QLatin1String("close") || kIdWord.match(word).hasMatch();
}

void ShellAdjust::WatchVgn() {
  CKYR2SpeedAdjustingDlg* page = m_mng->VgnPages().AdjustingPage();
  if (!page) return;
  // The observer gets either a progress record or, with a null pointer, the number of passes. It
  // captures nothing, so it can be called long after this method has returned, and it flushes so
  // that each line appears while the run is still going.
  page->SetObserver([](const _stAdjustProgressInfo* p, int passes) {
    if (p)
      std::printf("progress %d %d %d %d\n", p->Percent, p->Stage, p->AxisCount, p->CurrentAxis);
    else
      std::printf("pass %d\n", passes);
    std::fflush(stdout);
  });
}

void ShellAdjust::PrintVgnResult(CKYR2ViewLogicAdjustWizardDlg& dialog, int step) {
  const CAdjustWizardModel& model = *dialog.Model();
  if (step == 40) {
    const CKYR2SpeedSingleAxisResultConfirmDlg* page = m_mng->VgnPages().SingleResultPage();
    if (!page) return;
    // A negative id means there is no new node, and the line is left out.
    if (model.NewNodeId() >= 0) std::printf("node %d %s\n", model.NewNodeId(), Plain(model.VgnNodeName()).c_str());
    // The row's name comes from the tip table and not from the list; only list columns 1 and 2 are
    // printed.
    for (int r = 0; r < kVgnRowCount; ++r)
      std::printf("row %s %s %s\n", Plain(VGNParamTipTable()[r]).c_str(), Cell(page->List()->GetItemText(r, 1)).c_str(),
                  Cell(page->List()->GetItemText(r, 2)).c_str());
    // value() gives an empty string past the end, so a short margin list prints "-" in the missing
    // places.
    const QStringList& margins = page->m_arrMarginTexts;
    std::printf("margins %s %s %s\n", Cell(margins.value(0)).c_str(), Cell(margins.value(1)).c_str(),
                Cell(margins.value(2)).c_str());
  } else if (step == 50) {
    const CKYR2SpeedWholeResultConfirmDlg* page = m_mng->VgnPages().WholeResultPage();
    if (!page) return;
    const CKYR2ListCtrl* list = page->List();
    // The table is printed turned round: one line per column from column 1 on, with its header
    // followed by the cells of rows 0 to 3.
    for (int c = 1; c < list->GetMaxCols(); ++c)
      std::printf("column %s %s %s %s %s\n", Cell(list->GetHeaderText(c)).c_str(), Cell(list->GetItemText(0, c)).c_str(),
                  Cell(list->GetItemText(1, c)).c_str(), Cell(list->GetItemText(2, c)).c_str(),
                  Cell(list->GetItemText(3, c)).c_str());
  }
  std::fflush(stdout);
}

bool ShellAdjust::PressVgn(CKYR2ViewLogicAdjustWizardDlg& dialog, const QString& word, qsizetype& next) {
  const int step = dialog.Model()->Step();
  if (word == QLatin1String("recover")) {
    CKYR2SpeedSingleAxisResultConfirmDlg* page = m_mng->VgnPages().SingleResultPage();
    auto* button = page ? page->GetDlgItem(16321) : nullptr;
    if (step != 40 || !button || !button->isEnabled()) return false;
    page->OnBnClickedRecover();
    // The button's state after the call tells the outcome: still enabled means the recovery
    // failed. The word counts as handled either way.
    std::printf("recover %s\n", button->isEnabled() ? "failed" : "done");
    return true;
  }
  if (word != QLatin1String("settings") || step != 20) return false;
  CKYR2SpeedAdjustingDlg* page = m_mng->VgnPages().AdjustingPage();
  // The words after "settings" go to the dialog until "ok" closes it or
  // "close" cancels it; a dialog left open is cancelled.
  const QStringList words = m_press.mid(next + 1);
  qsizetype used = 0;
  // The driver is set before the dialog is opened below, because it has to answer while
  // OnBnClickedSettings is running. It counts the words it takes, "ok" and "close" included.
  page->m_dlgSettings.SetDriver([&](CKYR2SpeedAdjustingSettingsDlg& settings) {
    for (const QString& w : words) {
      ++used;
      if (w == QLatin1String("close")) break;
      if (w == QLatin1String("ok")) {
        settings.OnBnClickedOk();
        // A dialog that is still visible did not accept the values, so the following words can
        // correct them and try "ok" again.
        if (!settings.isVisible()) return;
        continue;
      }
      const qsizetype eq = w.indexOf(u'=');
      // "123=5" gives id 123 and the text 5 further down; without "=" the whole word is the
      // number.
      const unsigned int id = w.left(eq < 0 ? w.size() : eq).toUInt();
      QWidget* control = settings.Control(id);
      // The four tab numbers are tested before the control types and become tab indexes: 16877
      // selects tab 1.
      if (id >= 16876 && id <= 16879) {
        settings.SelectTab(static_cast<int>(id - 16876));
      } else if (auto* edit = qobject_cast<QLineEdit*>(control); edit && eq >= 0) {
        edit->setText(w.mid(eq + 1));
      } else if (auto* radio = qobject_cast<QRadioButton*>(control); radio && eq < 0) {
        radio->click();
      } else {
        std::printf("settings: no control %s\n", Plain(w).c_str());
      }
    }
    settings.OnCancel();
  });
  std::printf("settings open\n");
  page->OnBnClickedSettings();
  // The driver refers to locals of this call, so it must be removed before the method returns.
  page->m_dlgSettings.SetDriver(nullptr);
  std::printf("settings %s\n", page->m_dlgSettings.result() == QDialog::Accepted ? "ok" : "closed");
  // With "settings" at index 2 followed by two used words, next becomes 4, the index of the last
  // word taken.
  next += used;
  return true;
}

}  // namespace kyrshell
