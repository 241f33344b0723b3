#pragma once
// CKYR2SaveSelectedNodeDlg: picks data nodes of the selected project and
// the folder and name of a new project file for the frame's save as. The
// frame fills it before DoModal (default path, open project names, the
// project's nodes and texts) and reads the path, the name and the checked
// nodes after IDOK; the dialog copies nothing itself.

#include "NcSysRecords.h"
#include "lang/BaseDialog.h"

#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

class CKYR2SaveSelectedNodeDlg : public CBaseDialog {
 public:
  static constexpr unsigned int kTemplate = 17840;
  static constexpr unsigned int kTree = 17841;
  static constexpr unsigned int kFolderEdit = 17842;
  static constexpr unsigned int kBrowse = 17843;
  static constexpr unsigned int kNameEdit = 17844;
  static constexpr unsigned int kFileType = 17845;
  static constexpr unsigned int kSelectAll = 17846;
  static constexpr unsigned int kSave = IDOK;
  // Images of bitmap 17001: a function node, unchecked and checked leaves.
  static constexpr int kImageFunction = 1;
  static constexpr int kImageUnchecked = 3;
  static constexpr int kImageChecked = 4;

  explicit CKYR2SaveSelectedNodeDlg(QWidget* parent = nullptr);

  // The name (between the last separator and the last ".") and the folder
  // (before the separator) of the path; nothing changes for another shape.
  void SetDefaultPath(const QString& path);
  void SetCurProjectNames(const QStringList& names) { m_openNames = names; }
  void SetProjectInfo(const QList<_stNodeMsg>& nodes, const QStringList& texts);

  // Folder and name joined, then ".kyr" (the members are trimmed).
  QString GetPathName();
  QString GetProjectName() const { return m_name; }
  const QList<_stNodeMsg>* GetSelectNodeInfo() const { return &m_chosen; }

  bool OnInitDialog() override;
  bool PreTranslateMessage(QObject* target, QEvent* event) override;

  // The save button: the checks, then IDOK with the checked nodes.
  void OnBtnClickedSave();
  void OnBtnBrowseClicked();
  void OnBtnSelectAllClicked();
  // The tree's item check of a click or a space: 3 to 4 and back.
  void ToggleItem(QTreeWidgetItem* item);

  QTreeWidget* Tree() const { return m_tree; }

 protected:
  // A warning box with the text of string stringId; the tests and the
  // shell see it here with its number.
  virtual void ShowErrMsg(unsigned int stringId, const QString& text);
  // The folder picker; the tests answer it here.
  virtual bool BrowseFolder(QString& folder);

 private:
  void SetTitle();
  void ShowProjectView();
  QTreeWidgetItem* AddNode(const QString& text, int image, const _stNodeMsg& node, QTreeWidgetItem*& selected);
  bool IsExistProjectName() const;
  bool IsAllChecked() const;
  void SetItemImage(QTreeWidgetItem* item, int image);
  void GetCheckedNodeMsg();
  void Refuse(unsigned int stringId, const QString& argument, QLineEdit* focus);

  QTreeWidget* m_tree = nullptr;
  QLineEdit* m_folderEdit = nullptr;
  QLineEdit* m_nameEdit = nullptr;
  QComboBox* m_fileType = nullptr;
  QCheckBox* m_selectAll = nullptr;
  QList<QImage> m_images;
  QList<_stNodeMsg> m_chosen;
  QList<_stNodeMsg> m_nodes;
  QStringList m_texts;
  QString m_folder;
  QString m_name;
  QStringList m_openNames;
};
