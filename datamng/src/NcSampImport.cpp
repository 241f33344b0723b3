// The node's side of an NC sampling file import: the node is prepared as an
// NC-sampled back-and-forth node, and the file's data kinds, data codes and
// condition numbers are translated into the program's curve types and
// sampling conditions.

#include "KYR2ViewOneTimeAdjustData.h"

#include <lang/language_resource.h>

#include <iterator>

namespace {

// {data kind, data code, curve type (a string ID, or -1), exact flag}; a row
// of kind -1 ends the table.
struct DataCodeRow {
  int Kind;
  const char* Code;
  int CurveType;
  int Exact;
};
constexpr DataCodeRow DataCodeTable[] = {
    {1, "00", 15533, 1}, {1, "01", 15532, 1}, {1, "02", 15535, 1}, {1, "03", 15534, 1}, {1, "04", 15537, 1},
    {1, "05", 15536, 1}, {1, "06", 15538, 1}, {1, "40", 13499, 1}, {1, "41", 13500, 1}, {1, "42", 13501, 1},
    {1, "43", 13502, 1}, {1, "44", 13503, 1}, {1, "45", 13504, 1}, {1, "48", 13505, 1}, {1, "49", 13506, 1},
    {1, "4A", 13507, 1}, {1, "4B", 13508, 1}, {1, "4C", 13509, 1}, {1, "4D", 13510, 1}, {1, "9B", 15539, 1},
    {1, "9C", 15540, 1}, {1, "9D", 15541, 1}, {1, "9E", 15542, 1}, {1, "9F", 15543, 1}, {1, "D0", 15544, 1},
    {1, "D1", 15545, 1}, {1, "D2", 15546, 1}, {1, "D3", 15547, 1}, {1, "E0", 15534, 1}, {1, "E1", 15535, 1},
    {1, "E2", 15548, 1}, {1, "F0", 15532, 1}, {1, "F1", 15533, 1}, {1, "F2", 15538, 1}, {1, "F3", 15549, 1},
    {1, "DATACODE", 15550, 0}, {2, "DATACODE", 15551, 0}, {3, "DATACODE", -1, 0}, {4, "DATACODE", 15552, 0},
    {5, "DATACODE", 15553, 0}, {6, "1", 15554, 1}, {6, "2", 15555, 1}, {-1, "", -1, 0},
};
static_assert(std::size(DataCodeTable) == 43);

constexpr int kUnknownDataCode = 15550;

// {NC sampling condition number, sampling condition code}, ended by {-1, -1}.
struct ConditionRow {
  int NcCondition;
  int Condition;
};
constexpr ConditionRow NcSampConditionTable[] = {{0, 1}, {1, 2}, {2, 3}, {3, 7}, {4, 8},
                                                 {5, 4}, {6, 5}, {7, 6}, {-1, -1}};

QString LangText(int id) {
  return id > 0 ? QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(id))) : QString();
}

QString NamedCode(int id, const QString& code) { return QStringLiteral("%1(%2)").arg(LangText(id), code); }

}  // namespace

int CKYR2ViewOneTimeAdjustData::InitNCSamplingAdjustData() {
  m_nNodeExtendInfo = 1;
  // Creates the common data and the back-and-forth record when missing;
  // objects that exist are kept.
  if (!CreateAdjustDataObject(kNodeForthSpeed)) return 0;
  if (!m_pMeasureCommonData || !m_pForthSpeedData) return 0;
  m_pForthSpeedData->MeasureData = m_pMeasureCommonData.get();
  m_pForthSpeedData->SystemNo1 = 1;
  m_pForthSpeedData->AxisNo1 = 1;
  m_pForthSpeedData->AxisName1 = QStringLiteral("NON");
  return 1;
}

void CKYR2ViewOneTimeAdjustData::GetNCSAMPCurveType(int dataKind, const QString& dataCode, int& curveType,
                                                    QString& nameText) {
  for (const DataCodeRow* row = DataCodeTable; row->Kind != -1; ++row) {
    if (row->Kind != dataKind) continue;
    switch (dataKind) {
      case 1:
      case 6:
        if (row->Exact == 1 && dataCode == QLatin1String(row->Code)) {
          curveType = row->CurveType;
          return;
        }
        if (row->CurveType == kUnknownDataCode) {
          nameText = NamedCode(kUnknownDataCode, dataCode);
          return;
        }
        break;
      case 2:
      case 4:
      case 5:
        nameText = NamedCode(row->CurveType, dataCode);
        return;
      case 3:
        nameText = dataCode;
        return;
      default:
        return;
    }
  }
}

int CKYR2ViewOneTimeAdjustData::GetNCSAMPCondition(int ncCondition) {
  for (const ConditionRow* row = NcSampConditionTable; row->NcCondition != -1; ++row) {
    if (row->NcCondition == ncCondition) return row->Condition;
  }
  return -1;
}

void CKYR2ViewOneTimeAdjustData::GetSampleAttributeInfo(QStringList& list) const {
  list.append(GetNCSampleTime(1));
  list.append(GetNCSampleCycle(1));
  list.append(GetNCSampleCondition(0));
  list.append(GetNCSampleCondition(1));
}
