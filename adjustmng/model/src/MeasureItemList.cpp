// The item and curve lists of the measurement wizard: rows of the kind from
// the item tables, the value a row shows (default, stored setting, unit
// conversion and limits), the checks of edits and of the initial values,
// the defaults, the two orientation modes and the tapping curve direction.

#include "MeasureWizardModel.h"

#include "AdjustPorts.h"
#include "AdjustRecords.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MeasureItemTables.h"
#include "MeasureRecords.h"
#include "NcSysRecords.h"
#include "SharedTables.h"
#include "TextValueUtils.h"
#include "ValueTypes.h"
#include "ZWDebugger.h"

#include <lang/language_resource.h>
#include <platform/numbers.h>

#include <QRegularExpression>

#include <cfloat>

using namespace measurewizard;

namespace {

QString LangText(int id) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(id))); }

// Scans up to the row with node type -1. Null means the kind has no unit-dependent limits for this
// label; the callers then keep the plain label name and leave the value unconverted.
const _stSettingDefaultLimit* DefaultLimitRow(int kind, int label) {
  for (const _stSettingDefaultLimit* r = SettingDefaultLimitTable; r->iNodeType != -1; ++r) {
    if (r->iNodeType == kind && r->iLabelID == label) return r;
  }
  return nullptr;
}

// A plain decimal number, as the list's editors take one.
bool IsNumberText(const QString& text) {
  // Accepts "5", "5.", ".5" and "-1.25"; refuses an empty text, blanks and exponents such as
  // "1e3". ConvertListItemUnit returns refused texts unchanged.
  static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)"));
  return number.match(text).hasMatch();
}

double NumberOf(const QString& text) { return platform::AtofC(text.toUtf8().constData()); }

// "%.6f" without trailing zeros and point.
QString SixPlaces(double value) {
  QString text = QString::fromStdString(platform::FormatC("%.6f", value));
  TrimTrailingZeros(text);
  return text;
}

// Labels whose invalid edit gets the last valid value back.
bool RestoresLastValid(int label) {
  switch (label) {
    case 16907:
    case 16908:
    case 16909:
    case 19013:
    case 16796:  // distance
    case 16840:  // tapping depth
    case 16807:  // speed
      return true;
    default: return false;
  }
}

// For these kinds the choice in row 0 decides whether the speed row can be edited, see
// SetReadOnlySpeedRow.
bool IsSpeedRowKind(int kind) { return kind == 106 || kind == 110 || kind == 118; }

}  // namespace

// An unknown text leaves the old selection in place and returns false.
bool CMeasureWizardModel::Combo::Select(const QString& text) {
  const int at = static_cast<int>(entries.indexOf(text));
  if (at < 0) return false;
  selected = at;
  return true;
}

CMeasureWizardModel::CMeasureWizardModel(int kind) : m_nKind(kind) {
  // The template's layout, as the lists and the controls below them stand.
  m_controls[kItemList] = {true, true, false, 60, 150};
  m_controls[kProgramText] = {true, true, false, 60, 150};
  m_controls[kProgramFrame] = {true, true, false, 50, 170};
  m_controls[kCreateProgram] = {true, true, false, 225, 24};
  m_controls[kWriteProgram] = {true, true, false, 225, 24};
  m_controls[kCurveLabel] = {true, true, false, 260, 16};
  m_controls[kCurveList] = {true, true, false, 280, 60};
  m_controls[kConditionFrame] = {true, true, false, 350, 80};
  m_controls[kConditionText] = {true, true, false, 365, 60};
  m_controls[kSettingButton] = {true, true, false, 440, 24};
  m_controls[kMeasureButton] = {true, true, false, 470, 24};
  m_controls[kUseProgram] = {true, true, true, 30, 16};
  // The two orientation ticks start hidden; ShowConditionSetting brings them up for kind 108.
  m_controls[kSPStop] = {false, false, false, 40, 16};
  m_controls[kSPWhirl] = {false, false, true, 40, 16};
}

// Falls back to a built-in object, so callers can use the hooks without a null check.
IMeasureWizardHooks& CMeasureWizardModel::Hooks() { return m_b.hooks ? *m_b.hooks : m_defaultHooks; }

_stMeasurementCommonData* CMeasureWizardModel::Common() const {
  return m_b.node ? m_b.node->GetAdjMeasureCommonInfoPtr() : nullptr;
}

// The node type has to match m_nKind before the untyped pointer is handed out. Callers cast it
// straight to the structure of their kind, so dropping the comparison would let them read another
// kind's data through the wrong type.
void* CMeasureWizardModel::KindObject() const {
  return m_b.node && m_b.node->GetNodeType() == m_nKind ? m_b.node->GetAdjustDataObject() : nullptr;
}

// Needs a node and NC information, and succeeds if the node ends up with a data object of this
// kind. The binding is stored even when the result is false.
bool CMeasureWizardModel::Bind(const Binding& binding) {
  m_b = binding;
  if (!m_b.node || !m_b.nc) return false;
  SetMeasureConstructPtr();
  return KindObject() != nullptr;
}

void CMeasureWizardModel::SetMeasureConstructPtr() {
  if (!m_b.node) return;
  // An object is created just when none of this kind exists, so binding again to a node keeps its
  // stored settings.
  if (!KindObject()) m_b.node->CreateAdjustDataObject(m_nKind);
  if (const char* line = GetSeparatorLine(m_nKind)) {
    if (CZWDebugger* log = CZWDebugger::InitInstance(0, QString())) log->Write(QString::fromLatin1(line));
  }
}

int CMeasureWizardModel::SpindleCount() const {
  return m_b.nc ? static_cast<int>(m_b.nc->MainAxisList.size()) : 0;
}

// Mode 1 is stop orientation. Other kinds, and a node without its data object, count as mode 0,
// the rotating one.
int CMeasureWizardModel::OrientationMode() const {
  const auto* pos = static_cast<const _stSPMeasurePosData*>(m_nKind == 108 ? KindObject() : nullptr);
  return pos ? pos->SPPosType : 0;
}

void CMeasureWizardModel::Prompt(int number, const QString& text, unsigned int style) {
  if (m_b.prompter) m_b.prompter->Show(number, text, style);
}

void CMeasureWizardModel::ShowCoreError(std::uint32_t code) {
  // The information icon is the starting style, which the core can replace. If it has no text for
  // the code, the message shows the bare number, for example "code 12".
  std::uint32_t style = adjustmng::kMbIconInformation;
  const QString text = m_b.core ? m_b.core->GetErrorMessage(code, &style) : QString();
  Prompt(0, text.isEmpty() ? QStringLiteral("code %1").arg(code) : text, style);
}

void CMeasureWizardModel::ShowItemSettings() {
  const _stMeasurementCommonData* common = Common();
  // A UnitInput of -1 means no unit has been stored with the node yet, so the lists are filled
  // with defaults. The flag has to be set while both lists are built, as GetListShowData reads it
  // for each row.
  m_nFillingDefaults = common && common->UnitInput == -1 ? 1 : 0;
  ShowConditionSetting();
  SetCurveSettingInfo();
  m_nFillingDefaults = 0;
  SaveSettingData(0, 0);
}

// --- Tables ---------------------------------------------------------------

const stInitWizardType* CMeasureWizardModel::RowOf(const stInitWizardType* table, int n) const {
  if (!table || n < 0) return nullptr;
  int k = 0;
  for (const stInitWizardType* r = table; r->nNodeType != -1; ++r) {
    if (r->nNodeType != m_nKind) continue;
    if (k++ == n) return r;
  }
  return nullptr;
}

int CMeasureWizardModel::KindRowCount(const stInitWizardType* table) const {
  int k = 0;
  for (const stInitWizardType* r = table; r && r->nNodeType != -1; ++r) k += r->nNodeType == m_nKind ? 1 : 0;
  return k;
}

int CMeasureWizardModel::GetSelectedListResID(const stInitWizardType* table, int n) const {
  const stInitWizardType* r = RowOf(table, n);
  return r ? r->nLabel : -1;
}

// Appends without clearing, so the caller has to pass an empty list. A zero ID is an unfilled slot
// of the choice row and is skipped.
void CMeasureWizardModel::GetSettingValueList(int label, ComboBoxContentList& out) const {
  for (const ItemChoices* c = ItemChoiceTable; c->nLabel != -1; ++c) {
    if (c->nLabel != label) continue;
    for (int id : c->nChoices) {
      if (id != 0) out.append({LangText(id), 0});
    }
  }
}

// Takes the first row that matches both kind and key. Its default is a text resource, a literal
// text, or the result of a method of this class called with the row's label. No match gives an
// empty text.
QString CMeasureWizardModel::GetDefaultValueInList(const stInitWizardType* table, int kind, const QString& key) {
  for (const stInitWizardType* r = table; r && r->nNodeType != -1; ++r) {
    if (r->nNodeType != kind || key != QLatin1String(r->szKey)) continue;
    switch (r->nDefaultKind) {
      case kDefaultStringId: return LangText(r->nDefaultID);
      case kDefaultText: return QString::fromUtf16(r->szDefault);
      case kDefaultMember: return r->pDefault ? (this->*(r->pDefault))(r->nLabel) : QString();
      default: return {};
    }
  }
  return {};
}

// Returns the text of a choice and not an index: the second choice for NC type "YL30" or a nonzero
// NCSysType, otherwise the first. With fewer than two choices the result is empty.
QString CMeasureWizardModel::SetCutTypeIndex(int label) {
  ComboBoxContentList choices;
  GetSettingValueList(label, choices);
  if (choices.size() < 2) return {};
  const bool second = m_b.nc && (m_b.nc->NCType == QLatin1String("YL30") || m_b.nc->NCSysType != 0);
  return choices[second ? 1 : 0].strText;
}

// Label 16838 is the one with a computed default, taken from the parameter of the spindle in the
// second combo.
QString CMeasureWizardModel::GetDefItemInfo(int label) { return label == 16838 ? GetSPCurveReverseValue(label) : QString(); }

bool CMeasureWizardModel::GetLimitCondition(int label, stLimitCondition& out) const {
  if (!m_b.node || label <= 0) return false;
  // A label can borrow the limits of another one through the alias table. If several aliases
  // match, the last one counts, while in the limit table the first matching row wins. The output
  // is left untouched when the result is false.
  int wanted = label;
  for (const LimitLabelAlias* a = LimitLabelAliasTable; a->nNodeType != -1; ++a) {
    if (a->nNodeType == m_nKind && a->nLabel == label) wanted = a->nLimitLabel;
  }
  for (const stLimitCondition* r = LimitConditionTable; r->nNodeType != -1; ++r) {
    if (r->nNodeType == m_nKind && r->nLabel == wanted) {
      out = *r;
      return true;
    }
  }
  return false;
}

QString CMeasureWizardModel::GetCurDialogName(int kind) {
  for (const KindTitle* t = KindTitleTable; t->nNodeType != -1; ++t) {
    if (t->nNodeType == kind) return LangText(t->nTitle);
  }
  return {};
}

const char* CMeasureWizardModel::GetSeparatorLine(int kind) {
  for (const KindSeparator* s = KindSeparatorTable; s->nNodeType != -1; ++s) {
    if (s->nNodeType == kind) return s->szLine;
  }
  return nullptr;
}

// --- Building the lists ---------------------------------------------------

const stInitWizardType* CMeasureWizardModel::ItemTable() const {
  return IsNeedMultiSPAxisProcess() ? MultiSPItemTable : MainItemTable;
}

// Kinds 108 and 109 on a machine with more than one spindle use their own item table. The result
// also goes to the node when stored values are read, so table and storage have to agree on it.
int CMeasureWizardModel::IsNeedMultiSPAxisProcess() const {
  return SpindleCount() > 1 && (m_nKind == 108 || m_nKind == 109) ? 1 : 0;
}

// With inch input the label can have its own name, taken from the limit table; without a row there
// the normal text is shown.
QString CMeasureWizardModel::LabelName(int label) const {
  if (m_b.inputUnit == 1) {
    if (const _stSettingDefaultLimit* r = DefaultLimitRow(m_nKind, label)) return LangText(r->iInchLabelID);
  }
  return LangText(label);
}

// Returns positions within the kind's table rows. Since kind 108 hides some of them by mode, a row
// on the screen must be translated through m_itemRows or m_curveRows before the table is read.
QList<int> CMeasureWizardModel::ShownRows(const stInitWizardType* table) const {
  QList<int> rows;
  const int count = KindRowCount(table);
  for (int n = 0; n < count; ++n) rows.append(n);
  if (m_nKind != 108 || rows.size() < 3) return rows;
  const bool stop = OrientationMode() == 1;
  if (table == MultiSPItemTable) {
    // With six table rows, stop mode shows 0, 2, 3, 4 and 5, and rotating mode shows 0, 1, 2, 3
    // and 5.
    rows.removeAt(stop ? 1 : 4);  // stop: no repeat count; rotating: no stop M code
  } else if (stop) {
    rows = {0, count - 1};  // spindle speed and program end
  }
  return rows;
}

// The list is recognised by its address, so it has to be one of the model's two members; anything
// but m_curveList is taken as the item list. A row outside the shown ones gives -1.
int CMeasureWizardModel::RowLabel(const CListCtrlModel& list, int row) const {
  const bool curve = &list == &m_curveList;
  const QList<int>& rows = curve ? m_curveRows : m_itemRows;
  return row >= 0 && row < rows.size() ? GetSelectedListResID(curve ? m_curveTable : m_itemTable, rows[row]) : -1;
}

const stInitWizardType* CMeasureWizardModel::ListRow(const CListCtrlModel& list, int row) const {
  const bool curve = &list == &m_curveList;
  const QList<int>& rows = curve ? m_curveRows : m_itemRows;
  return row >= 0 && row < rows.size() ? RowOf(curve ? m_curveTable : m_itemTable, rows[row]) : nullptr;
}

// Rebuilds a whole list. The table and its shown rows are stored first, because SetListName and
// the row lookups read them from the members and not from the argument.
void CMeasureWizardModel::SetListInfo(CListCtrlModel& list, const stInitWizardType* table) {
  const bool curve = &list == &m_curveList;
  Control& control = m_controls[curve ? kCurveList : kItemList];
  if (!IsDravik()) control.visible = control.enabled = true;
  (curve ? m_curveTable : m_itemTable) = table;
  (curve ? m_curveRows : m_itemRows) = ShownRows(table);
  QList<stHeaderInfo> columns;
  for (const ListColumn& c : ItemListColumns) columns.append({0, LangText(c.nTitle), c.nWidth, 0});
  // The selection is dropped before the row count changes, so it can't point at a row that no
  // longer exists.
  list.Select(-1, -1, 0);
  list.SetColumns(columns);
  list.SetMaxRows(static_cast<int>((curve ? m_curveRows : m_itemRows).size()));
  list.InitItemData();
  list.InitCellProperty();
  SetListName(list, table);
  // Needs the text of row 0, so it comes after SetListName. It also comes before SetListCtrlEdit,
  // which looks at the edit types to decide which cells get limits.
  if (IsSpeedRowKind(m_nKind) && !curve && list.RowCount() >= 5) SetReadOnlySpeedRow(list.GetItemText(0, 1));
  SetListCtrlEdit(list);
}

void CMeasureWizardModel::SetListName(CListCtrlModel& list, const stInitWizardType* /*table*/) {
  const bool curve = &list == &m_curveList;
  for (int n = 0; n < list.RowCount(); ++n) {
    const stInitWizardType* r = ListRow(list, n);
    if (!r) continue;
    list.SetItemText(n, 0, LabelName(r->nLabel));
    list.SetEditType(n, 0, POPUP_NONE);
    list.SetEditType(n, 1, static_cast<POPUP_CONTROL_TYPE>(r->nEditor));
    if (m_nKind == 108) {
      list.SetCellBKColor(n, 1, kWhite);
      list.SetCellBKColor(n, 0, kGreyCell);
      list.SetTextColor(n, 0, kBlack);
      list.SetTextColor(n, 1, kBlack);
    }
    QString value = GetListShowData(curve ? m_curveTable : m_itemTable, (curve ? m_curveRows : m_itemRows)[n], curve);
    // Can blank the value if it breaks the row's limits, and records the result as the last valid
    // one. It therefore has to run before the text goes into the cell.
    MajorEditInitValue(r->nLabel, value);
    list.SetItemText(n, 1, value);
  }
}

// In stop mode some keys of kind 108 are swapped for others, so that each orientation mode keeps
// its own stored values.
QString CMeasureWizardModel::CellKey(const stInitWizardType& row) const {
  const QString key = QLatin1String(row.szKey);
  if (m_nKind == 108 && OrientationMode() == 1) {
    for (const StopModeKey* k = StopModeKeyTable; k->szKey; ++k) {
      if (key == QLatin1String(k->szKey)) return QLatin1String(k->szStopKey);
    }
  }
  return key;
}

// Turns the number in the spindle name into a zero-based index: "S2" gives 1. Kind 117 takes the
// name from the second combo, kinds 108 and 109 from the first, and other kinds get 0. A name such
// as "S0" gives -1, which is why callers clamp the result or test for zero and below.
int CMeasureWizardModel::SpindleIndex() const {
  const QString text = (m_nKind == 117 ? m_combo2 : m_combo1).Text();
  if (text.size() < 2 || (m_nKind != 108 && m_nKind != 109 && m_nKind != 117)) return 0;
  return platform::wtoi(reinterpret_cast<const char16_t*>(text.mid(1).utf16())) - 1;
}

// Finds the text of one row. It starts with the table default; while defaults are being filled
// that is adjusted and returned, otherwise the node's stored value can replace it. Here row is a
// position within the kind and not a row on the screen.
QString CMeasureWizardModel::GetListShowData(const stInitWizardType* table, int row, int secondList) {
  const stInitWizardType* r = RowOf(table, row);
  if (!r || !m_b.node) return {};
  const QString key = QLatin1String(r->szKey);
  QString value = GetDefaultValueInList(table, m_nKind, key);
  if (m_nFillingDefaults) {
    if (IsNeedMultiSPAxisProcess()) {
      value = AdjustListValue(key, value);
    } else if (m_nKind == 108 && OrientationMode() == 1 && key == QLatin1String("SPSpeed")) {
      value = QStringLiteral("30");
    }
    // If the limit table has a row for this label, its metric or inch default replaces whatever
    // was chosen above.
    GetItemValue(m_nKind, r->nLabel, value, 1);
    return value;
  }
  const bool bySpindle = !secondList || m_nKind == 117;
  const int part = bySpindle ? std::max(SpindleIndex(), 0) : 0;
  const QString stored = m_b.node->GetResampleDefaultData(CellKey(*r), secondList ? 1 : 0, IsNeedMultiSPAxisProcess(), part);
  // For the first spindle an empty stored text keeps the default. For later spindles the stored
  // text is taken even when empty, so a default doesn't show up as if it had been stored for them.
  if (bySpindle && (part != 0 || !stored.isEmpty())) value = stored;
  if (m_b.resampled && m_b.resamplingMode >= 1 && m_b.resamplingMode <= 3) {
    // In resampling modes 1 to 3 the stored text wins even when it is empty. Kinds 110 and 118 are
    // the exception and keep the value found above if nothing is stored.
    if ((m_nKind != 110 && m_nKind != 118) || !stored.isEmpty()) value = stored;
  }
  GetItemValue(m_nKind, r->nLabel, value, 0);
  return value;
}

QString CMeasureWizardModel::AdjustListValue(const QString& key, const QString& value) const {
  const bool stopSpeed = m_nKind == 108 && OrientationMode() == 1 && key == QLatin1String("SPSpeed");
  if (stopSpeed) return QStringLiteral("30");
  // Later spindles start with blank M codes instead of the table's defaults. IsNULLValue reports a
  // blank item, so the operator has to fill them in.
  if (SpindleIndex() <= 0) return value;
  const bool mCode = key == QLatin1String("SPRotateCommandM") || key == QLatin1String("SPStopCommandM") ||
                     (m_nKind == 108 && key == QLatin1String("SPPositionCommandM"));
  return mCode ? QString() : value;
}

QString CMeasureWizardModel::ConvertListItemUnit(int label, const QString& text) const {
  const _stSettingDefaultLimit* r = DefaultLimitRow(m_nKind, label);
  const _stMeasurementCommonData* common = Common();
  // Without a limit row, a stored unit or a plain number there is nothing to convert, and the text
  // goes back as it came.
  if (!r || !common || common->UnitInput == -1 || !IsNumberText(text)) return text;
  double value = NumberOf(text);
  const bool storedInch = common->UnitInput == 1;
  const bool shownInch = m_b.inputUnit == 1;
  // Converts just when the stored and shown units differ: 50.8 stored in millimetres is shown as 2
  // in inches, and 2 stored in inches as 50.8 in millimetres.
  if (storedInch != shownInch) value *= shownInch ? 1.0 / 25.4 : 25.4;
  // The limits apply after the conversion, and also when the units agree. Both must be above zero,
  // so a row with a zero minimum or maximum is not clamped.
  if (r->dMinimum > DBL_EPSILON && r->dMaximum > DBL_EPSILON) value = std::clamp(value, r->dMinimum, r->dMaximum);
  return SixPlaces(value);
}

void CMeasureWizardModel::GetItemValue(int kind, int label, QString& text, int defaultFlag) {
  const _stSettingDefaultLimit* r = DefaultLimitRow(kind, label);
  if (!r) return;
  // With the flag set the incoming text is discarded for the default of the input unit; without it
  // the text is converted in place. Labels with no limit row are left alone either way.
  if (defaultFlag) {
    text = QString::fromUtf16(m_b.inputUnit == 1 ? r->szInchDefault : r->szMetricDefault);
    return;
  }
  text = ConvertListItemUnit(label, text);
}

// Rebuilds the rows for a changed orientation mode and leaves the columns as they are. It sets no
// edit limits, so SwitchOrientation calls SetListCtrlEdit afterwards.
void CMeasureWizardModel::InitlstControl(CListCtrlModel& list, const stInitWizardType* table) {
  list.Select(-1, -1, 0);
  (&list == &m_curveList ? m_curveRows : m_itemRows) = ShownRows(table);
  list.SetMaxRows(static_cast<int>((&list == &m_curveList ? m_curveRows : m_itemRows).size()));
  list.InitItemData();
  list.InitCellProperty();
  SetListName(list, table);
}

void CMeasureWizardModel::SetListCtrlEdit(CListCtrlModel& list) {
  list.RemoveEditList();
  for (int n = 0; n < list.RowCount(); ++n) {
    stLimitCondition limit{};
    const int label = RowLabel(list, n);
    // Edit cells with a limit row get its value type and length. The other cells get one common
    // setting, so a cell that was locked a moment ago doesn't keep its old limits.
    if (list.GetEditType(n, 1) == POPUP_EDIT && GetLimitCondition(label, limit)) {
      list.SetCellValueType(n, 1, limit.nValueType, limit.nLimit);
    } else {
      list.SetCellValueType(n, 1, 0, 14);
    }
  }
}

void CMeasureWizardModel::SetReadOnlySpeedRow(const QString& inputType) {
  // Kind 118 has its speed in row 2, the others in row 3. While row 0 shows text 16801 the speed
  // cell is grey and locked; any other choice opens it again.
  const int row = m_nKind == 118 ? 2 : 3;
  const bool rapid = inputType == LangText(16801);
  m_itemList.SetEditType(row, 1, rapid ? POPUP_NONE : POPUP_EDIT);
  m_itemList.SetCellBKColor(row, 1, rapid ? kGreyCell : kWhite);
}

// --- Editing ----------------------------------------------------------------

void CMeasureWizardModel::SetCurrentList(int id) { m_nCurrentList = id == kCurveList ? kCurveList : kItemList; }

ComboBoxContentList* CMeasureWizardModel::OnGetComBoxContent(int row, int /*column*/) {
  m_comboContent.clear();
  const bool curve = m_nCurrentList == kCurveList;
  const int label = curve ? GetSelectedListResID(CurveItemTable, curve ? m_curveRows.value(row, -1) : -1)
                          : GetSelectedListResID(ItemTable(), m_itemRows.value(row, -1));
  GetSettingValueList(label, m_comboContent);
  // Points to a member that the next call overwrites. A row outside the list finds no label and
  // leaves the content empty.
  return &m_comboContent;
}

// A label without a limit row counts as invalid. Length and digit checks come first and apply to
// every kind of check, including kCheckAny. A length limit of 0 means no limit.
bool CMeasureWizardModel::IsItemValueValid(int label, const QString& value) const {
  stLimitCondition limit{};
  if (!GetLimitCondition(label, limit)) return false;
  if (limit.nLimit > 0 && value.size() > limit.nLimit) return false;
  // Value type 8 is the edit's digit flag: digits only.
  if (limit.nValueType == 8 && !value.isEmpty()) {
    for (QChar c : value) {
      // isDigit also accepts digits of other scripts, so the code is held to the ASCII range as
      // well.
      if (!c.isDigit() || c.unicode() > 0x7F) return false;
    }
  }
  const auto matches = [&] { return IsValueTextValid(value.toUtf8().constData(), limit.nValueType) == 1; };
  switch (limit.nCheck) {
    case kCheckNotEmpty: return !value.isEmpty();
    // Zero is refused by comparing the text with "0". The callers trim trailing zeros before they
    // come here.
    case kCheckNumber: return !value.isEmpty() && value != QLatin1String("0") && matches();
    case kCheckAny: return true;
    case kCheckSignedNumber: return !value.isEmpty() && matches();
    default: return false;
  }
}

// Stored in both lists under the label, so an invalid edit finds the same last valid value
// whichever list it is made in.
void CMeasureWizardModel::SetEditValidValue(int label, const QString& value) {
  m_itemList.SetEditValidValue(label, value);
  m_curveList.SetEditValidValue(label, value);
}

void CMeasureWizardModel::MajorEditInitValue(int label, QString& value) {
  // In resampling mode 2 the text is shown just as it was found, without trimming or checking.
  if (m_b.resamplingMode == 2) return;
  stLimitCondition limit{};
  if (!GetLimitCondition(label, limit)) return;
  TrimTrailingZeros(value);
  // An invalid initial value is blanked and the blank becomes the value to restore. IsNULLValue
  // then catches it if it is in the item list.
  if (!IsItemValueValid(label, value)) value.clear();
  SetEditValidValue(label, value);
}

void CMeasureWizardModel::UpdateInvalidData(int label, QString& text, CListCtrlModel& list) {
  if (IsItemValueValid(label, text)) {
    SetEditValidValue(label, text);
  } else if (RestoresLastValid(label)) {
    // Text that fails the check is replaced just for the labels in RestoresLastValid; for other
    // labels it stays in the cell as typed.
    text = list.GetEditValidValue(label);
  }
}

void CMeasureWizardModel::SetEditContent(int row, const QString& text, CListCtrlModel& list) {
  QString value = text;
  const int label = RowLabel(list, row);
  stLimitCondition limit{};
  if (GetLimitCondition(label, limit)) {
    // Trimmed before the check, so " 10.50 " is tested and stored as "10.5". Labels without limits
    // keep their text exactly as entered.
    value = value.trimmed();
    TrimTrailingZeros(value);
  }
  UpdateInvalidData(label, value, list);
  list.SetItemText(row, 1, value);
}

// Takes an edit of the current list. The cell number packs row and column; an edit outside column
// 1 or past the last row is dropped. The result is 1 in every case, so it doesn't tell whether the
// text was accepted.
int CMeasureWizardModel::OnListSetValue(int cell, const QString& text) {
  const int row = CellRow(static_cast<std::uintptr_t>(cell));
  const int column = CellColumn(static_cast<std::uintptr_t>(cell));
  const bool curve = m_nCurrentList == kCurveList;
  CListCtrlModel& list = curve ? m_curveList : m_itemList;
  if (row >= list.RowCount() || column != 1) return 1;
  SetEditContent(row, text, list);
  // The first row of kind 117 stands in both lists, so an edit in one is copied to the other.
  if (m_nKind == 117 && row == 0) (curve ? m_itemList : m_curveList).SetItemText(0, 1, list.GetItemText(0, 1));
  if (m_nKind == 101) {
    // For kind 101, curve rows 0 and 1 are the same settings as item rows 1 and 2: an edit in
    // curve row 1 goes to item row 2, and the other way round.
    if (curve && row <= 1) m_itemList.SetItemText(row + 1, 1, list.GetItemText(row, 1));
    if (!curve && (row == 1 || row == 2)) m_curveList.SetItemText(row - 1, 1, list.GetItemText(row, 1));
  }
  if (IsSpeedRowKind(m_nKind) && !curve && row == 0) SetReadOnlySpeedRow(list.GetItemText(0, 1));
  if (m_nKind == 101 && !curve && row == 4) {
    auto* circle = static_cast<_stMeasureCircleData*>(KindObject());
    const QString count = list.GetItemText(row, 1);
    // The repeat count must be a whole number from 2 to 100. Otherwise a message appears, the cell
    // gets the stored count back and is selected again; a good count is stored at once.
    const bool valid = IsValueTextValid(count.toUtf8().constData(), VALUE_TYPE_POS_INT) == 1 && count.size() <= 4 &&
                       count.toInt() >= 2 && count.toInt() <= 100;
    if (!valid) {
      Prompt(17508, FillFields(LangText(17508), {LangText(16804)}), adjustmng::kMbIconInformation);
      list.SetItemText(row, 1, circle ? circle->RepeateTime : QString());
      list.Select(row, 1, 1);
    } else if (circle) {
      circle->RepeateTime = count;
    }
  }
  // Rows of these kinds depend on the chosen spindle, and a list rebuild reads the node's stored
  // data again. Each edit is therefore saved straight away.
  if (m_nKind == 108 || m_nKind == 109 || m_nKind == 117) SaveSettingData(0, 0);
  return 1;
}

// --- Checks before a program is made ---------------------------------------

int CMeasureWizardModel::IsNULLValue() {
  for (int n = 0; n < m_itemList.RowCount(); ++n) {
    if (!m_itemList.GetItemText(n, 1).isEmpty()) continue;
    m_strProgramText.clear();
    Prompt(14145, LangText(14145), adjustmng::kMbIconInformation);
    return 1;
  }
  return 0;
}

// Returns 1 when the values pass, the opposite sense to IsNULLValue. For kind 118 half of row 3
// must be at least as large as row 4: with 10 in row 3, 5 passes and 6 is refused. Other kinds
// pass unchecked.
int CMeasureWizardModel::CheckPrgListRang() {
  if (m_nKind != 118) return 1;
  const double half = NumberOf(ItemText(3)) / 2.0;
  const double radius = NumberOf(ItemText(4));
  if (half >= radius) return 1;
  // With half this small there is no useful upper value to name, so a different message is shown.
  if (half < 1e-6) {
    Prompt(20688, LangText(20688), adjustmng::kMbIconError);
  } else {
    // The largest value is given just under the half, so 10 in row 3 gives "4.9999999".
    const QString most = QString::fromStdString(platform::FormatC("%.7f", half - 1e-7));
    Prompt(20687, FillFields(LangText(20687), {most}), adjustmng::kMbIconError);
  }
  return 0;
}

// --- Defaults ----------------------------------------------------------------

void CMeasureWizardModel::SetDefaultSetting(int flags) {
  _stMeasurementCommonData* common = Common();
  if (!m_b.node || !common || !m_b.core) return;
  if (m_nKind == 117) {
    if (const std::uint32_t code = m_b.core->GetNCTabType(static_cast<_stMeasureTapData*>(KindObject()))) ShowCoreError(code);
  }
  m_b.node->SaveFullAxisName(m_combo1.Text(), 1);
  if (m_controls[kAxisCombo2].visible) m_b.node->SaveFullAxisName(m_combo2.Text(), 0);
  if (m_nKind == 108) {
    // The stop mode is filled and stored first and the rotating mode after it. Both sets of keys
    // get their defaults, and the dialog ends up in rotating mode.
    SetOrientationTicks(1);
    SetListInfoEx(1, 0);
    SetOrientationTicks(0);
  }
  SetListInfoEx(1, flags);
  if (m_nKind == 106) m_b.node->SetBackForthAxisName(m_combo1.Text());
  if (m_nKind == 118) SaveSettingData(1, 0);
  m_controls[kUseProgram].checked = true;
  EnableControl(1);
  ClearProgram();
  m_b.node->SetDefaultSamplingSettings(IsDravik() ? 1 : 0);
  if (m_nKind == 106 || m_nKind == 118) Hooks().ResetSettingChannels();
  const int system = GetAxisSystemNo();
  // A system number of -1 means there is none to store, so both fields keep their old value.
  if (system != -1) common->AxisSystemNo = common->SamplingOption7 = system;
  if (IsDravik()) Hooks().SaveCommonData();
}

void CMeasureWizardModel::OnSetDefault() {
  // Without a prompter the question can't be asked, so nothing is reset. Any answer but OK also
  // leaves the settings alone.
  if (!m_b.prompter) return;
  const int number = IsDravik() ? 13543 : 13542;
  if (m_b.prompter->Show(number, LangText(number), adjustmng::kMbIconInformation | adjustmng::kMbOkCancel) ==
      adjustmng::kIdOk) {
    SetDefaultSetting(0);
  }
}

// Shows defaults in the lists the kind has, and saves them if store is set. Kinds 111 and 112 have
// no item list. The program is made anew after a successful save, and its old text is cleared
// first.
void CMeasureWizardModel::SetListInfoEx(int store, int flags) {
  m_nFillingDefaults = 1;
  if (m_nKind != 111 && m_nKind != 112) SetListInfo(m_itemList, ItemTable());
  if (m_nKind == 101 || m_nKind == 111 || m_nKind == 117) SetListInfo(m_curveList, CurveItemTable);
  if (store && SaveSettingData(0, flags)) {
    m_strProgramText.clear();
    Hooks().GetMeasureProgram(0);
  }
  m_nFillingDefaults = 0;
}

// --- Layout ------------------------------------------------------------------

void CMeasureWizardModel::ShowConditionSetting() {
  for (int id : {kSPStop, kSPWhirl}) m_controls[id].visible = m_controls[id].enabled = false;
  if (m_nKind == 108) {
    // The list moves down one row to make room for the orientation ticks. The shift is relative,
    // so a second call on the same model would move it again.
    m_controls[kItemList].top += kListRowHeight;
    for (int id : {kSPStop, kSPWhirl}) m_controls[id].visible = m_controls[id].enabled = true;
    SetOrientationTicks(OrientationMode());
  } else if (m_nKind == 111 || m_nKind == 112) {
    m_controls[kItemList].visible = m_controls[kItemList].enabled = false;
    m_controls[kSecondText].visible = !(m_nKind == 111 && IsDravik());
    m_controls[kCreateProgram].visible = m_controls[kCreateProgram].enabled = false;
    // There is no item list to make a program from, so the write button takes the create button's
    // place. The return matters: SetListInfo below can make the hidden list visible again.
    m_controls[kWriteProgram].top = m_controls[kCreateProgram].top;
    return;
  } else if (m_nKind == 118) {
    SetListHeight(2);
  }
  m_controls[kSecondText].visible = false;
  SetListInfo(m_itemList, ItemTable());
}

// Makes the item list and the program box taller and moves what stands below them down by the same
// amount. The condition controls are not moved.
void CMeasureWizardModel::SetListHeight(int rows) {
  const int grow = rows * kListRowHeight;
  for (int id : {kItemList, kProgramText, kProgramFrame}) m_controls[id].height += grow;
  // The program's part-system line stands under its buttons.
  for (int id : {kCreateProgram, kWriteProgram, kSysNoLabel, kSysNoCombo, kCurveLabel, kCurveList})
    m_controls[id].top += grow;
}

void CMeasureWizardModel::MoveCtrlCurveSettingShow(int show) {
  if (show != 0) return;
  // Closes the gap left by the hidden curve controls. With the constructor's positions it is 350 -
  // 260 = 90, so the measure button goes from 470 to 380. SetListHeight lowers the curve label and
  // so makes the gap smaller. Afterwards both tops are equal, and a repeated call changes nothing.
  const int up = m_controls[kConditionFrame].top - m_controls[kCurveLabel].top;
  if (up == 0) return;
  for (int id : {kConditionFrame, kConditionText, kSettingButton, kMeasureButton}) m_controls[id].top -= up;
  m_nDialogHeight -= up;
}

void CMeasureWizardModel::SetCurveSettingInfo() {
  if (m_nKind == 117) {
    // The curve directions have to be settled in the tapping data before SetListInfo below fills
    // the curve list from it. Resampled data is brought into shape, while other data gets its
    // directions from the spindle parameters.
    if (m_b.resampled && m_b.resamplingMode >= 1) {
      AdjustCurveReDire();
    } else {
      InitCurveReDire();
    }
  }
  const bool shown = m_nKind == 111 || m_nKind == 117 || m_nKind == 101;
  m_controls[kCurveLabel].visible = m_controls[kCurveList].visible = shown;
  if (shown) {
    SetListInfo(m_curveList, CurveItemTable);
  } else {
    MoveCtrlCurveSettingShow(0);
  }
}

// Affects the value cell of the first row alone. Colour and edit type change together, so a grey
// cell is also a locked one.
void CMeasureWizardModel::SetCurveCellEditable(bool editable) {
  m_curveList.SetCellBKColor(0, 1, editable ? kWhite : kGreyCell);
  m_curveList.SetTextColor(0, 1, editable ? kBlack : kGreyText);
  m_curveList.SetEditType(0, 1, editable ? POPUP_EDIT : POPUP_NONE);
}

void CMeasureWizardModel::EnableControl(int use) {
  if (use) {
    for (int id : {kWriteProgram, kProgramText, kSPWhirl, kSPStop}) m_controls[id].enabled = true;
    // For a subsystem the item list and the create button stay locked, and the curve settings are
    // opened for direct input instead.
    const bool sub = IsSelectedSubSystem();
    m_controls[kCreateProgram].enabled = m_controls[kItemList].enabled = !sub;
    SetCurveSettingEdit(sub ? 1 : 0);
    return;
  }
  for (int id : {kItemList, kCreateProgram, kWriteProgram, kProgramText, kSPWhirl, kSPStop}) m_controls[id].enabled = false;
  if (IsDravik()) return;
  // With no program in use the item list is disabled and can't feed the curve settings any more,
  // so these kinds let them be entered directly.
  if (m_nKind == 101) m_controls[kCurveList].enabled = true;
  if (m_nKind == 117) SetCurveCellEditable(true);
}

// When the curve settings are locked, the shared rows still follow the item list through
// OnListSetValue. Kind 101 takes any nonzero flag as open, kind 117 just the value 1.
void CMeasureWizardModel::SetCurveSettingEdit(int flag) {
  if (IsDravik()) return;
  if (m_nKind == 101) m_controls[kCurveList].enabled = flag != 0;
  if (m_nKind == 117) SetCurveCellEditable(flag == 1);
}

// Text is dropped when a subsystem is selected; for the main system it stays.
void CMeasureWizardModel::ClearProgram() {
  if (IsSelectedSubSystem()) m_strProgramText.clear();
}

// In spite of the name, a ticked box means that the program is used.
void CMeasureWizardModel::OnBnClickedCheckNotUse() { EnableControl(m_controls[kUseProgram].checked ? 1 : 0); }

void CMeasureWizardModel::ShowConditionHelpInfo(int show, int enable) {
  m_controls[kSecondText].visible = show != 0;
  m_controls[kSecondText].enabled = enable != 0;
}

void CMeasureWizardModel::SetMultiSPAxisStates() {
  for (int id : {kItemList, kCreateProgram, kSPWhirl, kSPStop}) m_controls[id].enabled = false;
}

// With a subsystem selected the curve list is left as the place for input, and the program text
// goes.
void CMeasureWizardModel::SetSubSysCtrlEditable() {
  if (!IsSelectedSubSystem()) return;
  m_controls[kCurveList].enabled = true;
  SetCurveCellEditable(true);
  m_controls[kItemList].enabled = m_controls[kCreateProgram].enabled = false;
  m_strProgramText.clear();
}

// --- Axis combo changes and orientation modes --------------------------------

void CMeasureWizardModel::OnCbnSelchangeComboxOne(int index) {
  if (!m_b.node || !m_b.project || !Common()) return;
  if (index == m_combo1.selected || index < 0 || index >= m_combo1.entries.size()) return;
  // The selection is stored before the list is rebuilt, because SpindleIndex reads the combo's
  // text to find the spindle whose values are shown.
  m_combo1.selected = index;
  if (IsNeedMultiSPAxisProcess()) SetListInfo(m_itemList, MultiSPItemTable);
  EnableControl(m_controls[kUseProgram].checked ? 1 : 0);
  ClearProgram();
  // Values typed for the previous axis don't carry over: the reset fills the lists with defaults
  // and stores them.
  SetDefaultSetting(1);
}

void CMeasureWizardModel::OnCbnSelchangeComboxTwo(int index) {
  if (!m_b.node || !m_b.project || !Common()) return;
  if (index == m_combo2.selected || index < 0 || index >= m_combo2.entries.size()) return;
  m_combo2.selected = index;
  // For kind 117 this combo names the spindle, and both lists hold values per spindle, so both are
  // rebuilt.
  if (m_nKind == 117) {
    SetListInfo(m_itemList, ItemTable());
    SetListInfo(m_curveList, CurveItemTable);
  }
  EnableControl(m_controls[kUseProgram].checked ? 1 : 0);
  ClearProgram();
  SetDefaultSetting(1);
}

// Sets the stored mode and both ticks together, so the ticks exclude each other. Any mode other
// than 1 ticks the rotating one.
void CMeasureWizardModel::SetOrientationTicks(int mode) {
  if (auto* pos = static_cast<_stSPMeasurePosData*>(m_nKind == 108 ? KindObject() : nullptr)) pos->SPPosType = mode;
  m_controls[kSPStop].checked = mode == 1;
  m_controls[kSPWhirl].checked = mode != 1;
}

// Changes the mode without losing input. The shown values and programs of the old mode are put
// away first, then the mode changes, and the rows and programs of the new one are brought in.
// Calling SetOrientationTicks any earlier would make CellKey pick the new mode's keys.
void CMeasureWizardModel::SwitchOrientation(int mode) {
  auto* pos = static_cast<_stSPMeasurePosData*>(m_nKind == 108 ? KindObject() : nullptr);
  if (!pos) return;
  const int left = pos->SPPosType;
  // The shown values belong to the mode left: they are stored under its keys.
  StoreSPPos(left);
  // Slot 0 keeps the program of the rotating mode and slot 1 that of the stop mode, so switching
  // back shows the earlier text again.
  m_strModeProgram[left ? 1 : 0] = m_strProgramText;
  m_strModeEndProgram[left ? 1 : 0] = m_strEndProgramText;
  SetOrientationTicks(mode);
  InitlstControl(m_itemList, ItemTable());
  const int now = mode ? 1 : 0;
  // In resampling mode 3 a mode not yet visited has no program kept, so one is asked for. The text
  // shown next is read from m_strModeProgram, so that is where it has to arrive.
  if (m_b.resamplingMode == 3 && m_strModeProgram[now].isEmpty()) Hooks().GetMeasureProgram(1);
  m_strProgramText = m_strModeProgram[now];
  m_strEndProgramText = m_strModeEndProgram[now];
  SetListCtrlEdit(m_itemList);
}

void CMeasureWizardModel::OnBtnClickedSPWhirl() {
  // A click on the mode already active does nothing, which spares the values a needless store and
  // rebuild.
  if (m_controls[kSPWhirl].checked && OrientationMode() != 0) SwitchOrientation(0);
}

void CMeasureWizardModel::OnBtnClickedSPStop() {
  if (m_controls[kSPStop].checked && OrientationMode() != 1) SwitchOrientation(1);
}

// --- Tapping curve direction -------------------------------------------------

QStringList CMeasureWizardModel::ReadSpindleParams() {
  QStringList texts;
  // On failure the result is empty, but m_spindleParams keeps the texts of the last good read,
  // which UpdateSPCurveReverse goes on using.
  if (!m_b.core || m_b.core->GetSPPLCAxisParams(3106, SpindleCount(), 1, texts) != 0) return {};
  m_spindleParams = texts;
  return texts;
}

namespace {

// Bit 7 of a hexadecimal parameter text; nothing for a text that is not one.
std::optional<bool> Bit7(const QString& text) {
  // At most eight digits are accepted, which fits the 32-bit conversion. Digits without a prefix
  // are read as hexadecimal too: "80" has the bit set, while "128" means 0x128 and doesn't.
  static const QRegularExpression hex(QStringLiteral("^(0[xX])?[0-9A-Fa-f]{1,8}$"));
  QString t = text.trimmed();
  if (!hex.match(t).hasMatch()) return std::nullopt;
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) t = t.mid(2);
  bool ok = false;
  const unsigned int value = t.toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  return (value & 0x80U) != 0;
}

QString ReverseFor(const QString& tapDirection, bool bit7) {
  if (tapDirection.isEmpty()) return {};
  const bool standard = tapDirection == LangText(16788);
  // Gives 16839 when direction and bit agree, that is text 16788 with the bit set or another
  // direction with it clear. The two mixed cases give 16837.
  return LangText((standard && bit7) || (!standard && !bit7) ? 16839 : 16837);
}

}  // namespace

// Works from the table's default tapping direction and not from the one in the list;
// UpdateSPCurveReverse covers the latter. An index outside the texts or a text that is not
// hexadecimal gives an empty result.
QString CMeasureWizardModel::GetTAPCurveReDireDefault(int spindle, const QStringList& texts) const {
  if (!m_b.project || spindle < 0 || spindle >= texts.size()) return {};
  if (IsDravik()) return LangText(16839);
  const std::optional<bool> bit = Bit7(texts[spindle]);
  if (!bit) return {};
  // The lookup can call default methods that are not const, hence the cast.
  const QString tap = const_cast<CMeasureWizardModel*>(this)->GetDefaultValueInList(MainItemTable, 117, QStringLiteral("TapDirection"));
  return ReverseFor(tap, *bit);
}

void CMeasureWizardModel::InitCurveReDire() {
  auto* tap = static_cast<_stMeasureTapData*>(m_nKind == 117 ? KindObject() : nullptr);
  if (!tap) return;
  const QStringList texts = ReadSpindleParams();
  if (texts.isEmpty()) return;
  const QString normal = StoredChoice(16838, LangText(16837));
  for (int i = 0; i < SpindleCount(); ++i) {
    const QString shown = GetTAPCurveReDireDefault(i, texts);
    // A spindle whose parameter can't be read is passed over, and its element is not written.
    if (!shown.isEmpty()) SetElement(tap->CurveReDirection, i, StoredChoice(16838, shown), normal);
  }
}

void CMeasureWizardModel::AdjustCurveReDire() {
  auto* tap = static_cast<_stMeasureTapData*>(m_nKind == 117 ? KindObject() : nullptr);
  if (!tap) return;
  // The directions are kept as one text, with the spindles' entries joined by "@@". A single entry
  // on a machine with several spindles still has to be spread out; everything else is left as it
  // is.
  const QStringList elements = tap->CurveReDirection.split(QStringLiteral("@@"));
  if (elements.size() != 1 || SpindleCount() == 1) return;
  tap->CurvePitch = tap->Pitch;
  // Taken aside first because InitCurveReDire writes all spindles from their parameters. The old
  // direction then goes back to the selected spindle alone.
  const QString old = elements[0];
  InitCurveReDire();
  SetElement(tap->CurveReDirection, std::max(SpindleIndex(), 0), old, StoredChoice(16838, LangText(16837)));
}

// The label is not used; the second combo names the spindle, as in "S2" for index 1. A name
// shorter than two characters means the first spindle.
QString CMeasureWizardModel::GetSPCurveReverseValue(int /*label*/) {
  const QStringList texts = ReadSpindleParams();
  if (texts.isEmpty()) return {};
  const QString text = m_combo2.Text();
  const int spindle = text.size() >= 2 ? platform::wtoi(reinterpret_cast<const char16_t*>(text.mid(1).utf16())) - 1 : 0;
  return GetTAPCurveReDireDefault(spindle, texts);
}

// Recomputes the direction in curve row 1 from the tapping direction now in item row 2 and the
// parameter texts read earlier. It does not ask the core again, so without an earlier good read it
// changes nothing.
void CMeasureWizardModel::UpdateSPCurveReverse() {
  const int spindle = std::max(SpindleIndex(), 0);
  if (spindle >= m_spindleParams.size() || IsDravik()) return;
  const std::optional<bool> bit = Bit7(m_spindleParams[spindle]);
  if (!bit) return;
  m_curveList.SetItemText(1, 1, ReverseFor(ItemText(2), *bit));
}
