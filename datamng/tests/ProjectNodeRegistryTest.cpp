// The project's node registry, ALL.PRM nodes and the template project:
// numbering and names at open, duplicates, copies, deletes and compare
// nodes, lazy ALL.PRM snapshots, and elements this version cannot read.

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "KYR2ViewTempletProjectData.h"
#include "KYR2IniDataFile.h"
#include "NodeFixtures.h"
#include "ProjectFixtures.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using projecttest::MakeNc;
using projecttest::ProgramFolder;

// Builds small project files with known nodes and compares the project's lists and lookups with
// what the container holds. AddNode and Prm make the records, WriteSample saves three data nodes
// and one ALL.PRM node, and FindNode and DisplayTexts find them again by text, since the data IDs
// given at open depend on the container's order. Several tests write with one manager and read
// with another, so that what they check has gone through the file. Layouts that a project does not
// write itself are made by editing the container directly, before another manager opens it.
const QChar kMark(0x0006);

// A VGN (104) or frequency-response (103) node of the project, saved with the project.
CKYR2ViewOneTimeAdjustData* AddNode(CKYR2ViewProjectData& project, std::uint8_t* buffer, int id, int type,
                                    const QString& name) {
  // The buffer is the manager's one work buffer, shared by the nodes, so nodes are filled one
  // after another. Once added, the node is left to the project: tests remove it through the
  // project and do not delete it themselves.
  auto* node = new CKYR2ViewOneTimeAdjustData(project.GetNcSysInfo());
  project.SetFilePtrAndDataMap(node);
  node->SetBuffer(reinterpret_cast<char*>(buffer));
  // The name carries three things: X_001(210304102030) gives axis X, serial 001 and the adjust
  // time, which also becomes the name of the node's storage.
  node->SetOnetimeBasicInfo(id, type, name, nullptr);
  // Any type other than 104 is filled with frequency-response data, so a caller with a third kind
  // needs its own branch here.
  if (type == kNodeVGN) {
    nodetest::FillVGN(*node);
  } else {
    nodetest::FillFreRespond(*node);
  }
  // The length 8 is that of the text without its closing zero byte; both go together when the
  // sample changes.
  node->SetSampledData("a,b\n1,2\n", 8);
  project.AddOneTimeObject(node);
  return node;
}

// Looks by axis and serial without the time. The first match wins, which matters once a duplicate
// of the same name is in the list, and a null result is for the caller to check.
CKYR2ViewOneTimeAdjustData* FindNode(const CKYR2ViewProjectData& project, const QString& name) {
  for (int i = 0; i < project.GetOneTimeCount(); ++i) {
    if (project.GetOneTimeAt(i)->GetNodeName(1) == name) return project.GetOneTimeAt(i);
  }
  return nullptr;
}

// Keeps the registry's own order, so a caller can compare order as well as content. Tests that
// care for the content alone sort the result or use contains().
QStringList DisplayTexts(const CKYR2ViewProjectData& project) {
  QStringList texts;
  for (const _stALLNodeInfo& info : *project.GetAllNodeInfo()) texts.append(info.Name);
  return texts;
}

// The time text doubles as the storage name. The ID is 100 for each record made here, so a test
// that adds several to one project sets other IDs itself. DataLength starts as the full size of
// the text; after a reload it ends at the last %, if there is one.
std::unique_ptr<_stAllPRM> Prm(const QString& time, const QByteArray& text, const QString& name = QString()) {
  std::unique_ptr<_stAllPRM> record;
  CKYR2ViewProjectData::NewAllPrmConstruct(record);
  record->ID = 100;
  record->StorageName = time;
  record->AllPrmNodeName = name;
  record->Data = text;
  record->DataLength = static_cast<int>(text.size());
  return record;
}

// Writes a project of three nodes and one ALL.PRM node.
void WriteSample(const QString& file) {
  // The ASSERT checks return from this helper alone, not from the test that called it; the caller
  // then notices at its own open.
  CKYR2ViewDataMng mng;
  ASSERT_EQ(mng.NewProject(file, MakeNc({3})), 1);
  CKYR2ViewProjectData* project = mng.GetProjectDataPointer(1);
  std::uint8_t* buffer = mng.GetTempBuffer();
  AddNode(*project, buffer, 1, kNodeVGN, "X_001(210304102030)");
  AddNode(*project, buffer, 2, kNodeVGN, "X_002(210305111213)");
  AddNode(*project, buffer, 3, kNodeFreRespond, "Z_003(210306010203)");
  ASSERT_EQ(project->AddAllPrmInfo(Prm("210307000000", "N1 1\n%\r\n", "Before tuning")), 1);
  ASSERT_EQ(mng.SaveProject(1), 1);
  // The NC information is stored by a worker, which has to finish before the manager goes at the
  // end of this function and the test opens the file.
  project->WaitNcBasicInfoSaved();
}

TEST(NodeRegistry, OpenNumbersNodesInTheContainersOrderWithTheirDisplayTexts) {
  ProgramFolder folder;
  const QString file = folder.File("nodes.kyr");
  WriteSample(file);
  CKYR2ViewDataMng mng;
  const int id = mng.OpenProject(file, nullptr);
  ASSERT_NE(id, -1);
  CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(id);
  EXPECT_TRUE(project.GetOpenFailNodes().isEmpty()) << project.GetOpenFailNodes().join(u',').toStdString();

  // Expected: the root's children in the container's order, and each kind storage's children likewise.
  CKYR2VIEWStgDataFile& stg = project.GetStgDataFile();
  // The expected texts come from walking the container itself, so the test does not assume in
  // which order it lists its children. Storages such as NCBasicInfo add nothing, because they hold
  // no nodes.
  QStringList roots;
  stg.GetChildList(nullptr, roots);
  QStringList expected;
  for (const QString& root : roots) {
    QStringList children;
    stg.GetChildList(stg.GetChild(root, nullptr), children);
    for (const QString& child : children) {
      if (root == "AllPrm") expected.append("Before tuning (" + CKYR2ViewProjectData::GetTimeData(child) + ")");
      if (root == "VGN" || root == "FreRespond") {
        // The adjust time identifies the node, since the storage name is the time; the serial has
        // to be supplied from what WriteSample wrote.
        const QString serial = child == "210304102030" ? "X_001" : child == "210305111213" ? "X_002" : "Z_003";
        expected.append(serial + " (" + CKYR2ViewProjectData::GetTimeData(child) + ")");
      }
    }
  }
  EXPECT_EQ(DisplayTexts(project), expected);
  EXPECT_TRUE(expected.contains("X_001 (21-03-04 10:20:30)"));
  // Three data nodes and the ALL.PRM node share one run of IDs.
  EXPECT_EQ(project.GetLastDataID(), 4);
  // Data IDs 1..4 in the same order over the ALL.PRM node and the data nodes.
  QList<int> ids;
  for (int i = 0; i < project.GetOneTimeCount(); ++i) ids.append(project.GetOneTimeAt(i)->GetNodeID());
  ids.append(project.GetAllPrmAt(0)->ID);
  // Which node got which ID depends on the container's order, so the set of IDs is compared after
  // sorting.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4}));
  for (int i = 0; i < project.GetOneTimeCount(); ++i) {
    const CKYR2ViewOneTimeAdjustData* node = project.GetOneTimeAt(i);
    EXPECT_EQ(DisplayTexts(project).indexOf(node->GetNodeName(1) + " (" +
                                            CKYR2ViewProjectData::GetTimeData(node->GetAdjustTime()) + ")"),
              expected.indexOf(node->GetNodeName(1) + " (" +
                               CKYR2ViewProjectData::GetTimeData(node->GetAdjustTime()) + ")"));
    EXPECT_EQ(project.GetOneTimeAdjustData(node->GetNodeID()), node);
  }
  EXPECT_EQ(project.CreatMaxNodeID(), 4) << "after the highest serial 003";
  EXPECT_EQ(project.CloseProject(), 0) << "nothing changed since the open";

  CKYR2ViewOneTimeAdjustData* x1 = FindNode(project, "X_001");
  ASSERT_NE(x1, nullptr);
  EXPECT_EQ(project.OpenNodeData(x1->GetNodeID()), 1);
  EXPECT_EQ(QByteArray(x1->GetAdjMeasureCommonInfoPtr()->SampledData), QByteArray("a,b\n1,2\n"));
  QList<CKYR2ViewOneTimeAdjustData*> same;
  // An ID that no node has gives -1 and leaves the list empty.
  EXPECT_EQ(project.GetAllParamsOneTimePtr(99, same), -1);
  EXPECT_TRUE(same.isEmpty());
  // The result is the node's parameter type, and the list takes the nodes of the same kind and
  // axis, the asked one included: X_001 and X_002, but not Z_003.
  EXPECT_EQ(project.GetAllParamsOneTimePtr(x1->GetNodeID(), same), x1->GetParamType());
  EXPECT_EQ(same.size(), 2) << "both VGN nodes of axis X";
}

TEST(NodeRegistry, DuplicateCopyDeleteAndCompareNodes) {
  ProgramFolder folder;
  const QString file = folder.File("nodes.kyr");
  WriteSample(file);
  CKYR2ViewDataMng mng;
  const int source = mng.OpenProject(file, nullptr);
  ASSERT_NE(source, -1);
  CKYR2ViewProjectData& from = *mng.GetProjectDataPointer(source);
  // Both projects are open in one manager, which gives the second the next ID. The copies below
  // read from the first and write into the second.
  ASSERT_EQ(mng.NewProject(folder.File("target.kyr"), MakeNc({3})), source + 1);
  CKYR2ViewProjectData& to = *mng.GetProjectDataPointer(source + 1);
  std::uint8_t* buffer = mng.GetTempBuffer();
  // The target already holds a VGN node of the same adjust time as X_001.
  AddNode(to, buffer, 1, kNodeVGN, "Y_001(210304102030)");

  CKYR2ViewOneTimeAdjustData* x1 = FindNode(from, "X_001");
  ASSERT_NE(x1, nullptr);
  // A node is addressed by its data ID, its function type and the ID of the project that holds it.
  const _stNodeMsg msg{x1->GetNodeID(), x1->GetNodeFuncType(), source};

  // Duplicate within the project: the whole node, marked new.
  EXPECT_EQ(from.CreateOneTimeAdjustData(_stNodeMsg{x1->GetNodeID(), NODEKIND_ALL_PRM, source}), nullptr);
  EXPECT_EQ(from.CreateOneTimeAdjustData(_stNodeMsg{99, x1->GetNodeFuncType(), source}), nullptr);
  CKYR2ViewOneTimeAdjustData* dup = from.CreateOneTimeAdjustData(msg);
  ASSERT_NE(dup, nullptr);
  // The duplicate is already in the project's list, next to the three read from the file, and has
  // to be deleted again to bring the count back to 3.
  EXPECT_EQ(from.GetOneTimeCount(), 4);
  EXPECT_EQ(dup->GetNodeName(1), "X_001");
  EXPECT_EQ(QByteArray(dup->GetAdjMeasureCommonInfoPtr()->SampledData), QByteArray("a,b\n1,2\n"));
  // Status 2 marks a part as new, in contrast to the 0 that parts have when nothing has changed
  // since the open.
  EXPECT_EQ(dup->GetDataStatus(kStatusSampledData), 2);
  from.DeleteOneTimeObject(dup);
  EXPECT_EQ(from.GetOneTimeCount(), 3);

  // Copy into another project: the next ID, the time between two marks, a fresh storage name.
  int next = 5;
  int kind = 0;
  QString text;
  ASSERT_EQ(to.CopyNodeData(&from, msg, next, kind, text), 1);
  EXPECT_EQ(next, 6);
  EXPECT_EQ(kind, x1->GetNodeFuncType());
  CKYR2ViewOneTimeAdjustData* copy = to.GetOneTimeAdjustData(5);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetNodeName(1), "X_001");
  EXPECT_NE(copy->GetAdjustTime(), "210304102030") << "two nodes would share one storage";
  EXPECT_EQ(copy->GetAdjustTime().size(), 12);
  // The returned text differs from the usual display text by the mark character 0x0006 on both
  // sides of the time, so that the time can be found in it again.
  EXPECT_EQ(text, "X_001 (" + QString(kMark) + CKYR2ViewProjectData::GetTimeData(copy->GetAdjustTime()) + kMark + ")");
  // Neither a missing source project nor an unknown node may use up an ID: the ALL.PRM copy that
  // follows is found under 6.
  EXPECT_EQ(to.CopyNodeData(nullptr, msg, next, kind, text), 0);
  EXPECT_EQ(to.CopyNodeData(&from, _stNodeMsg{99, 4, source}, next, kind, text), 0);

  // An ALL.PRM node copies with its text under the caller's next ID.
  const _stAllPRM* prm = from.GetAllPrmAt(0);
  ASSERT_EQ(to.CopyNodeData(&from, _stNodeMsg{prm->ID, NODEKIND_ALL_PRM, source}, next, kind, text), 1);
  EXPECT_EQ(kind, NODEKIND_ALL_PRM);
  // The target has no ALL.PRM node of that time, so the copy keeps it, unlike the VGN copy above.
  EXPECT_EQ(text, "Before tuning (" + QString(kMark) + "21-03-07 00:00:00" + kMark + ")");
  _stAllPRM copied;
  ASSERT_EQ(to.GetAllPrmData(6, copied), 1);
  EXPECT_EQ(copied.Data, QByteArray("N1 1\n%\r\n"));
  // The text has 8 bytes, but the length counts up to the last %: five bytes for the first line
  // and one for the % itself.
  EXPECT_EQ(copied.DataLength, 6);

  ASSERT_EQ(mng.SaveProject(source + 1), 1);
  to.WaitNcBasicInfoSaved();
  // Closes the target so that another manager can read the file. References and pointers into that
  // project, such as to and copy, are not to be used from here on; the source project stays open
  // for the deletes below.
  mng.DeleteProData(0, source + 1);
  CKYR2ViewDataMng again;
  const int reopened = again.OpenProject(folder.File("target.kyr"), nullptr);
  ASSERT_NE(reopened, -1);
  QStringList names = DisplayTexts(*again.GetProjectDataPointer(reopened));
  names.sort();
  // Y_001, the copied X_001 and the copied ALL.PRM node.
  EXPECT_EQ(names.size(), 3) << names.join(u',').toStdString();
  EXPECT_TRUE(names.contains("Y_001 (21-03-04 10:20:30)"));

  // Deletes.
  EXPECT_EQ(from.DeleteNodeInfo(-1), 0);
  // The result 1 does not say that something was removed: an unknown ID gives 1 too, while a
  // negative one gives 0. The counts tell the difference.
  EXPECT_EQ(from.DeleteNodeInfo(99), 1);
  EXPECT_EQ(from.GetOneTimeCount(), 3);
  EXPECT_EQ(from.DeleteNodeInfo(x1->GetNodeID()), 1);
  EXPECT_EQ(from.GetOneTimeCount(), 2);

  // Compare lists.
  EXPECT_EQ(from.IsCompareProject(3), 1);
  EXPECT_EQ(from.IsCompareProject(5), 0);
  CKYR2ViewOneTimeAdjustData* circle = from.CreateCompareOneTimeAdjustDataPtr(5);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->GetNodeType(), kNodeCompareCircle);
  // Compare nodes are numbered from 0x10000000, well clear of the data IDs, which count up from 1.
  EXPECT_EQ(circle->GetNodeID(), 0x10000000);
  EXPECT_EQ(from.GetCompareOneTimeAdjustData(0x10000000, 5), circle);
  EXPECT_EQ(from.IsCompareProject(5), 1);
  // The first argument is the place in the list and the second the kind. With one node in the list
  // of kind 5, place 1 lies past its end, and kind 3 has nothing to remove.
  EXPECT_EQ(from.RemoveCompareOneTime(1, 5), 0);
  EXPECT_EQ(from.RemoveCompareOneTime(0, 3), 0);
  EXPECT_EQ(from.RemoveCompareOneTime(0, 5), 1);
  EXPECT_EQ(from.IsCompareProject(5), 0);
  // The project does not list this node, so the unique_ptr has to free it.
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> loose(from.CreateCompareOneTimeAdjustDataPtr(3));
  EXPECT_EQ(loose->GetNodeType(), 0) << "another kind belongs to the caller";
}

// A node found by its data ID is the first listed node of that ID, also after
// nodes were added, removed or given another ID since the last lookup.
TEST(NodeRegistry, LookupsByIdFollowEveryChangeOfTheList) {
  ProgramFolder folder;
  CKYR2ViewDataMng mng;
  ASSERT_EQ(mng.NewProject(folder.File("ids.kyr"), MakeNc({3})), 1);
  CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(1);
  std::uint8_t* buffer = mng.GetTempBuffer();
  std::vector<CKYR2ViewOneTimeAdjustData*> nodes;
  // One digit of the ID completes the 12-digit time: ID 3 gives X_3(210304102033). From 10 on the
  // time would be one digit too long.
  for (int id = 1; id <= 6; ++id)
    nodes.push_back(AddNode(project, buffer, id, kNodeVGN, QString("X_%1(21030410203%2)").arg(id).arg(id)));
  // Looking up each ID first matters: whatever the project remembers from these lookups must not
  // answer wrongly after the changes below.
  for (int id = 1; id <= 6; ++id) EXPECT_EQ(project.GetOneTimeAdjustData(id), nodes[id - 1]) << id;
  EXPECT_EQ(project.GetOneTimeAdjustData(7), nullptr);

  CKYR2ViewOneTimeAdjustData* added = AddNode(project, buffer, 7, kNodeVGN, "X_7(210304102037)");
  EXPECT_EQ(project.GetOneTimeAdjustData(7), added) << "added after the last lookup";
  // The node at index 1 has ID 2, and the nodes behind it move up one place.
  project.DeleteOneTimeObject(nodes[1]);
  EXPECT_EQ(project.GetOneTimeAdjustData(2), nullptr) << "removed";
  EXPECT_EQ(project.GetOneTimeAdjustData(3), nodes[2]) << "moved one place up";
  EXPECT_EQ(project.DeleteNodeInfo(1), 1);
  EXPECT_EQ(project.GetOneTimeAdjustData(1), nullptr);
  EXPECT_EQ(project.GetOneTimeAdjustData(6), nodes[5]);
  // The ID is changed on the node itself, past the project, and the next lookup must still notice
  // it.
  nodes[3]->SetDataID(40);
  EXPECT_EQ(project.GetOneTimeAdjustData(4), nullptr) << "its ID changed";
  EXPECT_EQ(project.GetOneTimeAdjustData(40), nodes[3]);
  // Two nodes now have ID 6. This one stands before the one that had it first, so it is the one
  // found.
  nodes[4]->SetDataID(6);
  EXPECT_EQ(project.GetOneTimeAdjustData(6), nodes[4]) << "the first node of an ID, as the list holds them";
  EXPECT_EQ(project.OpenNodeData(99), 1) << "no node of that ID: nothing to open";
}

TEST(AllPrm, SnapshotsAreStoredReadLazilyCopiedAndDeleted) {
  ProgramFolder folder;
  const QString file = folder.File("prm.kyr");
  {
    CKYR2ViewDataMng mng;
    ASSERT_EQ(mng.NewProject(file, MakeNc({3})), 1);
    CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(1);
    ASSERT_EQ(project.AddAllPrmInfo(Prm("210101000000", "N1 1\n%\r\n")), 1);
    auto whole = Prm("210102000000", "N2 2\n");
    // The records of one project are told apart by ID, and Prm gave both 100.
    whole->ID = 101;
    ASSERT_EQ(project.AddAllPrmInfo(std::move(whole)), 1);
    // A record added without a name gets this one.
    EXPECT_EQ(project.GetAllPrmAt(0)->AllPrmNodeName, "ALL.PRM");
    ASSERT_EQ(mng.SaveProject(1), 1);
    project.WaitNcBasicInfoSaved();
  }
  CKYR2ViewDataMng mng;
  const int id = mng.OpenProject(file, nullptr);
  ASSERT_NE(id, -1);
  CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(id);
  ASSERT_EQ(project.GetAllPrmCount(), 2);
  EXPECT_TRUE(DisplayTexts(project).contains("ALL.PRM (21-01-01 00:00:00)"));
  const _stAllPRM* first = project.GetAllPrmAt(0);
  EXPECT_TRUE(first->Data.isNull()) << "not read at open";
  for (int i = 0; i < project.GetAllPrmCount(); ++i) {
    // ALL.PRM records keep their status under a base value plus their ID; 0 means that there is
    // nothing to save for them.
    EXPECT_EQ(project.GetDataStatus(kStatusAllPrmBase + project.GetAllPrmAt(i)->ID), 0);
  }

  _stAllPRM out;
  out.ID = 77;
  // An unknown ID returns 1 as well, so the result alone does not prove that the record was
  // filled. The 77 put in beforehand shows that it was not touched.
  EXPECT_EQ(project.GetAllPrmData(999, out), 1);
  EXPECT_EQ(out.ID, 77) << "left as it was";
  EXPECT_EQ(project.CopyAllPrmData(999, out), 1);
  EXPECT_EQ(out.ID, 77);
  for (int i = 0; i < 2; ++i) {
    const _stAllPRM* record = project.GetAllPrmAt(i);
    ASSERT_EQ(project.GetAllPrmData(record->ID, out), 1);
    // The records are recognised by their storage name, because their order after the open is that
    // of the container.
    if (record->StorageName == "210101000000") {
      EXPECT_EQ(out.Data, QByteArray("N1 1\n%\r\n"));
      // The data keeps its 8 bytes, with the line end after the %, while the length stops at 6.
      EXPECT_EQ(out.DataLength, 6) << "up to the last %";
    } else {
      EXPECT_EQ(out.Data, QByteArray("N2 2\n"));
      EXPECT_EQ(out.DataLength, 5) << "a text without % is kept whole";
    }
  }

  // A failed read leaves the record unloaded, so that a later call reads again.
  CKYR2VIEWStgDataFile& stg = project.GetStgDataFile();
  _Node* prmNode = nullptr;
  int index = 0;
  for (; index < 2; ++index) {
    if (project.GetAllPrmAt(index)->StorageName == "210102000000") break;
  }
  // The ID is taken out before the delete, since the record it belongs to goes with it.
  const int secondId = project.GetAllPrmAt(index)->ID;
  _Node* root = stg.GetChild("AllPrm", nullptr);
  prmNode = stg.GetChild("210102000000", root);
  ASSERT_NE(prmNode, nullptr);
  // Deleting the record and storage, then a raw single stream: the earlier layout.
  ASSERT_EQ(project.DeleteAllPrmNodeInfo(secondId), 1);
  EXPECT_EQ(project.GetAllPrmCount(), 1);
  _Node* last = stg.GetChild(project.GetAllPrmAt(0)->StorageName, root);
  ASSERT_NE(last, nullptr);
  ASSERT_EQ(project.DeleteAllPrmNodeInfo(project.GetAllPrmAt(0)->ID), 1);
  EXPECT_EQ(stg.GetChild("AllPrm", nullptr), nullptr) << "the last node takes the storage with it";
  // With no ALL.PRM record left the result is 0, whereas an unknown ID among existing records gave
  // 1 above.
  EXPECT_EQ(project.GetAllPrmData(1, out), 0);
  mng.DeleteProData(0, id);

  CKYR2ViewDataMng later;
  EXPECT_NE(later.OpenProject(file, nullptr), -1) << "no ALL.PRM node, and the open succeeds";
}

TEST(AllPrm, ATakenStorageNameBecomesTheNextFreeTime) {
  ProgramFolder folder;
  const QString file = folder.File("twice.kyr");
  {
    CKYR2ViewDataMng mng;
    ASSERT_EQ(mng.NewProject(file, MakeNc({3})), 1);
    CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(1);
    // Two reads within one second, a third one that second too.
    for (const char* text : {"N1 1\n%", "N1 2\n%", "N1 3\n%"}) {
      auto record = Prm("210101000000", text);
      // The count before the add gives the IDs 100, 101 and 102.
      record->ID = 100 + project.GetAllPrmCount();
      ASSERT_EQ(project.AddAllPrmInfo(std::move(record)), 1);
    }
    QStringList names;
    for (int i = 0; i < project.GetAllPrmCount(); ++i) names << project.GetAllPrmAt(i)->StorageName;
    EXPECT_EQ(names.first(), "210101000000");
    // removeDuplicates returns how many entries it took out, so 0 means three different storage
    // names.
    EXPECT_EQ(names.removeDuplicates(), 0) << names.join(u' ').toStdString();
    ASSERT_EQ(mng.SaveProject(1), 1);
    project.WaitNcBasicInfoSaved();
  }
  CKYR2ViewDataMng mng;
  const int id = mng.OpenProject(file, nullptr);
  ASSERT_NE(id, -1);
  CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(id);
  ASSERT_EQ(project.GetAllPrmCount(), 3) << "three storages in the file";
  QList<QByteArray> texts;
  for (int i = 0; i < 3; ++i) {
    _stAllPRM read;
    ASSERT_TRUE(project.GetAllPrmData(project.GetAllPrmAt(i)->ID, read));
    texts << read.Data;
  }
  // Sorted, because the storages may come back in another order than they were added.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (QList<QByteArray>{"N1 1\n%", "N1 2\n%", "N1 3\n%"})) << "none overwrote another";
}

TEST(AllPrm, EarlierLayoutFailedLoadAndSwitches) {
  ProgramFolder folder;
  const QString file = folder.File("old.kyr");
  {
    CKYR2ViewDataMng mng;
    ASSERT_EQ(mng.NewProject(file, MakeNc({3})), 1);
    // The worker writes to the same container, so it has to be done before the test adds elements
    // of its own.
    mng.GetProjectDataPointer(1)->WaitNcBasicInfoSaved();
    CKYR2VIEWStgDataFile& stg = mng.GetProjectDataPointer(1)->GetStgDataFile();
    _Node* root = nullptr;
    ASSERT_EQ(stg.CreateChild("AllPrm", 1, nullptr, &root), 0u);
    _Node* stream = nullptr;
    // In the earlier layout the text lies directly in a stream named after the time. Type 1 makes
    // a storage and type 2 a stream, and the current layout has a storage in this place with
    // AllPrmData and AllPrmNodeName in it.
    ASSERT_EQ(stg.CreateChild("200101000000", 2, root, &stream), 0u);
    const QByteArray text("OLD 1\n%\n");
    ASSERT_EQ(stg.Write(stream, reinterpret_cast<const std::uint8_t*>(text.constData()), 8), 0u);
    stg.SetDataCommit();
  }
  CKYR2ViewDataMng mng;
  const int id = mng.OpenProject(file, nullptr);
  ASSERT_NE(id, -1);
  CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(id);
  ASSERT_EQ(project.GetAllPrmCount(), 1);
  const int prmId = project.GetAllPrmAt(0)->ID;
  _stAllPRM out;
  ASSERT_EQ(project.GetAllPrmData(prmId, out), 1);
  EXPECT_EQ(out.Data, QByteArray("OLD 1\n%\n"));
  // The text is 8 bytes long and its % is the seventh.
  EXPECT_EQ(out.DataLength, 7);
  // A save writes what is marked as changed, and reading a record marks nothing. The mark set by
  // hand is what makes the save convert the layout.
  project.SetDataStatus(kStatusAllPrmBase + prmId, 1, 1);
  ASSERT_EQ(mng.SaveProject(id), 1);
  CKYR2VIEWStgDataFile& stg = project.GetStgDataFile();
  _Node* node = stg.GetChild("200101000000", stg.GetChild("AllPrm", nullptr));
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->pStg) << "stored in the storage layout after its save";
  EXPECT_NE(stg.GetChild("AllPrmData", node), nullptr);
  EXPECT_NE(stg.GetChild("AllPrmNodeName", node), nullptr);

  // A failed load frees its buffer: a later call reads again.
  mng.DeleteProData(0, id);
  CKYR2ViewDataMng second;
  const int id2 = second.OpenProject(file, nullptr);
  ASSERT_NE(id2, -1);
  CKYR2ViewProjectData& p2 = *second.GetProjectDataPointer(id2);
  CKYR2VIEWStgDataFile& stg2 = p2.GetStgDataFile();
  _Node* node2 = stg2.GetChild("200101000000", stg2.GetChild("AllPrm", nullptr));
  // Renaming the data stream makes the load fail without losing its content, and the second rename
  // puts it back for the retry.
  ASSERT_EQ(stg2.Rename("AllPrmData", "Parked", node2), 0u);
  EXPECT_EQ(p2.GetAllPrmData(p2.GetAllPrmAt(0)->ID, out), 0);
  // Data that is not null would pass for loaded, and the call after the repair would then not read
  // the stream.
  EXPECT_TRUE(p2.GetAllPrmAt(0)->Data.isNull());
  ASSERT_EQ(stg2.Rename("Parked", "AllPrmData", node2), 0u);
  ASSERT_EQ(p2.GetAllPrmData(p2.GetAllPrmAt(0)->ID, out), 1);
  EXPECT_EQ(out.Data, QByteArray("OLD 1\n%\n"));

  // The switches: PARAM_READ defaults to 1, PARAM_DISP to 0; none without a configuration.
  EXPECT_EQ(p2.IsReadAllPrm(), 1);
  EXPECT_EQ(p2.IsShowAllPrm(), 0);
  // The project uses the manager's own configuration object, so a change there is seen at the next
  // question without a new open.
  second.GetIniDataFile()->SetShowAllParamFlag("1");
  EXPECT_EQ(p2.IsShowAllPrm(), 1);
  // The start values differ from both flag values, so the checks show that both texts were
  // written.
  QString read = "x", show = "y";
  p2.GetParamReadShowFlag(read, show);
  EXPECT_EQ(read, "1");
  EXPECT_EQ(show, "1");
  CKYR2ViewProjectData bare;
  EXPECT_EQ(bare.IsReadAllPrm(), 0);
  EXPECT_EQ(bare.IsShowAllPrm(), 0);
  bare.GetParamReadShowFlag(read, show);
  EXPECT_EQ(read, "1");
}

TEST(NodeRegistry, ForeignAndOddElementsAreSkippedNamedAndKept) {
  ProgramFolder folder;
  const QString file = folder.File("odd.kyr");
  WriteSample(file);
  {
    // The block gives the container back before the manager opens the same file.
    CKYR2VIEWStgDataFile stg;
    ASSERT_EQ(stg.Open(file), 0u);
    _Node* vgn = stg.GetChild("VGN", nullptr);
    _Node* odd = nullptr;
    ASSERT_EQ(stg.CreateChild("21030410203", 1, vgn, &odd), 0u);  // 11 characters
    _Node* foreign = nullptr;
    // A storage at the root that is no node kind. Its stream holds four known bytes, to be
    // compared after the save.
    ASSERT_EQ(stg.CreateChild("Mystery", 1, nullptr, &foreign), 0u);
    _Node* inner = nullptr;
    ASSERT_EQ(stg.CreateChild("keep", 2, foreign, &inner), 0u);
    ASSERT_EQ(stg.Write(inner, reinterpret_cast<const std::uint8_t*>("kept"), 4), 0u);
    // A node whose kind stream is empty: its kind reader refuses it.
    _Node* allt = nullptr;
    ASSERT_EQ(stg.CreateChild("ALLT", 1, nullptr, &allt), 0u);
    _Node* alltNode = nullptr;
    ASSERT_EQ(stg.CreateChild("210308000000", 1, allt, &alltNode), 0u);
    _Node* alltAxis = nullptr;
    ASSERT_EQ(stg.CreateChild("AdjustAxisName", 2, alltNode, &alltAxis), 0u);
    ASSERT_EQ(stg.Write(alltAxis, reinterpret_cast<const std::uint8_t*>("Y_009\0"), 6), 0u);
    _Node* alltDir = nullptr;
    ASSERT_EQ(stg.CreateChild("TestDir", 2, alltNode, &alltDir), 0u);
    // One zero byte is an empty text: the stream exists, but says nothing to the kind's reader.
    ASSERT_EQ(stg.Write(alltDir, reinterpret_cast<const std::uint8_t*>("\0"), 1), 0u);
    // An earlier-layout node: the serial at the end of the axis text.
    _Node* x2 = stg.GetChild("210305111213", vgn);
    // Without the serial stream the serial must come from the axis text: X_7 gives axis X and
    // serial 7, so the node shows as X_7 where it was X_002.
    ASSERT_EQ(stg.Delete("NodeSerialNumber", x2), 0u);
    _Node* axis = stg.GetChild("AdjustAxisName", x2);
    ASSERT_EQ(stg.Write(axis, reinterpret_cast<const std::uint8_t*>("X_7\0"), 4), 0u);
    stg.SetDataCommit();
  }
  CKYR2ViewDataMng mng;
  const int id = mng.OpenProject(file, nullptr);
  ASSERT_NE(id, -1) << "the rest opens";
  CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(id);
  QStringList failed = project.GetOpenFailNodes();
  failed.sort();
  // A failed node is named by its kind storage and its own storage, joined by a hyphen, and an
  // unknown root element by its name alone.
  EXPECT_EQ(failed, (QStringList{"ALLT-210308000000", "Mystery", "VGN-21030410203"}));
  // The three nodes of WriteSample are still there, the one put into the earlier layout among
  // them.
  EXPECT_EQ(project.GetOneTimeCount(), 3);
  EXPECT_TRUE(DisplayTexts(project).contains("X_7 (21-03-05 11:12:13)"));
  const QString message = project.BuildFileFailMessage("/data/odd.kyr");
  EXPECT_TRUE(message.contains("odd.kyr")) << message.toStdString();
  EXPECT_TRUE(message.contains("Mystery")) << message.toStdString();
  EXPECT_TRUE(message.contains("21030410203")) << message.toStdString();
  // A storage name of 12 digits appears as a time with the full year, while the one of 11
  // characters stands as it is.
  EXPECT_TRUE(message.contains("2021-03-08 00:00:00")) << message.toStdString();
  // The entries are lines joined by one line break.
  const qsizetype second = message.indexOf("2. ");
  ASSERT_GT(second, 0) << message.toStdString();
  EXPECT_EQ(message[second - 1], u'\n');
  // Searching back from before the line break ahead of entry 2 finds the start of the line above.
  // Entry 1 must begin exactly there, so there is no empty line between the two.
  EXPECT_EQ(message.indexOf("1. "), message.lastIndexOf(u'\n', second - 2) + 1) << message.toStdString();
  EXPECT_FALSE(message.endsWith(u'\n'));

  // A save after a change keeps the foreign elements as they were.
  CKYR2ViewOneTimeAdjustData* node = project.GetOneTimeAt(0);
  // Gives the save something to write; an unchanged project would leave the file as it was and
  // prove nothing about the foreign elements.
  node->SetCurveComment("changed");
  ASSERT_EQ(mng.SaveProject(id), 1);
  project.WaitNcBasicInfoSaved();
  mng.DeleteProData(0, id);
  CKYR2VIEWStgDataFile stg;
  ASSERT_EQ(stg.Open(file), 0u);
  _Node* keep = stg.GetChild("keep", stg.GetChild("Mystery", nullptr));
  ASSERT_NE(keep, nullptr);
  std::uint8_t bytes[16] = {};
  std::uint32_t length = 0;
  ASSERT_EQ(stg.Read(keep, bytes, sizeof bytes, &length), 0u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), length), "kept");
  _Node* vgn = stg.GetChild("VGN", nullptr);
  EXPECT_NE(stg.GetChild("21030410203", vgn), nullptr);
  EXPECT_NE(stg.GetChild("AdjustAxisName", stg.GetChild("210308000000", stg.GetChild("ALLT", nullptr))), nullptr);
  EXPECT_NE(stg.GetChild("NodeSerialNumber", stg.GetChild("210305111213", vgn)), nullptr)
      << "the earlier-layout node got its serial stream";
}

TEST(NodeRegistry, EmptyAllPrmIsSkippedEmptyRootFails) {
  ProgramFolder folder;
  const QString file = folder.File("emptyprm.kyr");
  WriteSample(file);
  {
    CKYR2VIEWStgDataFile stg;
    ASSERT_EQ(stg.Open(file), 0u);
    ASSERT_EQ(stg.Delete("AllPrm", nullptr), 0u);
    _Node* prm = nullptr;
    ASSERT_EQ(stg.CreateChild("AllPrm", 1, nullptr, &prm), 0u);
    stg.SetDataCommit();
  }
  CKYR2ViewDataMng mng;
  const int id = mng.OpenProject(file, nullptr);
  ASSERT_NE(id, -1);
  // A kind storage without nodes is reported by its name, and the nodes of the other kinds open as
  // usual.
  EXPECT_EQ(mng.GetProjectDataPointer(id)->GetOpenFailNodes(), QStringList{"AllPrm"});
  EXPECT_EQ(mng.GetProjectDataPointer(id)->GetOneTimeCount(), 3);
}

TEST(NodeRegistry, NameAndTimeTexts) {
  EXPECT_EQ(CKYR2ViewProjectData::GetTimeData("210304102030"), "21-03-04 10:20:30");
  EXPECT_EQ(CKYR2ViewProjectData::GetTransitonTimeNodeName("210304102030"), "2021-03-04 10:20:30");
  // Lengths 0, 11 and 13: a text that is not 12 characters long gives an empty result instead of a
  // shifted date.
  for (const char* odd : {"", "21030410203", "2103041020301"}) {
    EXPECT_EQ(CKYR2ViewProjectData::GetTimeData(odd), "") << odd;
    EXPECT_EQ(CKYR2ViewProjectData::GetTransitonTimeNodeName(odd), "") << odd;
  }
  EXPECT_EQ(CKYR2ViewProjectData::GetMatchFunctionNodeName("VGN"), "Velocity loop gain");
  // AllPrm has no function name here, although it is a storage that projects know.
  EXPECT_EQ(CKYR2ViewProjectData::GetMatchFunctionNodeName("AllPrm"), "");
  EXPECT_EQ(CKYR2ViewProjectData::GetMatchFunctionNodeName(""), "");
}

TEST(TemplateProject, OneNodePerTypeCreatedOpenedAndKept) {
  ProgramFolder folder;
  const QString file = folder.File(kTemplateFileName);
  CKYR2ViewDataMng mng;
  std::uint8_t* buffer = mng.GetTempBuffer();
  {
    CKYR2ViewTempletProjectData templ;
    // This project is not made by the manager, so the configuration and the two work buffers are
    // handed to it first.
    templ.GetProject().SetIniFleDataFile(mng.GetIniDataFile());
    templ.GetProject().SetBuffer(buffer, mng.GetProjectTempBuffer());
    ASSERT_EQ(templ.NewProject(file), 1);
    EXPECT_EQ(templ.GetProjectStatus(), 1);
    EXPECT_EQ(templ.NewProject(file), 1);
    CKYR2ViewOneTimeAdjustData* vgn = templ.GetOneTimeAdjustDataPtr(kNodeVGN);
    ASSERT_NE(vgn, nullptr);
    // The node is made at the first request, and later requests for the type return the same one.
    EXPECT_EQ(templ.GetOneTimeAdjustDataPtr(kNodeVGN), vgn);
    EXPECT_EQ(vgn->GetAdjustAxisName(), "TempletDataNode");
    // A template node's serial is its type number, and its adjust time stays empty until it is
    // given one.
    EXPECT_EQ(vgn->GetNodeSerialNumber(), "104");
    EXPECT_EQ(vgn->GetAdjustTime(), "");
    // Every node type gets its own node, one each.
    QSet<CKYR2ViewOneTimeAdjustData*> nodes;
    for (int type = kNodeMeasureCircle; type <= kNodeOptionOrg; ++type) {
      if (type == 105) continue;
      CKYR2ViewOneTimeAdjustData* node = templ.GetOneTimeAdjustDataPtr(type);
      ASSERT_NE(node, nullptr) << type;
      EXPECT_EQ(node->GetNodeType(), type);
      nodes.insert(node);
    }
    EXPECT_EQ(nodes.size(), 17);
    // Asking twice for a type has added no second node to the project.
    EXPECT_EQ(templ.GetProject().GetOneTimeCount(), 17);
    // Every stored kind reaches the file as a measurement wizard stores it.
    CKYR2ViewOneTimeAdjustData* fr = templ.GetOneTimeAdjustDataPtr(kNodeFreRespond);
    int second = 0;
    for (int type = kNodeMeasureCircle; type <= kNodeOptionOrg; ++type) {
      // Types without a kind storage cannot be saved. They take no number either, which leaves 14
      // of the 17.
      if (CKYR2ViewOneTimeAdjustData::GetKindStorageName(type).isEmpty()) continue;
      CKYR2ViewOneTimeAdjustData* node = templ.GetOneTimeAdjustDataPtr(type);
      // The counter fills the last two digits, so the fourth stored type gets 210101000004. The
      // times have to differ because they name the storages.
      const QString time = QString("2101010000%1").arg(++second, 2, 10, QChar('0'));
      node->SetBuffer(reinterpret_cast<char*>(buffer));
      node->SetAdjustBasicInfo(node->GetNodeID(), QString("TempletDataNode_%1(%2)").arg(node->GetNodeType()).arg(time));
      if (node == vgn) nodetest::FillVGN(*node);
      if (node == fr) nodetest::FillFreRespond(*node);
      node->SetSampledData("a\n1\n", 4);
      node->InitSaveDataStatus();
      ASSERT_EQ(node->SaveAdjustData(nullptr, 1, 0), 1) << type;
    }
    EXPECT_EQ(second, 14);
  }
  CKYR2ViewTempletProjectData templ;
  templ.GetProject().SetBuffer(buffer, mng.GetProjectTempBuffer());
  // Status 2 stands for an opened template, where a newly made one has 1 and a failed open leaves
  // 0.
  ASSERT_EQ(templ.OpenProject(file), 1);
  EXPECT_EQ(templ.GetProjectStatus(), 2);
  ASSERT_EQ(templ.GetProject().GetOneTimeCount(), 14);
  QList<int> ids;
  for (int i = 0; i < 14; ++i) ids.append(templ.GetProject().GetOneTimeAt(i)->GetNodeID());
  EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  CKYR2ViewOneTimeAdjustData* vgn = templ.GetOneTimeAdjustDataPtr(kNodeVGN);
  // VGN was the fourth type to be stored and the tap measurement the thirteenth, so the times show
  // that each node came back under its own type.
  EXPECT_EQ(vgn->GetAdjustTime(), "210101000004");
  EXPECT_EQ(templ.GetOneTimeAdjustDataPtr(kNodeMeasureTap)->GetAdjustTime(), "210101000013");
  EXPECT_EQ(templ.OpenProject(file), 1) << "not read again";
  // Reading the file a second time would have added its nodes to the list again.
  EXPECT_EQ(templ.GetProject().GetOneTimeCount(), 14);

  const QString empty = folder.File("empty.nst");
  ASSERT_TRUE(projecttest::WriteProject(empty, {}));
  CKYR2ViewTempletProjectData none;
  EXPECT_EQ(none.OpenProject(empty), 0);
  EXPECT_EQ(none.GetProjectStatus(), 0);
}

}  // namespace

namespace {

TEST(ProjtoolLs, ListsNodesWithIdKindAndDisplayText) {
  const std::string tool = (kyrtest::ProgramDir() / "projtool").string();
  ProgramFolder folder;
  const std::string file = folder.File("ls.kyr").toStdString();
  ASSERT_EQ(kyrtest::RunProcess({tool, "new", file, "--nc-axes", "3"}).exit_code, 0);
  // No axis or serial is named here; the tool's defaults show up as X_001 in the expected line.
  ASSERT_EQ(kyrtest::RunProcess({tool, "addnode", file, "--type", "104", "--time", "240102030405"}).exit_code, 0);
  ASSERT_EQ(kyrtest::RunProcess({tool, "addnode", file, "--type", "103", "--axis", "Y", "--serial", "007", "--time",
                                 "240102030406", "--points", "5"})
                .exit_code,
            0);
  const auto ls = kyrtest::RunProcess({tool, "ls", file});
  ASSERT_EQ(ls.exit_code, 0) << ls.output;
  // The part ahead of this heading also names the storages, so the node lines are cut off from
  // there to be compared on their own.
  const std::size_t nodes = ls.output.find("Nodes:\n");
  ASSERT_NE(nodes, std::string::npos) << ls.output;
  const std::string listed = ls.output.substr(nodes);
  // IDs follow the container's order of the kind storages.
  const bool vgnFirst = ls.output.find("VGN/") < ls.output.find("FreRespond/");
  const std::string vgn = "VGN X_001 (24-01-02 03:04:05)";
  const std::string fr = "FreRespond Y_007 (24-01-02 03:04:06)";
  // The cut reaches to the end of the output, so this also holds that nothing follows the two
  // nodes.
  EXPECT_EQ(listed, "Nodes:\n1 " + (vgnFirst ? vgn : fr) + "\n2 " + (vgnFirst ? fr : vgn) + "\n") << ls.output;
}

}  // namespace
