// The NC basic information window.

#include "KYR2ViewLogicNCBasicInfoDlg.h"

#include "ClipboardText.h"

#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"
#include "NcBasicInfoText.h"
#include "lang/language_resource.h"

#include <platform/message_router.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// Room after the widest cell of a tab-separated column, in characters.
constexpr int kColumnGapCharacters = 2;

QString Text(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

}  // namespace

// The edit and the button must exist before the first resize event arrives, because resizeEvent
// leads to OnSize, which uses both without a null check. The text itself is not made here but in
// OnInitDialog, so the project can still be set in between.
CKYR2ViewLogicNCBasicInfoDlg::CKYR2ViewLogicNCBasicInfoDlg(QWidget* parent) : CBaseDialog(kTemplate, parent) {
  setWindowTitle(Text(kTemplate));
  if (parent) setWindowFlags(Qt::Widget);  // the content of its child window, not a window of its own
  m_edit = new QPlainTextEdit(this);
  m_edit->setReadOnly(true);
  m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_edit->setContextMenuPolicy(Qt::NoContextMenu);  // the right button does nothing here
  m_copy = new QPushButton(Text(kCopy), this);
  SetDlgItem(kText, m_edit);
  SetDlgItem(kCopy, m_copy);
  resize(600, 400);
  connect(m_copy, &QPushButton::clicked, this, [this] { OnBtnClickedCopyToClipboard(); });
  // The lambda holds `this`, so the registration may not outlive the window; the destructor takes
  // it out under the same window ID. Messages other than WM_UPDATE_DATA_MNG are answered with 0.
  platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& m) -> std::intptr_t {
    return m.number == framesent::WM_UPDATE_DATA_MNG ? OnUpdateDataMng(m.wParam) : 0;
  });
}

CKYR2ViewLogicNCBasicInfoDlg::~CKYR2ViewLogicNCBasicInfoDlg() { platform::UnregisterReceiver(GetWindowId()); }

bool CKYR2ViewLogicNCBasicInfoDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  const _stNcSysInfo* info = m_pProjectData ? m_pProjectData->GetNcSysInfo() : nullptr;
  if (!info) return false;
  QList<QStringList> names;
  // The outer index is the part system and the inner one the axis, as in SysAxisLists, and
  // BuildNcBasicInfoText looks names up by these same positions. An axis without a name must
  // therefore still add its empty string, or the names after it would move to the wrong axes.
  for (int s = 0; s < std::min<qsizetype>(info->NCSysNum, info->SysAxisLists.size()); ++s) {
    QStringList system;
    for (int a = 0; a < info->SysAxisLists[s].size(); ++a) system << m_pProjectData->GetFullAxisName(s, a);
    names << system;
  }
  m_strText = ncbasicinfo::BuildNcBasicInfoText(*info, names, m_pProjectData->IsAtsImportProject() != 0);
  // Measures m_strText, so it has to follow the building of the text.
  SetTabStops();
  DoDataExchange(false);
  return true;
}

void CKYR2ViewLogicNCBasicInfoDlg::SetTabStops() {
  // Every column as wide as the widest cell that a tab ends, so that the
  // labels and the axis lines line up.
  const QFontMetricsF metrics(m_edit->font());
  qreal widest = 0;
  for (const QString& line : m_strText.split(u'\n')) {
    const QStringList cells = line.split(u'\t');
    // The last cell of a line is not ended by a tab and is left out, so a long final column does
    // not widen the others: of "A", "BB", "CCCC" only the first two are measured.
    for (qsizetype i = 0; i + 1 < cells.size(); ++i) widest = std::max(widest, metrics.horizontalAdvance(cells[i]));
  }
  // One distance serves all columns. The gap keeps even the widest cell short of its tab stop:
  // with a widest cell of 80 pixels and an average character of 7, the stops lie 94 pixels apart.
  m_edit->setTabStopDistance(widest + metrics.averageCharWidth() * kColumnGapCharacters);
}

void CKYR2ViewLogicNCBasicInfoDlg::DoDataExchange(bool save) {
  if (save) {
    m_strText = m_edit->toPlainText();
  } else {
    m_edit->setPlainText(m_strText);
  }
}

QString CKYR2ViewLogicNCBasicInfoDlg::BuildYQ40UsbNcInfo(const _stNcSysInfo* info) const {
  return ncbasicinfo::BuildYQ40UsbNcInfo(info);
}

void CKYR2ViewLogicNCBasicInfoDlg::OnSize() {
  const QWidget* parent = parentWidget();
  const QRect client = parent ? parent->contentsRect() : QRect(QPoint(0, 0), size());
  const ncbasicinfo::Layout layout = ncbasicinfo::LayoutInClient(client);
  // Setting a new size leads through resizeEvent into a nested OnSize; the comparison stops that
  // call from setting the geometry again.
  if (parent && geometry() != layout.dialog) setGeometry(layout.dialog);  // comes back here with the new size
  // The controls are placed in the window's own coordinates.
  const QPoint origin = parent ? layout.dialog.topLeft() : QPoint(0, 0);
  m_edit->setGeometry(layout.edit.translated(-origin));
  m_copy->setGeometry(layout.copy.translated(-origin));
}

void CKYR2ViewLogicNCBasicInfoDlg::OnBtnClickedCopyToClipboard() {
  // Reads the edit back first, so that the clipboard gets what the window shows.
  DoDataExchange(true);
  CopyTextToClipboard(m_strText);
}

bool CKYR2ViewLogicNCBasicInfoDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The modifier is tested as a bit, so Ctrl+Shift+W counts too. Nothing is returned here: the
    // key still reaches the base class below.
    if (key->key() == Qt::Key_W && (key->modifiers() & Qt::ControlModifier)) {
      platform::PostToMainWindow(WM_CLOSE_ACTIVE_CHILD);
    } else if (key->key() == Qt::Key_Escape) {
      return true;  // the window is not closed with Escape
    }
  } else if (event->type() == QEvent::MouseButtonPress &&
             static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    return true;
  }
  return CBaseDialog::PreTranslateMessage(target, event);
}

std::intptr_t CKYR2ViewLogicNCBasicInfoDlg::OnUpdateDataMng(std::uintptr_t project) {
  // The pointer travels as an integer in wParam, so the sender must pass a CKYR2ViewProjectData
  // pointer; 0 leaves the window without a project.
  m_pProjectData = reinterpret_cast<CKYR2ViewProjectData*>(project);
  return 1;
}

void CKYR2ViewLogicNCBasicInfoDlg::resizeEvent(QResizeEvent* event) {
  CBaseDialog::resizeEvent(event);
  OnSize();
}
