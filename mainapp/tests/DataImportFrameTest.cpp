// The File menu's data import in the main frame offscreen, driven as a user
// would: a project made by projtool, its node selected, command 14157, the
// file dialog given a CSV file, the wizard given its rows and OK; the new
// node is in the project and saved.

#include "FrameWidgetFixture.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "ProjectCommands.h"
#include "KYR2ViewLogicDataImportDlg.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class DataImportFrame : public mainapptest::FrameWidgetFixture {};

TEST_F(DataImportFrame, FileMenuImportAddsANodeToTheProject) {
  const std::string project = (folders_.work() / "p.kyr").string();
  ASSERT_EQ(kyrtest::RunProcess({KYR_PROJTOOL, "new", project}).exit_code, 0);
  // A node time of its own: the import adds its node at the time of day, and
  // two nodes of one kind and time are refused.
  ASSERT_EQ(kyrtest::RunProcess({KYR_PROJTOOL, "addnode", project, "--type", "106", "--time", "260101120000"}).exit_code, 0);
  const auto csv = folders_.work() / "data.txt";
  kyrtest::WriteText(csv, "pos,force\nmm,N\n1,10\n2,20\n3,30\n4,40\n5,50\n");
  Show(1000, 700);
  ASSERT_EQ(frame_->ProjectCommands().OpenProjectByPath(QString::fromStdString(project)), 1);
  const int projectId = frame_->Protocol().Call(WM_GET_SELECTED_PROJECT);
  CKYR2ViewProjectData* data = dataMng_->GetProjectDataPointer(projectId);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->GetOneTimeCount(), 1);
  _stNodeMsg node{data->GetOneTimeAt(0)->GetNodeID(), data->GetOneTimeAt(0)->GetNodeFuncType(), projectId};
  ASSERT_EQ(frame_->Protocol().Call(WM_SELECT_NODE, reinterpret_cast<std::uintptr_t>(&node)), 1);

  // The user's part: the file dialog, then the wizard.
  // The file dialog is given the file's folder and name and accepted; a
  // second dialog is cancelled.
  int fileDialogs = 0;
  bool wizardShown = false;
  QPointer<QFileDialog> firstFiles;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      if (fileDialogs == 0) {
        firstFiles = files;
        ++fileDialogs;
      }
      if (files == firstFiles) {
        // The name is typed into the dialog's own name edit in the file's
        // folder: selectFile alone can be undone while the folder loads.
        files->setDirectory(QString::fromStdString(csv.parent_path().string()));
        if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
          name->setText(QString::fromStdString(csv.filename().string()));
        } else {
          files->selectFile(QString::fromStdString(csv.string()));
        }
        QMetaObject::invokeMethod(files, "accept");
      } else {
        ++fileDialogs;
        files->reject();
      }
    } else if (auto* wizard = dynamic_cast<CKYR2ViewLogicDataImportWizardDlg*>(modal); wizard && !wizardShown) {
      wizardShown = true;
      qobject_cast<QLineEdit*>(wizard->GetDlgItem(CDataImportDlgBase::kNameRow))->setText("1");
      qobject_cast<QLineEdit*>(wizard->GetDlgItem(CDataImportDlgBase::kUnitRow))->setText("2");
      qobject_cast<QLineEdit*>(wizard->GetDlgItem(CDataImportDlgBase::kDataRow))->setText("3");
      EXPECT_TRUE(wizard->grab().toImage().save(QString::fromStdString(folders_.Screenshot("data_import_frame").string())));
      qobject_cast<QPushButton*>(wizard->GetDlgItem(CDataImportDlgBase::kOk))->click();
    }
  });
  user.start(20);
  frame_->OnCommand(14157);
  user.stop();
  EXPECT_EQ(fileDialogs, 1);
  EXPECT_TRUE(wizardShown);
  ASSERT_EQ(data->GetOneTimeCount(), 2);
  CKYR2ViewOneTimeAdjustData* imported = data->GetOneTimeAt(1);
  ASSERT_EQ(imported->GetImportCount(nullptr), 1);
  EXPECT_EQ(imported->GetImportData(0, nullptr)->ChannelSettings[1].AxisName, "force[IN1]");
}

}  // namespace
