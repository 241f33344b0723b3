/*
 * Shows a list of result items and, for the selected one, a picture and an explaining text.
 * m_model decides which items, picture and text apply; ShowModel rebuilds the list from it and
 * ShowItemView renews only the lower part. Mouse releases on the list are caught in
 * PreTranslateMessage, which lets the list handle them first and then calls OnItemSelected or
 * OnListKeepSelection. The wizard hears of a selection and of Escape by message. OnInitDialog has
 * to come before the first showing, as it measures the two text areas.
 */
#include "KYR2ViewLogicAdjustCommonResultConfirmDlg.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "AdjustWizardModel.h"
#include "TravelAllPagesModel.h"
#include "lang/ResourceBitmap.h"
#include "lang/language_resource.h"

using namespace adjustmng;

namespace {

QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }
// The lowest byte is red and the third is blue: 0xFF0000 gives QColor(0, 0, 255), a pure blue.
QColor FromColorRef(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The pictures carry no mask colour of their own.
constexpr std::uint32_t kPictureMask = 0xFF00FF;

// Draws every row in the colours the page gives: the list's first
// selected row white on blue, the others black on white, with grid lines.
class ResultRowDelegate : public QStyledItemDelegate {
 public:
  explicit ResultRowDelegate(const CKYR2ViewLogicAdjustCommonResultConfirmDlg* page, QObject* parent)
      : QStyledItemDelegate(parent), m_page(page) {}
  // Draws the cell completely without the base class, so Qt's own selection and focus marks do not
  // appear. The row's colours depend on the page's selection, not on the state in the option.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto colours = CCommonResultModel::ColoursOf(index.row(), m_page->FirstSelectedItem());
    painter->save();
    painter->fillRect(option.rect, FromColorRef(colours.background));
    painter->setPen(QColor(192, 192, 192));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->setPen(FromColorRef(colours.text));
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
  }

 private:
  const CKYR2ViewLogicAdjustCommonResultConfirmDlg* m_page;
};

}  // namespace

CKYR2ViewLogicAdjustCommonResultConfirmDlg::CKYR2ViewLogicAdjustCommonResultConfirmDlg(QWidget* parent)
    : CBaseDialog(16463, parent) {
  setWindowFlags(Qt::Widget);
  m_stcTitle = new QLabel(this);
  m_stcTitle->setGeometry(4, 4, 472, 20);
  m_stcTitle->setTextFormat(Qt::PlainText);
  SetDlgItem(13050, m_stcTitle);
  m_listItems = new QTreeWidget(this);
  m_listItems->setGeometry(4, 28, 472, 136);
  m_listItems->setRootIsDecorated(false);
  m_listItems->setSelectionMode(QAbstractItemView::SingleSelection);
  // The list owns the delegate and the page owns the list, so the delegate's plain pointer to the
  // page stays valid as long as it paints.
  m_listItems->setItemDelegate(new ResultRowDelegate(this, m_listItems));
  m_listItems->header()->setSectionsMovable(false);
  m_listItems->header()->setSectionResizeMode(QHeaderView::Fixed);
  // Otherwise the only column would stretch to the list's width and override the width set in
  // ShowModel.
  m_listItems->header()->setStretchLastSection(false);
  SetDlgItem(13051, m_listItems);
  // The list's own viewport filter takes the mouse events; the page sees
  // them first (for its click handlers), as it sees every other input.
  m_listItems->viewport()->installEventFilter(this);
  m_stcPicture = new QLabel(this);
  m_stcPicture->setGeometry(4, 170, 160, 120);
  m_stcPicture->setFrameShape(QFrame::Box);
  SetDlgItem(13052, m_stcPicture);
  m_text = new QLabel(this);
  m_text->setGeometry(172, 170, 304, 146);
  m_text->setTextFormat(Qt::PlainText);
  m_text->setWordWrap(true);
  m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetDlgItem(13053, m_text);
}

bool CKYR2ViewLogicAdjustCommonResultConfirmDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_stcPicture->setPixmap(QPixmap::fromImage(lang::LoadBitmap(13001, kPictureMask)));
  QWidget* text = GetDlgItem(13053);
  if (!text) return false;
  m_rcText = text->geometry();
  // Keeps the top, right and bottom edges and moves the left one to 3, over the picture's place.
  // With the constructor's geometry the width grows from 304 to 473 pixels.
  m_rcTextWide = QRect(QPoint(3, m_rcText.top()), m_rcText.bottomRight());
  return true;
}

void CKYR2ViewLogicAdjustCommonResultConfirmDlg::ShowResultItems(int entryIndex, int mode) {
  // Only the cutting mode looks up an entry title. If that fails, or the model refuses the
  // request, the page keeps what it showed.
  std::optional<CuttingTitleTexts> entry;
  if (mode == kResultModeCutting) {
    entry = CuttingEntryTitle(m_pG01Setting, entryIndex);
    if (!entry) return;
  }
  if (!m_model.ShowResultItems(entryIndex, mode, entry)) return;
  ShowModel();
}

void CKYR2ViewLogicAdjustCommonResultConfirmDlg::ShowDefaultResultItems() {
  m_model.ShowDefaultResultItems();
  ShowModel();
}

// Changes the label but not the model, so the next ShowModel puts the model's title back.
void CKYR2ViewLogicAdjustCommonResultConfirmDlg::ShowNameTitle(const QString& name) {
  m_stcTitle->setText(NameTitleText(name));
}

void CKYR2ViewLogicAdjustCommonResultConfirmDlg::ShowModel() {
  m_stcTitle->setText(m_model.title);
  m_listItems->clear();
  m_listItems->setColumnCount(1);
  m_listItems->setHeaderLabels({QString()});
  m_listItems->header()->resizeSection(0, kResultListColumnWidth);
  // The list takes ownership of the items, and the clear() above deletes those of the former
  // showing.
  for (const int number : m_model.items) m_listItems->addTopLevelItem(new QTreeWidgetItem({Text(number)}));
  // Possible only now, as the row has to exist before it can be selected.
  SelectItem(m_model.selectedItem);
  m_listItems->setFocus();
  ShowItemView();
}

void CKYR2ViewLogicAdjustCommonResultConfirmDlg::ShowItemView() {
  m_stcPicture->setVisible(m_model.pictureShown);
  m_stcPicture->setPixmap(QPixmap::fromImage(lang::LoadBitmap(static_cast<std::uint32_t>(m_model.picture), kPictureMask)));
  m_text->setGeometry(m_model.textWide ? m_rcTextWide : m_rcText);
  // Text number 0 leaves the former text in place.
  if (m_model.text != 0) m_text->setText(Text(m_model.text));
  m_text->show();
  update();
}

void CKYR2ViewLogicAdjustCommonResultConfirmDlg::SelectItem(int item) {
  QTreeWidgetItem* row = m_listItems->topLevelItem(item);
  // An index outside the list, -1 included, finds no row and leaves the selection alone.
  if (!row) return;
  m_listItems->setCurrentItem(row);
  row->setSelected(true);
}

// Gives the lowest selected row, or -1 when nothing is selected. The delegate calls it for each
// cell it paints.
int CKYR2ViewLogicAdjustCommonResultConfirmDlg::FirstSelectedItem() const {
  int first = -1;
  for (const QModelIndex& index : m_listItems->selectionModel()->selectedRows()) {
    if (first < 0 || index.row() < first) first = index.row();
  }
  return first;
}

void CKYR2ViewLogicAdjustCommonResultConfirmDlg::OnItemSelected() {
  // The model may answer with another row than the one clicked, so its answer is what gets
  // selected and sent to the wizard.
  const int item = m_model.OnItemSelected(FirstSelectedItem());
  SelectItem(item);
  m_listItems->setFocus();
  ShowItemView();
  if (m_wizard) platform::Send(m_wizard, WM_RESULT_ITEM_SELECTED, static_cast<std::uintptr_t>(item), 0);
}

void CKYR2ViewLogicAdjustCommonResultConfirmDlg::OnListKeepSelection() {
  m_model.OnListKeepSelection(FirstSelectedItem());
  SelectItem(m_model.selectedItem);
  m_listItems->setFocus();
  // The delegate colours rows by the selection, so the whole list is repainted. Unlike
  // OnItemSelected, the wizard gets no message here.
  m_listItems->viewport()->update();
}

bool CKYR2ViewLogicAdjustCommonResultConfirmDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    if (m_wizard) platform::Send(m_wizard, WM_WIZARD_ESCAPE, static_cast<std::uintptr_t>(m_model.mode), 0);
    // Escape ends here even without a wizard, so the base class does not see it.
    return true;
  }
  // The list's clicks as it reports them: once the list has handled the
  // release (its selection is final then).
  if (target == m_listItems->viewport() && !m_forwarding) {
    // Qt reports a double click as press, release, double click, release. The first release counts
    // as a click; this flag makes the second one only keep the selection.
    if (event->type() == QEvent::MouseButtonDblClick) m_afterDoubleClick = true;
    if (event->type() == QEvent::MouseButtonRelease) {
      const bool leftClick = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !m_afterDoubleClick;
      m_afterDoubleClick = false;
      // sendEvent brings the same event back into this method. The flag lets it pass on to the
      // list instead of being forwarded again without end.
      m_forwarding = true;
      QCoreApplication::sendEvent(target, event);
      m_forwarding = false;
      if (leftClick)
        OnItemSelected();
      else
        OnListKeepSelection();
      // The list has already had the release, so the first delivery stops here.
      return true;
    }
  }
  return CBaseDialog::PreTranslateMessage(target, event);
}
