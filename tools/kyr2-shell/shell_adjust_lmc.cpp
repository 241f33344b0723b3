/*
 * Drives the lost-motion pages of the wizard from words and prints what they show. Configure
 * checks and keeps the plane list before the run; OnFrame then acts once when the step changes,
 * ticking planes at 210 and printing results at 240 and 250. Press finds its control through
 * ShownControl, which knows the pages of steps 210, 220 and 240 only. The plane ticks go into the
 * wizard's model first and reach the page through a final Sync.
 */
#include "shell_adjust_lmc.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>

#include <cstdio>

#include "GridCtrl.h"
#include "KYR2LMCAdjustingDlg.h"
#include "KYR2LMCAdjustingFlatSelectDlg.h"
#include "KYR2LMCAdjustingResultDlgs.h"
#include "KYR2ViewLogicAdjustWizardDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "LmcPlaneNames.h"
#include "LmcWizardPages.h"
#include "cli/escape.h"

using namespace adjustmng;

namespace kyrshell {

namespace {

std::string Plain(const QString& text) { return cli::EscapedText(text.toUtf8().toStdString()); }

// "$1-X-Y" (fixed) or "$1+X-Z" (free): system, free, the two axes.
struct PlaneEntry {
  int system = 0;
  bool free = false;
  QString first, second;
};
// The name parts exclude the separators, so the split is unambiguous: "$2+X-Z" gives system 2,
// free, axes X and Z. System numbers run from 1 to 8, and an axis name has 1 to 16 characters.
std::optional<PlaneEntry> ParsePlane(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^\\$([1-8])([-+])([^-+,$]{1,16})-([^-+,$]{1,16})$"));
  const auto match = pattern.match(text);
  if (!match.hasMatch()) return std::nullopt;
  return PlaneEntry{match.captured(1).toInt(), match.captured(2) == u"+", match.captured(3), match.captured(4)};
}

// "13112=10" captures the control number 13112 and the text 10. The text may be empty, which
// clears the edit.
const QRegularExpression& EditWord() {
  static const QRegularExpression pattern(QStringLiteral("^(1[0-9]{4})=([^,]{0,32})$"));
  return pattern;
}

// The control of that number on the shown lost-motion page.
QWidget* ShownControl(CKYR2ViewLogicAdjustWizardDlg& dialog, unsigned int id) {
  CLmcWizardPages* pages = dialog.LmcPages();
  if (!pages) return nullptr;
  const int step = dialog.Model()->Step();
  if (step == 220 && pages->AdjustingPage()) {
    // The dialog embedded in the adjusting page is searched first, so its control wins if the page
    // has one of the same number.
    if (QWidget* w = pages->AdjustingPage()->m_dlgCreatPrg.GetDlgItem(id)) return w;
    return pages->AdjustingPage()->GetDlgItem(id);
  }
  if (step == 240 && pages->SingleResultPage()) return pages->SingleResultPage()->GetDlgItem(id);
  if (step == 210 && pages->PlanePage()) return pages->PlanePage()->GetDlgItem(id);
  return nullptr;
}

}  // namespace

std::optional<std::string> ShellAdjustLmc::Configure(const std::optional<std::string>& planes) {
  m_planes.reset();
  m_lastStep = -1;
  // No option leaves m_planes unset, and TickPlanes then keeps the page's own ticks. An empty
  // option gives an empty list instead, which unticks all the planes.
  if (!planes) return std::nullopt;
  const QString text = QString::fromStdString(*planes);
  if (text.size() > 260) return "option '--planes' takes at most 260 characters";
  m_planes = text.split(u',', Qt::SkipEmptyParts);
  // TickPlanes dereferences ParsePlane without a test and relies on this check. A rejected list
  // stays in m_planes, so the run must not go on after an error text.
  for (const QString& entry : *m_planes) {
    if (!ParsePlane(entry)) return "option '--planes' needs planes as $1-X-Y or $1+X-Z, not '" + Plain(entry) + "'";
  }
  return std::nullopt;
}

bool ShellAdjustLmc::IsWord(const QString& word) {
  if (word == u"recover") return true;
  if (EditWord().match(word).hasMatch()) return true;
  static const QRegularExpression id(QStringLiteral("^1[0-9]{4}$"));
  return id.match(word).hasMatch();
}

bool ShellAdjustLmc::Press(CKYR2ViewLogicAdjustWizardDlg& dialog, const QString& word) {
  if (const auto edit = EditWord().match(word); edit.hasMatch()) {
    // The cast also turns a control of another type into null, so a number that belongs to a
    // button is refused here.
    auto* line = qobject_cast<QLineEdit*>(ShownControl(dialog, edit.captured(1).toUInt()));
    if (!line || !line->isVisibleTo(&dialog) || !line->isEnabled()) return false;
    line->setText(edit.captured(2));
    return true;
  }
  const unsigned int id = word == u"recover" ? 13260u : word.toUInt();
  auto* button = qobject_cast<QAbstractButton*>(ShownControl(dialog, id));
  // isVisibleTo asks whether the button would show if the dialog did, so the test also works while
  // the dialog itself is not on screen.
  if (!button || !button->isVisibleTo(&dialog) || !button->isEnabled()) return false;
  button->click();
  return true;
}

void ShellAdjustLmc::OnFrame(CKYR2ViewLogicAdjustWizardDlg& dialog) {
  CLmcWizardPages* pages = dialog.LmcPages();
  if (!pages) return;
  if (!m_watching) {
    pages->SetProgressWatcher([](const _stAdjustProgressInfo& p) {
      std::printf("progress %d %d %d %d\n", p.Percent, p.Stage, p.AxisCount, p.CurrentAxis);
      std::fflush(stdout);
    });
    m_watching = true;
  }
  const int step = dialog.Model()->Step();
  // Frames at an unchanged step do nothing; otherwise the planes would be ticked anew and the
  // results printed after each press. Reset sets -1, so the next frame acts whatever its step is.
  if (step == m_lastStep) return;
  m_lastStep = step;
  if (step == 210) TickPlanes(dialog);
  if (step == 240) PrintSingleResult(dialog);
  if (step == 250) PrintWholeResult(dialog);
  std::fflush(stdout);
}

void ShellAdjustLmc::TickPlanes(CKYR2ViewLogicAdjustWizardDlg& dialog) {
  CLmcPlaneSelectModel* model = dialog.Model()->LmcPlanePage();
  if (!m_planes || !model) return;
  // The ticks are cleared first so that only planes of the list end up ticked.
  for (int row = 0; row < kPlaneRowCount; ++row) model->RowAt(row).checked = false;
  for (const QString& text : *m_planes) {
    const PlaneEntry entry = *ParsePlane(text);
    // Words count systems from 1, rows from 0. Each system owns a block of kPlaneRowsPerSystem
    // rows: the first three are the fixed planes, the rest the free ones. "$2-X-Y" therefore looks
    // at rows kPlaneRowsPerSystem to kPlaneRowsPerSystem + 2.
    const int system = entry.system - 1;
    const QString name = MakePlaneName(entry.first, entry.second);
    bool done = false;
    if (!entry.free) {
      for (int j = 0; j < 3 && !done; ++j) {
        auto& row = model->RowAt(kPlaneRowsPerSystem * system + j);
        if (row.visible && StripParentheses(row.checkText) == name) done = row.checked = true;
      }
    } else {
      // The add command has to run before the search, which takes the first visible row of the
      // system whose first axis is still empty.
      model->OnBnClickedAddPlane(kPlaneAddFirstId + system);
      for (int j = 3; j < kPlaneRowsPerSystem && !done; ++j) {
        auto& row = model->RowAt(kPlaneRowsPerSystem * system + j);
        if (!row.visible || !row.firstAxis.isEmpty()) continue;
        // Names are compared without parentheses, but the item is returned as the list holds it,
        // so the row gets one of its own choices. An unknown axis gives an empty string.
        const auto pick = [&row](const QString& axis) {
          for (const QString& item : row.comboItems)
            if (StripParentheses(item) == axis) return item;
          return QString();
        };
        row.firstAxis = pick(entry.first);
        row.secondAxis = pick(entry.second);
        // Both axes must be found for the row to be ticked. If one is missing, the search goes on
        // to the next open row, and without success the plane is reported below.
        done = row.checked = !row.firstAxis.isEmpty() && !row.secondAxis.isEmpty();
      }
    }
    if (!done) std::printf("no plane %s\n", Plain(text).c_str());
  }
  if (dialog.LmcPages()->PlanePage()) dialog.LmcPages()->PlanePage()->Sync();
}

void ShellAdjustLmc::PrintSingleResult(CKYR2ViewLogicAdjustWizardDlg& dialog) {
  CLmcWizardPages* pages = dialog.LmcPages();
  if (!pages->SingleResultPage()) return;
  const CGridCtrl& grid = *pages->SingleResultPage()->Grid();
  // The first two grid rows are not printed.
  for (int row = 2; row < grid.GetRowCount(); ++row) {
    QStringList cells;
    for (int col = 0; col < grid.GetColumnCount(); ++col) {
      const QString text = grid.GetItemText(row, col);
      // Placeholders and underscores keep one word per column, so a line can be split at its
      // spaces: the cells "Max gain", "" and "5" become "Max_gain - 5".
      cells.append(text.isEmpty() ? QStringLiteral("-") : QString(text).replace(u' ', u'_'));
    }
    std::printf("param %s\n", Plain(cells.join(u' ')).c_str());
  }
  // The node's name is printed only when the model reports the node of the current axis as stored.
  if (CKYR2ViewOneTimeAdjustData* node = dialog.Model()->CurrentLmcNode(); node && dialog.Model()->IsNodeStored(dialog.Model()->CurrentAxisIndex()))
    std::printf("node %s\n", Plain(node->GetNodeName(0)).c_str());
}

void ShellAdjustLmc::PrintWholeResult(CKYR2ViewLogicAdjustWizardDlg& dialog) {
  const _stCircleAdjustInfo* settings = dialog.Model()->LmcSettings();
  const CLmcWholeResultModel& whole = dialog.LmcPages()->WholeResult();
  if (!settings) return;
  int k = 0;
  for (const _stCircleFlatInfo* plane : settings->FlatList) {
    if (!plane || plane->FlatName.isEmpty() || plane->FlatAdjustStatus == 0 || k >= whole.lines.size()) continue;
    std::printf("plane %s %d\n", Plain(whole.lines[k].title).c_str(), plane->FlatAdjustStatus);
    ++k;
  }
}

}  // namespace kyrshell
