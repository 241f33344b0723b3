// A project the data manager saves compressed, checked from outside: the
// suite opens it again, python3-olefile reads its streams, and the 1989
// LZARI program's decoder (the faithful port, bench/lzari_1989.cpp) decodes
// every compressed one to the bytes the same project stores uncompressed.

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "Lzari.h"

#include "ProjectFixtures.h"
#include "lzari_1989.h"
#include "lzari_test_data.h"

#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

namespace {

using lzaritest::Bytes;
using projecttest::MakeNc;
using projecttest::ProgramFolder;

// The count must stay below ten: the node's time text takes it as one digit, so "24010%1" with 1
// gives 240101.
constexpr int kNodes = 3;

// Sampled rows of one node, different for each.
std::string Rows(int node) {
  // Nodes 0, 1 and 2 ask for 150000, 190000 and 230000. The test calls this again for the text it
  // expects, so a node number must give the same rows each time.
  const Bytes rows = lzaritest::SamplingText(150000 + 40000 * static_cast<size_t>(node), 30 + node);
  return std::string(rows.begin(), rows.end());
}

// A project of velocity-loop-gain nodes with sampled data, saved with the
// zip flag the configuration beside the programs gives.
void SaveProject(const QString& file) {
  // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
  CKYR2ViewDataMng mng;
  const int id = mng.NewProject(file, MakeNc({3}, 1));
  ASSERT_NE(id, -1);
  CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(id);
  char* buffer = reinterpret_cast<char*>(mng.GetTempBuffer());
  for (int i = 0; i < kNodes; ++i) {
    auto* node = new CKYR2ViewOneTimeAdjustData(project.GetNcSysInfo());
    project.SetFilePtrAndDataMap(node);
    node->SetBuffer(buffer);
    const QString time = QStringLiteral("24010%1").arg(i + 1) + QStringLiteral("120000");
    node->SetOnetimeBasicInfo(i + 1, kNodeVGN, QStringLiteral("X_%1(%2)").arg(i + 1, 3, 10, QChar(u'0')).arg(time),
                              nullptr);
    // The cast fits only because kNodeVGN was set as the node's kind just before.
    auto* vgn = static_cast<_stVGNAxisInfo*>(node->GetAdjustDataObject());
    vgn->SystemNo1 = 1;
    vgn->AxisNo1 = 1;
    vgn->AxisName1 = QStringLiteral("X");
    vgn->CommonParam.SV005Adjusted = QStringLiteral("150");
    const std::string rows = Rows(i);
    node->SetSampledData(rows.data(), static_cast<int>(rows.size()));
    project.AddOneTimeObject(node);
  }
  // The wait stands on both sides of the save, the second time before mng is destroyed.
  project.WaitNcBasicInfoSaved();
  ASSERT_EQ(mng.SaveProject(id), 1);
  project.WaitNcBasicInfoSaved();
}

// Every stream of a file as python3-olefile reads it, by path.
std::map<std::string, Bytes> StreamsByOlefile(const std::filesystem::path& file, const kyrtest::TempDir& out) {
  // The script stores each stream in a file named by a running number, so the slashes of a path
  // never reach a file name, and prints number, tab and path as the index to those files.
  const auto listed = kyrtest::RunPython(
      "import olefile, os, sys\n"
      "ole = olefile.OleFileIO(sys.argv[1])\n"
      "for n, entry in enumerate(sorted(ole.listdir(streams=True, storages=False))):\n"
      "    path = '/'.join(entry)\n"
      "    with open(os.path.join(sys.argv[2], str(n)), 'wb') as f:\n"
      "        f.write(ole.openstream(path).read())\n"
      "    print(n, path, sep='\\t')\n",
      {file.string(), out.path().string()});
  EXPECT_EQ(listed.exit_code, 0) << listed.output;
  std::map<std::string, Bytes> streams;
  std::istringstream lines(listed.output);
  std::string number;
  std::string path;
  // The tab ends the number and the line end ends the path, so "0", a tab and "A/B" loads file 0
  // as the entry "A/B".
  while (std::getline(lines, number, '\t') && std::getline(lines, path)) {
    const std::string data = kyrtest::ReadText(out / number);
    streams[path] = Bytes(data.begin(), data.end());
  }
  return streams;
}

size_t Code(const Bytes& text) {
  datamng::LZARI coder;
  size_t length = 0;
  coder.Compress(text.data(), text.size(), &length);
  return length;
}

TEST(CompressedProject, OpensAndDecodesThroughThe1989ProgramToThePlainProjectsBytes) {
  ProgramFolder folder(1);
  const QString zipped = folder.File("zip.kyr");
  SaveProject(zipped);
  // The configuration changes between the two saves, so the first project is saved under flag 1
  // and the second under 0.
  folder.WriteConfig(0, "1.02", "2.5");
  const QString plain = folder.File("plain.kyr");
  SaveProject(plain);

  {
    // The manager lives only in this block and is gone before olefile opens the same file.
    CKYR2ViewDataMng mng;
    std::uint32_t code = 0;
    const int id = mng.OpenProject(zipped, &code);
    ASSERT_NE(id, -1) << code;
    CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(id);
    EXPECT_EQ(project.GetZipFlag(), 1);
    ASSERT_EQ(project.GetOneTimeCount(), kNodes);
    for (int i = 0; i < kNodes; ++i) {
      CKYR2ViewOneTimeAdjustData* node = project.GetOneTimeAt(i);
      ASSERT_EQ(project.OpenNodeData(node->GetNodeID()), 1);
      // Serial numbers start at 1 and Rows counts from 0. Taking the number from the node keeps
      // the check independent of the order in which the nodes come back.
      const std::string rows = Rows(node->GetNodeSerialNumber().toInt() - 1);
      EXPECT_EQ(std::string(node->GetAdjMeasureCommonInfoPtr()->SampledData), rows) << i;
    }
  }

  // Python is asked for only here, after the reopening checks have run without it.
  KYR_REQUIRE_PYTHON("olefile");
  kyrtest::TempDir zipOut;
  kyrtest::TempDir plainOut;
  const auto zipStreams = StreamsByOlefile(zipped.toStdString(), zipOut);
  const auto plainStreams = StreamsByOlefile(plain.toStdString(), plainOut);
  // Equal counts, together with the lookup of each plain path below, mean that both files hold the
  // same set of paths.
  ASSERT_EQ(zipStreams.size(), plainStreams.size());
  size_t compressed = 0;
  size_t ours = 0;
  size_t theirs = 0;
  for (const auto& [path, text] : plainStreams) {
    ASSERT_EQ(zipStreams.count(path), 1u) << path;
    const Bytes& stored = zipStreams.at(path);
    // The flag stream differs between the two projects by design, so it is checked by its value
    // and not against the plain text.
    if (path == "ZIP") {
      EXPECT_EQ(stored, (Bytes{'1'}));
      continue;
    }
    // Streams of 5 bytes or fewer are stored as they are.
    if (text.size() <= 5) {
      EXPECT_EQ(stored, text) << path;
      continue;
    }
    ++compressed;
    const size_t code = Code(text);
    // A text of 1000 bytes with a code of 300 would stay 1000 bytes long, with unused bytes behind
    // the code; a code longer than its text makes the stream grow.
    EXPECT_EQ(stored.size(), std::max(text.size(), code)) << path << ": sized to the text, never shortened";
    EXPECT_EQ(lzari1989::Decompress(stored.data(), stored.size(), 0xA5), text) << path;
    ours += code;
    theirs += lzari1989::Compress(text.data(), text.size()).size();
  }
  EXPECT_GE(compressed, 3u * kNodes) << "the node streams at least";
  std::printf("project streams: %zu compressed, code %zu bytes, the 1989 program's %zu (%.4f)\n", compressed, ours,
              theirs, static_cast<double>(ours) / static_cast<double>(theirs));
  // The summed code may be at most half a percent longer: against 100000 bytes, 100500 still pass.
  EXPECT_LE(static_cast<double>(ours), 1.005 * static_cast<double>(theirs));
}

}  // namespace
