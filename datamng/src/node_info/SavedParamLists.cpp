// Saved parameter lists: the arbitrary-program list of the parameter key
// table's rows for the project's NC, the exact-name step of the list
// reader and the display texts of stored bit values.

#include "KYR2ViewOneTimeAdjustData.h"

#include "AdjustParamKey.h"
#include "TextValueUtils.h"

#include <lang/language_resource.h>

// Turns parameter values into saved text and saved bit values into readable text. One method
// writes "key:value," pairs for the rows of a parameter run, another searches such a list for a
// name, and a third swaps a stored bit value for a language text found through this table. The row
// with the id -1 ends the table scan, so it has to stay last.
const _stParamValueName ParamValueNameTable[] = {
    {u"3106 bitE", u"0", 17311},  {u"3106 bitE", u"1", 17311},  {u"SP035 bit1", u"0", 17321},
    {u"SP035 bit1", u"1", 17320}, {u"SP035 bit2", u"0", 17324}, {u"SP035 bit2", u"1", 17323},
    {u"SP035 bitC", u"0", 17428}, {u"SP035 bitC", u"1", 17427}, {u"SP035 bit9", u"0", 17423},
    {u"SP035 bit9", u"1", 17422}, {u"SP035 bitA", u"0", 17426}, {u"SP035 bitA", u"1", 17425},
    {u"#1281 bit5", u"0", 17399}, {u"#1281 bit5", u"1", 17398}, {u"#3106 bit4", u"0", 17414},
    {u"#3106 bit4", u"1", 17413}, {u"#3106 bit7", u"0", 17417}, {u"#3106 bit7", u"1", 17416},
    {u"", u"", -1},
};

QString CKYR2ViewOneTimeAdjustData::BuildSaveParams(const _stArbitraryPrgParams* block, const void* ncType) const {
  if (!block || !ncType) return {};
  // The cast is unchecked: ncType has to point to a QString.
  const QString& type = *static_cast<const QString*>(ncType);
  QString first = GetTestName(1);
  QString second = GetTestName(2);
  int header = -1;
  QString text;
  for (const _stAdjustParamKey& row : GetParamKeyRun(9)) {
    // Rows below a heading get its label id in the flag lookup, so the result depends on the row
    // order of the run.
    if (row.iLabelID == kFirstAxisLabel || row.iLabelID == kSecondAxisLabel) header = row.iLabelID;
    const int flags = row.iSelect | GetParamRowFlag(first, second, header);
    if (IsParamForNcSeries(type, flags, 9)) continue;
    int kind = kValueText;
    const auto* value =
        static_cast<const QString*>(GetArbitraryPrgParamPValue(row.Key().toString(), kind, const_cast<_stArbitraryPrgParams*>(block)));
    if (value && !value->isEmpty()) text += row.Key().toString() + u':' + *value + u',';
  }
  return text;
}

int CKYR2ViewOneTimeAdjustData::IsEqualParamName(int start, int& end, const QString& list, const QString& name) {
  if (start < 0 || end < 0 || list.isEmpty() || name.isEmpty()) return 0;
  QString candidate = list.mid(start, end - start);
  // Searching for "SP035 bit1" in "SP035 bit10:0,SP035 bit1:1," first yields "SP035 bit10", which
  // differs, so the search goes on from that colon and stops with end at 24.
  while (candidate != name) {
    const qsizetype at = list.indexOf(name, end);
    if (at < 0) break;
    const qsizetype colon = list.indexOf(u':', at);
    if (colon <= at) break;
    end = static_cast<int>(colon);
    candidate = list.mid(at, colon - at);
  }
  return 1;
}

int CKYR2ViewOneTimeAdjustData::ParseParam(const QString& key, QString& value) const {
  // Key and value both have to match: "SP035 bit1" with "0" becomes text 17321. Without a match,
  // value stays as it was.
  for (const _stParamValueName* row = ParamValueNameTable; row->StringID != -1; ++row) {
    if (key == QStringView(row->Key) && value == QStringView(row->Value)) {
      value = QString::fromStdString(lang::LoadString(row->StringID));
      return 1;
    }
  }
  return 0;
}
