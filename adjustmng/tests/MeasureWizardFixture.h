/*
 * Sets up a measurement wizard model without a dialog or a control behind it. Make creates the NC
 * record, a data node on it and the model, then binds them to the fakes; Start goes on to fill the
 * axis and item lists. Tests set the fakes' fields to steer the answers, change cells through
 * Edit, and read the results from the model, the node's record and what the fakes recorded. SetUp
 * has to load the string table first, since texts are looked up by number.
 */
#pragma once
// A measurement wizard model on an NC record made here (part systems, a
// sub-system mask, spindles, PLC axes), a new data node of the kind, and
// fakes of the project, the core interface, the message boxes and the
// dialog's hooks. The English string table is loaded.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AdjustPorts.h"
#include "AdjustRecords.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MeasureItemTables.h"
#include "MeasureWizardModel.h"
#include "NcSysRecords.h"
#include "lang/language_resource.h"
#include "testsupport/test_support.h"

namespace measuretest {

inline QString L(int id) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(id))); }

struct FakeProject : IAdjustProject {
  bool dravik = false;
  bool IsReadAllPrm() const override { return false; }
  bool IsShowAllPrm() const override { return false; }
  void AddAllPrm(std::unique_ptr<_stAllPRM>) override {}
  bool IsDravikProject() const override { return dravik; }
  QString DrivenAxisCommandAxisName(int system, const QString& syncName) const override {
    // System 1 with the name Y gives C1Y; an empty name gives an empty string, meaning no command
    // axis.
    return syncName.isEmpty() ? QString() : QStringLiteral("C%1%2").arg(system).arg(syncName);
  }
  void AddAdjustNode(CKYR2ViewOneTimeAdjustData*) override {}
  bool SaveProject() override { return true; }
  bool GetAxisInfo(int, int, _stSynAxisInfo&) const override { return false; }
  int GetDrivenAxisNo(int, const QString&) const override { return -1; }
};

struct FakeCore : IMeasureWizardCore {
  QStringList params;  // parameter 3106 of each spindle
  std::uint32_t paramResult = 0;
  int tapType = 0;
  int paramReads = 0;
  std::uint32_t GetNCTabType(_stMeasureTapData* tap) override {
    if (tap) tap->TapType = tapType;
    return 0;
  }
  std::uint32_t GetSPPLCAxisParams(int number, int count, int, QStringList& values) override {
    // Counted before the checks, so failed reads are included.
    ++paramReads;
    // A set paramResult is returned as the error for any number. Without one, a number other than
    // 3106 still fails, with 1. The values are left untouched in both cases.
    if (number != 3106 || paramResult != 0) return paramResult ? paramResult : 1;
    // Hands out fewer values than asked for when params is shorter: two entries and a count of 3
    // give two.
    values = params.mid(0, count);
    return 0;
  }
  QString GetErrorMessage(std::uint32_t code, std::uint32_t*) override { return QStringLiteral("error %1").arg(code); }
};

struct Shown {
  int number;
  QString text;
  unsigned int style;
};

// Gives the same answer to each box until the test changes it, and keeps the boxes in the order
// shown.
struct RecordingPrompter : IMeasurePrompter {
  std::vector<Shown> shown;
  int answer = adjustmng::kIdOk;
  int Show(int number, const QString& text, unsigned int style) override {
    shown.push_back({number, text, style});
    return answer;
  }
  QList<int> Numbers() const {
    QList<int> n;
    for (const Shown& s : shown) n.append(s.number);
    return n;
  }
};

struct Hooks : IMeasureWizardHooks {
  QString developerMode;
  int programs = 0, resets = 0;
  // Counts the request and reports 1 without making a program, so the model's program text is not
  // changed from here.
  int GetMeasureProgram(int) override { return ++programs, 1; }
  void ResetSettingChannels() override { ++resets; }
  QString ReadConfig(const QString& section, const QString& key) override {
    return section == QLatin1String("ADVANCE") && key == QLatin1String("DEVELOPER_MODE") ? developerMode : QString();
  }
};

inline _stAxisBasicInfo Axis(const QString& name, int type = 0, int sync = 0, const QString& syncName = {},
                             const QString& driver = {}) {
  _stAxisBasicInfo axis;
  axis.szAxisName = name;
  axis.iAxisType = type;
  axis.SyncType = sync;
  axis.SyncName = syncName;
  axis.szDriver = driver;
  return axis;
}

// Part systems of the given axes, `spindles` spindles S1..., `plc` PLC axes.
inline std::unique_ptr<_stNcSysInfo> Nc(const QList<QStringList>& systems, int spindles, int plc = 0, int subMask = 0) {
  // Two systems X Y Z and X Y with one spindle give NCSysNum 2, axis counts 3 and 2, and the
  // spindle S1.
  auto nc = std::make_unique<_stNcSysInfo>();
  nc->NCType = QStringLiteral("ZK50V");
  nc->NCSysNum = static_cast<int>(systems.size());
  nc->NcSubSysInfo = subMask;
  for (const QStringList& names : systems) {
    AxisBasicInfoList list;
    for (const QString& n : names) list.append(Axis(n));
    // The count and the axis list are appended in the same pass, so the same index finds both for
    // a system.
    nc->NCAxisNum.append(static_cast<std::uint32_t>(list.size()));
    nc->SysAxisLists.append(list);
  }
  nc->MainAxisNum = spindles;
  for (int i = 1; i <= spindles; ++i) nc->MainAxisList.append(Axis(QStringLiteral("S%1").arg(i), 0, 0, {}, QStringLiteral("D-SP")));
  nc->PLCAxisNum = plc;
  for (int i = 1; i <= plc; ++i) nc->PLCAxisList.append(Axis(QStringLiteral("PLC%1").arg(i)));
  return nc;
}

class MeasureModelTest : public testing::Test {
 protected:
  void SetUp() override {
    // Set before the load below, which must succeed: a fatal failure in SetUp keeps the test body
    // from running.
    setenv("KYR_PROGRAM_DIR", kyrtest::ProgramDir().c_str(), 1);
    ASSERT_TRUE(lang::LoadLanguageResource("437", nullptr));
  }

  // The model of `kind` bound to a new node of the NC; `nc` stays the test's.
  CMeasureWizardModel& Make(int kind, std::unique_ptr<_stNcSysInfo> nc = nullptr, int inputUnit = 0) {
    // Without a record the model gets one system X Y Z and one spindle. The fixture owns it
    // because the node and the binding take bare pointers.
    nc_ = nc ? std::move(nc) : Nc({{"X", "Y", "Z"}}, 1);
    node_ = std::make_unique<CKYR2ViewOneTimeAdjustData>(nc_.get());
    model_ = std::make_unique<CMeasureWizardModel>(kind);
    CMeasureWizardModel::Binding b;
    b.node = node_.get();
    b.nc = nc_.get();
    b.project = &project_;
    b.core = &core_;
    b.prompter = &prompter_;
    b.hooks = &hooks_;
    b.inputUnit = inputUnit;
    b.resamplingMode = resamplingMode_;
    // In a resampling mode the new node also serves as the old measurement, so a test must set
    // resamplingMode_ before it calls Make.
    b.resampled = resamplingMode_ != 0 ? node_.get() : nullptr;
    // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(model_->Bind(b));
    return *model_;
  }

  // The wizard's start: axes, item and curve lists with defaults, stored.
  CMeasureWizardModel& Start(int kind, std::unique_ptr<_stNcSysInfo> nc = nullptr, int inputUnit = 0) {
    CMeasureWizardModel& m = Make(kind, std::move(nc), inputUnit);
    m.ShowAxisNameList();
    m.ShowItemSettings();
    return m;
  }

  QStringList Column(CListCtrlModel& list, int column) {
    QStringList texts;
    for (int n = 0; n < list.RowCount(); ++n) texts << list.GetItemText(n, column);
    return texts;
  }

  // An edit of the item list as its editor reports it.
  void Edit(int row, const QString& text, int list = measurewizard::kItemList) {
    model_->SetCurrentList(list);
    // The list must be chosen first, as this call carries just the packed cell: row 2 becomes
    // 131073, which is row 2, column 1.
    model_->OnListSetValue((row << 16) + 1, text);
  }

  template <typename T>
  T* Object() {
    // The cast is unchecked, so T has to be the record type that belongs to the kind given to
    // Make.
    return static_cast<T*>(node_->GetAdjustDataObject());
  }

  int resamplingMode_ = 0;
  kyrtest::ScopedEnv programs_{"KYR_PROGRAM_DIR"};
  FakeProject project_;
  FakeCore core_;
  RecordingPrompter prompter_;
  Hooks hooks_;
  // Members are destroyed in reverse order: the model goes first, then the node, then the NC
  // record both point to.
  std::unique_ptr<_stNcSysInfo> nc_;
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> node_;
  std::unique_ptr<CMeasureWizardModel> model_;
};

}  // namespace measuretest
