// The save-selected-nodes dialog.

#include "KYR2SaveSelectedNodeDlg.h"

#include "BrowseDlg.h"
#include "ProjectPaths.h"
#include "lang/ResourceBitmap.h"
#include "lang/language_resource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr unsigned int kStringSaveAs = 14121;
// Refuse uses these numbers to load the text and also passes them to ShowErrMsg, so an override
// can tell the cases apart without reading the text.
constexpr unsigned int kStringNameInUse = 20677;
constexpr unsigned int kStringBadName = 20679;
constexpr unsigned int kStringBadFolder = 20678;
constexpr unsigned int kStringTooLong = 20680;
constexpr unsigned int kStringFileExists = 20593;
constexpr std::uint32_t kBitmapNodes = 17001;
constexpr std::uint32_t kMaskColour = 0xFF00FF;
constexpr int kTitleChars = 10;
constexpr int kNodeRole = Qt::UserRole;       // data ID, kind, project ID
constexpr int kImageRole = Qt::UserRole + 1;  // the item's image number

QString Text(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

// Only the first "%s" is replaced, and a text without one comes back unchanged. An argument that
// itself holds "%s" isn't expanded again.
QString WithArgument(unsigned int id, const QString& argument) {
  QString text = Text(id);
  const qsizetype at = text.indexOf(QStringLiteral("%s"));
  if (at >= 0) text.replace(at, 2, argument);
  return text;
}

// The three values must stay in the order AddNode stores them, which is also the field order of
// _stNodeMsg. An item without this data gives a default node.
_stNodeMsg NodeOf(const QTreeWidgetItem* item) {
  const QList<QVariant> v = item->data(0, kNodeRole).toList();
  if (v.size() != 3) return {};
  return _stNodeMsg{v[0].toInt(), v[1].toInt(), v[2].toInt()};
}

}  // namespace

CKYR2SaveSelectedNodeDlg::CKYR2SaveSelectedNodeDlg(QWidget* parent) : CBaseDialog() {
  // The base is built without a parent. Passing the window flags along keeps this a window of its
  // own, as setParent with the parent alone would turn it into an embedded child.
  setParent(parent, windowFlags());
  m_tree = new QTreeWidget(this);
  m_tree->setHeaderHidden(true);
  m_folderEdit = new QLineEdit(this);
  m_nameEdit = new QLineEdit(this);
  m_fileType = new QComboBox(this);
  m_selectAll = new QCheckBox(this);
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  auto* save = new QPushButton(Text(14120).isEmpty() ? QStringLiteral("Save") : Text(14120), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  save->setDefault(true);
  SetDlgItem(kTree, m_tree);
  SetDlgItem(kFolderEdit, m_folderEdit);
  SetDlgItem(kBrowse, browse);
  SetDlgItem(kNameEdit, m_nameEdit);
  SetDlgItem(kFileType, m_fileType);
  SetDlgItem(kSelectAll, m_selectAll);
  SetDlgItem(kSave, save);

  auto* grid = new QGridLayout(this);
  grid->addWidget(m_tree, 0, 0, 1, 3);
  grid->addWidget(m_selectAll, 1, 0, 1, 3);
  grid->addWidget(m_folderEdit, 2, 0, 1, 2);
  grid->addWidget(browse, 2, 2);
  grid->addWidget(m_nameEdit, 3, 0, 1, 2);
  grid->addWidget(m_fileType, 4, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 5, 0, 1, 3);
  resize(380, 420);

  const QImage strip = lang::LoadBitmap(kBitmapNodes, kMaskColour);
  // Without the bitmap the list stays empty and the items show no icon, but checking still works
  // because the state is kept in kImageRole.
  if (!strip.isNull()) m_images = lang::SplitStrip(strip, 16);

  connect(save, &QPushButton::clicked, this, [this] { OnBtnClickedSave(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(browse, &QPushButton::clicked, this, [this] { OnBtnBrowseClicked(); });
  // This must be clicked, not toggled. ToggleItem calls setChecked, and with toggled, unchecking
  // one leaf would clear the box and then uncheck all the others.
  connect(m_selectAll, &QCheckBox::clicked, this, [this] { OnBtnSelectAllClicked(); });
  // These two handlers keep m_folder and m_name equal to the edits, whether the user types or
  // setText is called.
  connect(m_folderEdit, &QLineEdit::textChanged, this, [this](const QString& t) { m_folder = t; });
  connect(m_nameEdit, &QLineEdit::textChanged, this, [this](const QString& t) { m_name = t; });
}

// For "/jobs/a.b.kyr" the separator is at 5 and the last dot at 9, so the name is the 3 characters
// "a.b" and the folder is "/jobs".
void CKYR2SaveSelectedNodeDlg::SetDefaultPath(const QString& path) {
  const int separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  const int dot = path.lastIndexOf(u'.');
  if (separator < 0 || dot < 0 || dot < separator) return;
  m_name = path.mid(separator + 1, dot - separator - 1);
  m_folder = path.left(separator);
}

void CKYR2SaveSelectedNodeDlg::SetProjectInfo(const QList<_stNodeMsg>& nodes, const QStringList& texts) {
  m_nodes = nodes;
  m_texts = texts;
}

// Trims the members themselves, so GetProjectName also gives the name without leading spaces
// afterwards. Trailing spaces of the name stay.
QString CKYR2SaveSelectedNodeDlg::GetPathName() {
  m_folder = m_folder.trimmed();
  while (!m_name.isEmpty() && m_name.front().isSpace()) m_name.remove(0, 1);
  return projectpaths::JoinProjectPath(m_folder, m_name);
}

bool CKYR2SaveSelectedNodeDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  SetTitle();
  ShowProjectView();
  // ShowProjectView adds the leaves as checked, so the box starts out checked to match.
  m_selectAll->setChecked(true);
  m_fileType->clear();
  m_fileType->addItem(QStringLiteral("Project Files(*.kyr)"));
  m_fileType->setCurrentIndex(0);
  // setText fires textChanged, whose handler writes the member. The copies keep the argument
  // separate from the string being overwritten.
  const QString folder = m_folder;
  const QString name = m_name;
  m_folderEdit->setText(folder);
  m_nameEdit->setText(name);
  m_nameEdit->setFocus();
  m_nameEdit->selectAll();
  return true;
}

// A 12-character name shows its first 10 characters, then "..." and ".kyr ". The title is set once
// at the start and doesn't follow later typing.
void CKYR2SaveSelectedNodeDlg::SetTitle() {
  QString shown = m_name;
  if (shown.size() > kTitleChars) shown = shown.left(kTitleChars) + QStringLiteral("...");
  setWindowTitle(shown + QStringLiteral(".kyr ") + Text(kStringSaveAs));
}

// The number in kImageRole is the real check state and the icon only shows it. A number outside
// the image list leaves the icon as it was.
void CKYR2SaveSelectedNodeDlg::SetItemImage(QTreeWidgetItem* item, int image) {
  item->setData(0, kImageRole, image);
  if (image >= 0 && image < m_images.size()) item->setIcon(0, QIcon(QPixmap::fromImage(m_images[image])));
}

// The nodes must come in order: DataID 0 starts a group and becomes `selected`, and later nodes go
// under it. DataIDs 0, 5, 7, 0, 9 give one group with two leaves and one with a single leaf. A
// leaf before any group is dropped.
QTreeWidgetItem* CKYR2SaveSelectedNodeDlg::AddNode(const QString& text, int image, const _stNodeMsg& node,
                                                   QTreeWidgetItem*& selected) {
  if (text.isEmpty() || node.ProjectID < 1 || node.FunctionKind < 1 || node.DataID < 0) return nullptr;
  QTreeWidgetItem* item = nullptr;
  if (node.DataID == 0) {
    item = new QTreeWidgetItem(m_tree);
    selected = item;
  } else {
    if (!selected) return nullptr;
    item = new QTreeWidgetItem(selected);
    selected->setExpanded(true);
  }
  item->setText(0, text);
  item->setData(0, kNodeRole, QList<QVariant>{node.DataID, node.FunctionKind, node.ProjectID});
  SetItemImage(item, image);
  return item;
}

void CKYR2SaveSelectedNodeDlg::ShowProjectView() {
  m_tree->clear();
  // The lists are matched by index, so with different lengths the tree stays empty rather than
  // pairing texts with the wrong nodes.
  if (m_nodes.size() != m_texts.size()) return;
  QTreeWidgetItem* selected = nullptr;
  for (qsizetype i = 0; i < m_nodes.size(); ++i) {
    AddNode(m_texts[i], m_nodes[i].DataID < 1 ? kImageFunction : kImageChecked, m_nodes[i], selected);
  }
  for (int i = 0; i < m_tree->topLevelItemCount(); ++i) m_tree->topLevelItem(i)->setExpanded(true);
  if (m_tree->topLevelItemCount() > 0) m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void CKYR2SaveSelectedNodeDlg::ToggleItem(QTreeWidgetItem* item) {
  if (!item) return;
  // Read once before both tests; reading it again would let the second test undo the first.
  // Function nodes match neither, so a click leaves them alone.
  const int image = item->data(0, kImageRole).toInt();
  if (image == kImageUnchecked) SetItemImage(item, kImageChecked);
  if (image == kImageChecked) SetItemImage(item, kImageUnchecked);
  m_selectAll->setChecked(IsAllChecked());
}

// Only an unchecked leaf counts against the result. Function nodes are ignored, and an empty tree
// gives true.
bool CKYR2SaveSelectedNodeDlg::IsAllChecked() const {
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
    if ((*it)->data(0, kImageRole).toInt() == kImageUnchecked) return false;
  }
  return true;
}

bool CKYR2SaveSelectedNodeDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  // The tree is a scroll area, so mouse presses arrive at its viewport while key presses arrive at
  // the tree itself. A right click selects the item without toggling it.
  if (event->type() == QEvent::MouseButtonPress && target == m_tree->viewport()) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (QTreeWidgetItem* item = m_tree->itemAt(mouse->position().toPoint())) {
      m_tree->setCurrentItem(item);
      if (mouse->button() == Qt::LeftButton) ToggleItem(item);
    }
    m_tree->setFocus();
  } else if (event->type() == QEvent::KeyPress && target == m_tree &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    ToggleItem(m_tree->currentItem());
    m_tree->setFocus();
  }
  // Returning false lets the tree handle the event as well.
  return false;
}

void CKYR2SaveSelectedNodeDlg::OnBtnSelectAllClicked() {
  // By the time clicked fires, the box already has its new state, so that state is what the leaves
  // take on.
  const int image = m_selectAll->isChecked() ? kImageChecked : kImageUnchecked;
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
    const int current = (*it)->data(0, kImageRole).toInt();
    if (current == kImageChecked || current == kImageUnchecked) SetItemImage(*it, image);
  }
}

void CKYR2SaveSelectedNodeDlg::OnBtnBrowseClicked() {
  // The picker works on a copy, so m_folder changes only when it reports a choice.
  QString folder = m_folder;
  if (BrowseFolder(folder)) m_folder = folder;
  m_folderEdit->setText(m_folder);
}

bool CKYR2SaveSelectedNodeDlg::BrowseFolder(QString& folder) { return BrowseDlg::ShowBrowseDlg(this, folder, 0); }

void CKYR2SaveSelectedNodeDlg::ShowErrMsg(unsigned int, const QString& text) {
  QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
  // Names and paths go into the text, and the automatic format could render one that looks like
  // markup instead of showing it as typed.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// The box is modal, so the focus is set after it closes. With all the text selected, the next
// typing replaces the refused entry. The dialog stays open.
void CKYR2SaveSelectedNodeDlg::Refuse(unsigned int stringId, const QString& argument, QLineEdit* focus) {
  ShowErrMsg(stringId, WithArgument(stringId, argument));
  focus->setFocus();
  focus->selectAll();
}

bool CKYR2SaveSelectedNodeDlg::IsExistProjectName() const { return m_openNames.contains(m_name, Qt::CaseSensitive); }

void CKYR2SaveSelectedNodeDlg::OnBtnClickedSave() {
  if (IsExistProjectName()) return Refuse(kStringNameInUse, m_name, m_nameEdit);
  QString name = m_name;
  while (!name.isEmpty() && name.front().isSpace()) name.remove(0, 1);
  // The name is tested before the join, because a "/" in it would afterwards look like part of the
  // folder: "a/b" would become a file "b.kyr" in a folder "a".
  if (name.isEmpty() || projectpaths::HasForbiddenNameChar(name)) return Refuse(kStringBadName, m_name, m_nameEdit);
  const QString path = GetPathName();
  // Each refusal puts the focus on the field to correct: the folder for a bad folder or a path
  // that is too long, otherwise the name.
  switch (projectpaths::CheckProjectPath(path)) {
    case projectpaths::kPathOk: break;
    case projectpaths::kPathBadName: return Refuse(kStringBadName, m_name, m_nameEdit);
    case projectpaths::kPathBadFolder: return Refuse(kStringBadFolder, path, m_folderEdit);
    case projectpaths::kPathTooLong: return Refuse(kStringTooLong, path, m_folderEdit);
    case projectpaths::kPathExists: return Refuse(kStringFileExists, m_name, m_nameEdit);
  }
  // Done only after the checks have passed, and before EndDialog, so that the caller finds the
  // nodes ready on IDOK.
  GetCheckedNodeMsg();
  EndDialog(IDOK);
}

void CKYR2SaveSelectedNodeDlg::GetCheckedNodeMsg() {
  m_chosen.clear();
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
    // Items with children are groups, so only checked leaves are taken, in tree order. The clear
    // above keeps an earlier selection from being added again.
    if ((*it)->childCount() == 0 && (*it)->data(0, kImageRole).toInt() == kImageChecked) m_chosen.push_back(NodeOf(*it));
  }
}
