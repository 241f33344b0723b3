/*
 * Shows one node's attributes in a grid laid over a placeholder widget and keeps the same content
 * in m_strCopy for the clipboard. OnInitDialog runs the whole chain: read the node, create the
 * grid, adjust the data, fill and fit the rows, then build the copy text. The node pointer has to
 * be set before that; it is not owned, and the helpers that need the node read it again through
 * ReadNode.
 */
#include "KYR2ViewLogicNodeAttributeInfoDlg.h"

#include "ClipboardText.h"
#include "GridCtrl.h"
#include "KYR2ViewOneTimeAdjustData.h"

#include <lang/language_resource.h>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPushButton>

namespace {

constexpr unsigned int kStringCaption = 62190;
constexpr unsigned int kStringClose = 14023;
constexpr int kMargin = 10;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;

QString Text(unsigned int number) { return QString::fromStdString(lang::LoadString(number)); }

}  // namespace

CKYR2ViewLogicNodeAttributeInfoDlg::CKYR2ViewLogicNodeAttributeInfoDlg(QWidget* parent)
    : CBaseDialog(kTemplate, parent) {
  setWindowTitle(Text(kStringCaption));
  resize(440, 480);
  m_placeholder = new QWidget(this);
  m_placeholder->setGeometry(kMargin, kMargin, width() - 2 * kMargin, height() - 3 * kMargin - kButtonHeight);
  m_copy = new QPushButton(Text(kCopy), this);
  m_close = new QPushButton(Text(kStringClose), this);
  const int y = height() - kMargin - kButtonHeight;
  m_close->setGeometry(width() - kMargin - kButtonWidth, y, kButtonWidth, kButtonHeight);
  m_copy->setGeometry(width() - 2 * (kMargin + kButtonWidth), y, kButtonWidth, kButtonHeight);
  SetDlgItem(kPlaceholder, m_placeholder);
  SetDlgItem(kCopy, m_copy);
  SetDlgItem(kClose, m_close);
  m_grid = new CGridCtrl();
  m_model = std::make_unique<CNodeAttributeModel>(*m_grid);
  connect(m_copy, &QPushButton::clicked, this, [this] { OnBtnClickedCopyToClipboard(); });
  connect(m_close, &QPushButton::clicked, this, [this] { CBaseDialog::OnCancel(); });
}

CKYR2ViewLogicNodeAttributeInfoDlg::~CKYR2ViewLogicNodeAttributeInfoDlg() {
  // Until Create has given the grid a parent, this class is its only owner; afterwards Qt deletes
  // it as a child of that parent.
  if (m_grid && !m_grid->parent()) delete m_grid;
}

bool CKYR2ViewLogicNodeAttributeInfoDlg::ReadNode(nodeattribute::NodeAttributes& out) const {
  if (!m_pOneTime) return false;
  out.sampledData = m_pOneTime->IsSampleDataNode(-1) == 1;
  m_pOneTime->GetSampleAttributeInfo(out.samples);
  m_pOneTime->GetImportAttributeInfo(out.periods);
  out.program = m_pOneTime->GetProgram();
  return true;
}

void CKYR2ViewLogicNodeAttributeInfoDlg::PrepareTextWidth() {
  m_model->gridWidth = m_grid->width();
  // Measured in the font the cells use, and captured by value because the function outlives this
  // call.
  const QFont font = m_grid->m_pCellFont ? *m_grid->m_pCellFont : m_grid->font();
  m_model->textWidth = [font](const QString& text) { return QFontMetrics(font).horizontalAdvance(text); };
}

bool CKYR2ViewLogicNodeAttributeInfoDlg::CreateList() {
  m_grid->DeleteAllItems();
  QWidget* placeholder = GetDlgItem(kPlaceholder);
  if (!placeholder) return false;
  placeholder->setEnabled(false);
  placeholder->hide();
  // A repeated call only empties the grid; creating it and setting it up happens once.
  if (m_grid->parent() == this) return true;
  const QRect r = placeholder->geometry();
  m_grid->m_bTitleTips = 0;
  // The far edges are left plus width and top plus height, because QRect's own right() and
  // bottom() are one less.
  if (!m_grid->Create(CRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}, this, kGridId)) return false;
  m_grid->m_crBkColour = nodeattribute::kBackColour;
  m_grid->m_crFixedBkColour = nodeattribute::kBackColour;
  m_grid->m_crGridColour = nodeattribute::kGridLineColour;
  m_model->SetupGrid();
  m_grid->ResetScrollBars();
  m_grid->show();
  return true;
}

bool CKYR2ViewLogicNodeAttributeInfoDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  nodeattribute::NodeAttributes node;
  if (!ReadNode(node)) return false;
  if (!CreateList()) return false;
  // Has to come before the grid and the copy text are filled, as both take the adjusted lists.
  AdjustData(node.samples, node.periods, node.program);
  // SetProgram needs the width and the font to cut long lines, and the grid has its final width
  // only once it is created.
  PrepareTextWidth();
  const QString program = node.program;
  SetList(node.samples, node.periods, program);
  m_model->ApplyLayout(m_grid->width(), m_grid->height(), node.program.isEmpty());
  m_grid->ResetScrollBars();
  SetCopyStr(node.samples, node.periods, node.program);
  DoDataExchange(false);
  return true;
}

void CKYR2ViewLogicNodeAttributeInfoDlg::InsertLongToGrid(GV_ITEM item, const QString& text) {
  PrepareTextWidth();
  m_model->InsertLongToGrid(item, text);
}

void CKYR2ViewLogicNodeAttributeInfoDlg::AdjustData(QStringList& samples, QList<double>& periods, QString& program) {
  // Read again only for sampledData; the lists changed are the caller's, and without a node they
  // stay as they are.
  nodeattribute::NodeAttributes node;
  if (!ReadNode(node)) return;
  nodeattribute::AdjustData(node.sampledData, samples, periods, program);
}

void CKYR2ViewLogicNodeAttributeInfoDlg::SetCopyStr(QStringList& samples, QList<double>& periods, QString& program) {
  nodeattribute::NodeAttributes node;
  if (!ReadNode(node)) return;
  m_strCopy = nodeattribute::SetCopyStr(node.sampledData, samples, periods, program);
}

bool CKYR2ViewLogicNodeAttributeInfoDlg::InitSampleData() {
  nodeattribute::NodeAttributes node;
  if (!ReadNode(node) || !CreateList()) return false;
  SetDataToList(node.samples);
  // The samples go in as read, without AdjustData, so the fourth text is kept for unsampled data
  // too.
  m_strCopy = nodeattribute::SampleCopyText(node.samples);
  return true;
}

void CKYR2ViewLogicNodeAttributeInfoDlg::DoDataExchange(bool save) {
  // The placeholder keeps the copy text as its accessible description.
  if (save) {
    m_strCopy = m_placeholder->accessibleDescription();
  } else {
    m_placeholder->setAccessibleDescription(m_strCopy);
  }
}

void CKYR2ViewLogicNodeAttributeInfoDlg::OnBtnClickedCopyToClipboard() { CopyTextToClipboard(m_strCopy); }

bool CKYR2ViewLogicNodeAttributeInfoDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  if (!event) return false;
  // Qt reports the second press of a double click as an event type of its own, so both types are
  // held back.
  if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    return true;
  }
  // Tested separately, since a context menu can also be called up from the keyboard.
  if (event->type() == QEvent::ContextMenu) return true;
  return CBaseDialog::PreTranslateMessage(target, event);
}
