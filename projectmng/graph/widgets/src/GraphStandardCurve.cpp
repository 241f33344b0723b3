// The standard curve of the graph container: the commanded path of an NC
// program laid over the first graph window, and the offsets of its axes.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "GraphSettingDialogs.h"

#include "KYR2ViewLogicProgramCommandOffsetDlg.h"
#include "KYR2ViewLogicProjectMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "graph/StandardData.h"
#include "lang/language_resource.h"

#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned int kStringProgramFilter = 17640;
constexpr unsigned int kStringProgramExtension = 17641;
constexpr unsigned int kStringProgramTitle = 17644;
constexpr unsigned int kStringProgramNotRead = 20585;
constexpr unsigned int kMbIconError = 0x10;
constexpr unsigned int kUpdateCurveInfo = 0x500;

QString Text(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

// The two sampled axis names reduced to their letters; empty when the node
// has fewer than two names or either has no X, Y or Z.
QStringList AxisLetters(const CKYR2ViewOneTimeAdjustData& node) {
  QStringList names;
  node.GetSampleAxisName(names);
  // Names past the second are ignored: the first two stand for the horizontal and vertical values
  // of the curve.
  if (names.size() < 2) return {};
  const QString first = standarddata::AxisLetter(names[0]);
  const QString second = standarddata::AxisLetter(names[1]);
  if (first.isEmpty() || second.isEmpty()) return {};
  return {first, second};
}

}  // namespace

// If reading gives 0, the drawing step is skipped, so the curve on screen and the node's program
// text stay as they were.
int CKYR2ViewLogicGraphContainerDlg::OnShowStandardData() {
  if (!ReadStandardData()) return 0;
  return OnShowStandardCurve();
}

// Lets the node set its own program data instead of reading a file, then takes the same drawing
// path as a program read from disk.
int CKYR2ViewLogicGraphContainerDlg::OnShowSamplingData() {
  if (!m_pNodeData) return 0;
  m_pNodeData->SetProgramData();
  return OnShowStandardCurve();
}

// Replaces the node's program text with a chosen file. It answers 1 only after the new text is in
// place; on each earlier return the old text and its length are kept.
int CKYR2ViewLogicGraphContainerDlg::ReadStandardData() {
  if (!m_pNodeData) return 0;
  const QString path = ShowDataFileDialog(1, Text(kStringProgramExtension), QString(), Text(kStringProgramFilter),
                                          Text(kStringProgramTitle), m_pDataMng);
  QByteArray text;
  QString why;
  switch (standarddata::ReadProgramFile(path, text, &why)) {
    // No message here, unlike the failed read below: a missing file ends the command quietly.
    case standarddata::ReadResult::kMissing: return 0;
    case standarddata::ReadResult::kFailed:
      std::fprintf(stderr, "program file not read: %s\n", why.toUtf8().constData());
      ShowMessage(kStringProgramNotRead, Text(kStringProgramNotRead), kMbIconError);
      return 0;
    case standarddata::ReadResult::kRead: break;
  }
  _stProgramCommandData* data = m_pNodeData->GetProgramCommandData();
  if (!data) return 0;
  // The old text goes only now that the new one is read whole.
  char* block = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(text.size());
  if (!block) {
    ShowMessage(kStringProgramNotRead, Text(kStringProgramNotRead), kMbIconError);
    return 0;
  }
  // An empty file is accepted: nothing is copied, and the length becomes 0.
  if (!text.isEmpty()) std::memcpy(block, text.constData(), static_cast<std::size_t>(text.size()));
  // The old block is freed with the counterpart of the node's own allocator, and only after the
  // copy has succeeded. Pointer and length are then replaced together, since the parser reads the
  // text by that length.
  CKYR2ViewOneTimeAdjustData::FreeNodeBlock(data->PrgData);
  data->PrgData = block;
  data->PrgDataLength = static_cast<std::uint32_t>(text.size());
  return 1;
}

// Parses the node's program text anew on each call and picks the values for the sampled axes. The
// results point into m_standardData, so they hold only until the next call resets it.
int CKYR2ViewLogicGraphContainerDlg::GetStandarData(const double*& x, const double*& y, int& count) {
  if (!m_pNodeData) return 0;
  const _stProgramCommandData* data = m_pNodeData->GetProgramCommandData();
  if (!data) return 0;
  m_standardData = _stStandardData();
  // A node without program text is parsed as an empty string of length 0, whatever PrgDataLength
  // says.
  standarddata::ParseStandardData(data->PrgData ? data->PrgData : "", data->PrgData ? data->PrgDataLength : 0,
                                  m_standardData);
  QStringList names;
  m_pNodeData->GetSampleAxisName(names);
  return standarddata::GetStandarData(m_standardData, names, x, y, count);
}

// Draws the parsed program as the standard curve of the first window. Everything that can fail is
// tested before the first change, so an answer of 0 leaves the curve, the offsets and the program
// flag alone.
int CKYR2ViewLogicGraphContainerDlg::OnShowStandardCurve() {
  if (!m_pNodeData || m_arrGraphDlg.empty() || !m_arrGraphDlg[0]->GetCurveCtrl()) return 0;
  _stProgramCommandData* data = m_pNodeData->GetProgramCommandData();
  if (!data) return 0;
  const double *x = nullptr, *y = nullptr;
  int count = 0;
  if (!GetStandarData(x, y, count)) return 0;
  // The record lends the container's arrays; the curve copies the values.
  _stCurveDrawData record;
  // The record's fields are not const, hence the casts; the arrays still belong to the container
  // and must not be freed through the record.
  record.pXData = const_cast<double*>(x);
  record.pYData = const_cast<double*>(y);
  record.nCount = count;
  m_arrGraphDlg[0]->ResetStandardCurveData({&record});
  // A newly laid curve starts unshifted, so offsets entered for the previous one are dropped.
  data->Offset[0] = data->Offset[1] = data->Offset[2] = 0.0;
  m_bProgramCurve = 1;
  m_logic.SetSameDiv();
  m_arrGraphDlg[0]->UpdateCurveCtrl();
  return 1;
}

// Takes the curve off the window but leaves the program text and offsets in the node. The
// information update is posted to the container's window rather than run here.
int CKYR2ViewLogicGraphContainerDlg::OnDeleteProgramCurve() {
  if (m_arrGraphDlg.empty()) return 0;
  m_arrGraphDlg[0]->DeleteStandardCurveData();
  m_bProgramCurve = 0;
  platform::Post(GetWindowId(), kUpdateCurveInfo);
  return 1;
}

// The dialog gets the node's own command data, so the offsets live there and not in the container.
// The answer is 1 once the dialog has run, whatever the user chose.
int CKYR2ViewLogicGraphContainerDlg::OnShowProgramCommandOffsetDlg() {
  if (!m_pNodeData) return 0;
  _stProgramCommandData* data = m_pNodeData->GetProgramCommandData();
  if (!data) return 0;
  // Both axes must name X, Y or Z: an offset is never stored for one axis only.
  const QStringList letters = AxisLetters(*m_pNodeData);
  if (letters.size() != 2) return 0;
  CKYR2ViewLogicProgramCommandOffsetDlg dialog(this);
  if (!dialog.SetProgramCommandData(letters[0], letters[1], data)) return 0;
  // This dialog is not one of the setting dialogs' kinds, so it is run under None; going through
  // Run still lets a set runner handle it.
  graphdialogs::Run(dialog, settingdialogs::Dialog::None);
  return 1;
}

// Applies the offsets stored in the node to the first window and redraws it. Without two usable
// axis letters nothing is moved.
int CKYR2ViewLogicGraphContainerDlg::OnSetProgramCommandOffset() {
  if (!m_pNodeData || m_arrGraphDlg.empty() || !m_arrGraphDlg[0]->GetCurveCtrl()) return 0;
  const _stProgramCommandData* data = m_pNodeData->GetProgramCommandData();
  const QStringList letters = AxisLetters(*m_pNodeData);
  if (!data || letters.size() != 2) return 0;
  // Offsets are stored by axis letter, not by position on the graph, so the letter of each sampled
  // axis selects the entry.
  const double x = data->Offset[standarddata::AxisLetterIndex(letters[0])];
  const double y = data->Offset[standarddata::AxisLetterIndex(letters[1])];
  CKYR2ViewLogicGraphDlg* first = m_arrGraphDlg[0];
  for (int i = 0; i < first->GetCurveCount(); ++i) {
    // Curves of data type 0 stay in place; each other type is shifted by the same pair.
    if (first->GetDataType(i) != 0) first->SetCurveOffset(i, x, y);
  }
  first->UpdateCurveCtrl();
  return 1;
}

// Looks for data type 1 exactly, which is narrower than the non-zero test used when offsets are
// applied.
int CKYR2ViewLogicGraphContainerDlg::IsStandarCurveExist() const {
  if (m_arrGraphDlg.empty()) return 0;
  const CKYR2ViewLogicGraphDlg* first = m_arrGraphDlg[0];
  for (int i = 0; i < first->GetCurveCount(); ++i) {
    if (first->GetDataType(i) == 1) return 1;
  }
  return 0;
}

// A missing node is passed as a separate flag, because its type is then given as 0.
int CKYR2ViewLogicGraphContainerDlg::IsCurveStandardType(int kind) const {
  return standarddata::IsCurveStandardType(m_nGraphType, m_pNodeData != nullptr,
                                           m_pNodeData ? m_pNodeData->GetNodeType() : 0, kind);
}

// The return value says whether the command belongs here, and `result` carries the command's own
// answer. A failed 17638 thus returns 1 with `result` 0, while an unknown command returns 0 and
// leaves `result` untouched.
int CKYR2ViewLogicGraphContainerDlg::OnProgramCommand(unsigned int command, int& result) {
  switch (command) {
    case 17638: result = OnShowStandardData(); return 1;
    case 19001: result = OnShowSamplingData(); return 1;
    case 19002: result = OnDeleteProgramCurve(); return 1;
    case 17639: result = OnShowProgramCommandOffsetDlg(); return 1;
    default: return 0;
  }
}
