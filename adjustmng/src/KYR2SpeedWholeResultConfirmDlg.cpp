/*
 * Shows a speed run's results for all axes on one embedded page: a grid of axis labels with state
 * icons, a four-row result list and a two-icon legend. The constructor creates the controls under
 * fixed ids, and OnInitDialog gathers the grid controls into two lists that ShowAxisStates fills
 * anew on each call. BuildAxisColumns has to run before FillResultRows, because it stores the
 * columns that the latter walks through.
 */
#include "KYR2SpeedWholeResultConfirmDlg.h"

#include <QLabel>

#include "KYR2ListCtrl.h"
#include "lang/ResourceBitmap.h"
#include "lang/language_resource.h"

using namespace adjustmng;

namespace {

// Number 0 stands for "no text" and gives an empty string without a lookup.
QString Text(int number) { return number ? QString::fromStdString(lang::LoadString(number)) : QString(); }

constexpr std::uint32_t kIconMask = 0xFF00FF;
// String numbers of the row names; FillResultRows writes entry r into row r, beside value r of
// each axis.
constexpr int kRowTexts[4] = {16892, 16886, 16887, 16888};

QPixmap Icon(int number) { return QPixmap::fromImage(lang::LoadBitmap(static_cast<std::uint32_t>(number), kIconMask)); }

// The axis controls: four columns of sixteen, label with its icon before it.
constexpr int kColumns = 4;
constexpr int kCellWidth = 116;
constexpr int kCellHeight = 18;

}  // namespace

CKYR2SpeedWholeResultConfirmDlg::CKYR2SpeedWholeResultConfirmDlg(QWidget* parent) : CBaseDialog(16489, parent) {
  setWindowFlags(Qt::Widget);
  for (int i = 0; i < kAxisControls; ++i) {
    // Cells fill row by row: i = 6 gives column 2 and row 1, so x = 10 + 116 * 2 = 242 and y = 8 +
    // 18 = 26.
    const int x = 10 + kCellWidth * (i % kColumns);
    const int y = 8 + kCellHeight * (i / kColumns);
    auto* icon = new QLabel(this);
    icon->setGeometry(x, y + 1, 16, 16);
    // With 64 controls the icons take ids 16390 to 16453 and the labels 16325 to 16388, which
    // leaves 16389 for the list and 16454 and 16455 for the legend.
    SetDlgItem(static_cast<unsigned int>(16390 + i), icon);
    auto* label = new QLabel(this);
    label->setGeometry(x + 20, y, kCellWidth - 22, kCellHeight);
    label->setTextFormat(Qt::PlainText);
    SetDlgItem(static_cast<unsigned int>(16325 + i), label);
  }
  m_listResult = new CKYR2ListCtrl(this);
  m_listResult->setGeometry(10, 150, 460, 130);
  SetDlgItem(16389, m_listResult);
  const struct {
    unsigned int id;
    int icon;
    const char* text;
  } legend[2] = {{16454, kIconAdjusted, "Adjusted"}, {16455, kIconNotAdjusted, "Not adjusted"}};
  for (int i = 0; i < 2; ++i) {
    auto* icon = new QLabel(this);
    icon->setGeometry(10 + 140 * i, 292, 16, 16);
    SetDlgItem(legend[i].id, icon);
    auto* text = new QLabel(QString::fromLatin1(legend[i].text), this);
    text->setGeometry(30 + 140 * i, 290, 115, 20);
  }
}

bool CKYR2SpeedWholeResultConfirmDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  CollectAxisStateControls();
  m_listResult->SetHeaderMouseChange(0);
  m_listResult->SetRowHeight(20);
  static_cast<QLabel*>(GetDlgItem(16454))->setPixmap(Icon(kIconAdjusted));
  static_cast<QLabel*>(GetDlgItem(16455))->setPixmap(Icon(kIconNotAdjusted));
  m_initialised = true;
  return true;
}

// Clearing both lists first lets this run again without double entries. A missing control, or one
// that is no QLabel, is left out.
void CKYR2SpeedWholeResultConfirmDlg::CollectAxisStateControls() {
  m_arrAxisLabels.clear();
  m_arrAxisIcons.clear();
  for (int i = 0; i < kAxisControls; ++i) {
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(static_cast<unsigned int>(16325 + i)))) {
      label->hide();
      m_arrAxisLabels.append(label);
    }
    if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(static_cast<unsigned int>(16390 + i)))) {
      icon->hide();
      m_arrAxisIcons.append(icon);
    }
  }
}

void CKYR2SpeedWholeResultConfirmDlg::ShowAxisStates(const _stNcSysInfo* info, const IAdjustProject* project) {
  if (!info || !project) return;
  // Until the controls are collected both lists are empty and no axis could be shown, so a page
  // not yet initialised is set up here.
  if (!m_initialised) OnInitDialog();
  for (QLabel* label : m_arrAxisLabels) label->hide();
  for (QLabel* icon : m_arrAxisIcons) icon->hide();
  m_iconNumbers.clear();
  const QList<VgnAxisState> states = VgnAxisStates(*info, *project);
  // Axes beyond the page's 64 controls are not shown.
  for (int i = 0; i < states.size(); ++i) {
    if (i < m_arrAxisLabels.size()) {
      m_arrAxisLabels[i]->setText(states[i].label);
      m_arrAxisLabels[i]->show();
    }
    if (i >= m_arrAxisIcons.size()) break;
    m_arrAxisIcons[i]->setPixmap(Icon(states[i].icon));
    m_arrAxisIcons[i]->show();
    // Records just the icons really shown, in axis order.
    m_iconNumbers.append(states[i].icon);
  }
}

void CKYR2SpeedWholeResultConfirmDlg::BuildAxisColumns(const _stNcSysInfo* info, const IAdjustProject* project) {
  if (!info || !project) return;
  // Kept for FillResultRows, which needs the same columns in the same order.
  m_columns = VgnResultColumns(*info, *project);
  QList<stHeaderInfo> headers;
  // The row names need more than the 100 pixels of the small dialog font.
  headers.append({0, Text(16883), 170, 0});
  for (const VgnResultColumn& column : m_columns) headers.append({0, column.title, 80, 0});
  m_listResult->Init(headers, 0, 4, 0, 0, 1);
}

void CKYR2SpeedWholeResultConfirmDlg::FillResultRows(const _stNcSysInfo* info, const IAdjustProject* project,
                                                     const _stVGNSettings* settings) {
  if (!info || !project) return;
  // The row names appear even without settings; only the values need them.
  for (int r = 0; r < 4; ++r) m_listResult->SetItemText(r, 0, Text(kRowTexts[r]));
  if (!settings) return;
  // List column 0 holds the row names, so axis c goes into column c + 1.
  for (int c = 0; c < m_columns.size(); ++c) FillAxisColumn(*settings, c + 1, m_columns[c]);
}

void CKYR2SpeedWholeResultConfirmDlg::FillAxisColumn(const _stVGNSettings& settings, int column,
                                                     const VgnResultColumn& axis) {
  const QStringList values = VgnColumnValues(settings, axis);
  // Values past the fourth row are dropped; a shorter list leaves the remaining cells as they
  // were.
  for (int r = 0; r < values.size() && r < 4; ++r) m_listResult->SetItemText(r, column, values[r]);
}
