#pragma once
// The parameter pane without a widget: which rows of the parameter key
// table a node list shows, the values of each node in its own column, the
// acceleration row, the bit texts, the lost-motion partner blocks, the
// changed values in blue and the scroll position of the selected column.
// It fills a grid model; the pane widget hands it its grid and client size.

#include "GridModel.h"
#include "NcSysRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <span>
#include <vector>

class CKYR2LinkageDeal;
struct _stAdjustParamKey;

namespace parampane {

inline constexpr unsigned int kGridId = 100;
inline constexpr int kFirstColumnWidth = 160;
inline constexpr int kNodeColumnWidth = 95;
inline constexpr COLORREF kHeaderColour = 0xD2D2D2;
inline constexpr COLORREF kFirstColumnColour = 0xF0F0F0;
inline constexpr COLORREF kHeadingColour = 0xE1E1E1;
inline constexpr COLORREF kBackColour = 0xFFFFFF;
inline constexpr COLORREF kGridLineColour = 0xC0C0C0;
inline constexpr COLORREF kChangedColour = 0xFF0000;  // blue (0x00BBGGRR)
inline constexpr unsigned int kStringHeader = 17294;
inline constexpr int kStringMinusInfinity = 17289;
// The pane's smallest width, for WM_PARAM_PANE_ADJUST_SIZE.
inline constexpr int kMinimumPaneWidth = 180;

// One row of the pane's bit table: a value of a bit-field key and the
// string shown for it.
struct ParamBitText {
  const char16_t* key;
  const char16_t* value;
  int stringId;
};
// The bit table in its order; the first matching row wins.
std::span<const ParamBitText> ParamBitTable();

}  // namespace parampane

// What the pane asks of a data node (the data model's node in the program,
// fakes in tests).
class IParamPaneNode {
 public:
  virtual ~IParamPaneNode() = default;
  virtual int GetNodeID() const = 0;
  virtual QString GetNodeSerialNumber() const = 0;
  // Test name 1 or 2 (the node's two axes).
  virtual QString GetTestName(int n) const = 0;
  // The values of the keys in order; 0 when the node refuses.
  virtual int GetParamsValue(const QStringList& keys, QStringList* values) = 0;
  virtual QString GetParamAxisName(const QString& key, unsigned long subSysMask) const = 0;
  // The node's adjustment object (null when it has none).
  virtual void* GetAdjustDataObject() const = 0;
  // The first axis's name as the arbitrary-path dialogs show it.
  virtual QString GetArbitraryAxisText() const = 0;
  // A lost-motion node's part system and its two adjusted axis numbers.
  virtual bool GetLostMotionAxes(int& system, int& axis1, int& axis2) const = 0;
};

// The frame's list of the nodes the pane shows. It owns the entries (each
// an adapter or a fake), never the data nodes; an entry may be null.
class CParamPaneNodeList {
 public:
  void Clear() { m_nodes.clear(); }
  void Append(std::unique_ptr<IParamPaneNode> node) { m_nodes.push_back(std::move(node)); }
  int GetSize() const { return static_cast<int>(m_nodes.size()); }
  IParamPaneNode* At(int i) const {
    return i >= 0 && i < GetSize() ? m_nodes[static_cast<std::size_t>(i)].get() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<IParamPaneNode>> m_nodes;
};

// One shown row of the first column.
struct _stParamsInfo {
  int kind = -1;
  int valueFlag = 0;
  QString key;
  QString text;
};

class CParaSetPaneModel {
 public:
  explicit CParaSetPaneModel(CGridModel& grid);
  virtual ~CParaSetPaneModel();
  CParaSetPaneModel(const CParaSetPaneModel&) = delete;
  CParaSetPaneModel& operator=(const CParaSetPaneModel&) = delete;

  // A null list changes nothing.
  void SetShowParamsInfo(int projectId, int kind, int dataId, int paramType, CParamPaneNodeList* list);
  void SetShowAxisStatus(int status) { m_nAxisStatus = status; }
  void SetNCType(const QString& type) { m_strNCType = type; }
  void SetIsDravik(int flag) { m_nDravik = flag; }
  // Null is ignored.
  void SetLinkageDealPValue(CKYR2LinkageDeal* linkage) {
    if (linkage) m_pLinkage = linkage;
  }
  // The pane's client area, in pixels.
  void SetClientSize(int width, int height) {
    m_nClientWidth = width;
    m_nClientHeight = height;
  }

  // CreatList's part on the grid's items (settings, an empty grid) and
  // ShowParams: the rebuild.
  void Rebuild();
  void ResetGrid();
  // Empties the frame's list (the nodes stay), forgets it, rebuilds an
  // empty grid and gives the main window the focus.
  void ClosePareSetPane();
  // The selected project's part-system mask; 0 without main window.
  unsigned long GetNCSubSysInfo() const;
  // F / (T x 60 x 9.80665) of the column's feed and time constant, "%.3f";
  // "0" for T 0, a column beyond the grid or no rows.
  QString CalAcceleration(int col) const;

  int ShowParams();
  // The table rows the node list shows (row filter with the first node).
  QList<const _stAdjustParamKey*> GetShowRows() const;
  int GetShowRowNo() const { return static_cast<int>(GetShowRows().size()); }
  QStringList GetParamNodeName() const;
  void SetParamList(int rows, int cols);
  void SetParamListItem(int rows, int cols);
  QString GetParamListNumber(const IParamPaneNode* node) const;
  IParamPaneNode* GetOneTime(int col) const;
  int GetColByDataID(int dataId) const;
  int GetColByParamlistNumber(const QString& number) const;
  // The value's bit text when the key and value stand in the bit table.
  static void ParseParam(const QString& key, QString& value);
  // Scrolls the selected column into view; the horizontal position, >= 0.
  int ShowNowData();
  void SetChangedDataColor();

  // Lost motion (parameter type 10).
  int GetLM3ShowParamNo(int b) const;
  // "$%d-%s" of the first (0) or second (1) adjusted axis's partner; empty
  // without one.
  QString GetLM3SynAxisName(int axis) const;
  void SetLM3ShowAxisName(int b);
  void ShowLM3ItemName(int row, int col, int counter, int b, const QString& value);

  // The double click on the grid's focus column; 1 when a node was opened.
  int OnNMDBlickParamList();

  // Members without a caller in the pane.
  int IsShowParmsData() const;
  void InitParaListLayout(int rows, int cols);
  int IsShowAxisName(const QString& key) const;
  int IsShowParamName(int tableRow) const;
  void SetParaListCellBackColour(int flag, int row, int cols);
  void SetColSelect(int col);
  void* GetRandomPtr() const;
  int GetRandomParamNo(int n) const;
  void* GetLM3FlatPtr() const;

  // What the pane reaches outside the model: the horizontal scroll bar, the
  // main window's focus and the project's synchronisation name of an axis
  // (system, axis number; empty without one).
  std::function<void(int)> onScroll;
  std::function<void()> onFocusMainWindow;
  std::function<QString(int, int)> synchronisationName;

  int GetProjectID() const { return m_nProjectID; }
  int GetFunctionKind() const { return m_nFunctionKind; }
  int GetSelectedDataID() const { return m_nSelectedDataID; }
  int GetParamType() const { return m_nParamType; }
  int GetAxisStatus() const { return m_nAxisStatus; }
  const QString& GetNCType() const { return m_strNCType; }
  int GetIsDravik() const { return m_nDravik; }
  CParamPaneNodeList* GetNodeList() const { return m_pNodeList; }
  const QList<_stParamsInfo>& GetShownRowsInfo() const { return m_rows; }
  CGridModel& Grid() { return m_grid; }

 private:
  IParamPaneNode* FirstNode() const { return m_pNodeList ? m_pNodeList->At(0) : nullptr; }
  int NodeCount() const { return m_pNodeList ? m_pNodeList->GetSize() : 0; }
  // Rows under parameter type 6 whose first node's value is empty go.
  QList<const _stAdjustParamKey*> DropEmptyType6Rows(QList<const _stAdjustParamKey*> rows) const;
  // The value as its row shows it; keepPairs leaves "@@" for the
  // lost-motion partner blocks.
  QString ShownValue(const _stAdjustParamKey& row, QString value, int col, bool keepPairs) const;
  // How many rows further down a lost-motion value's second part goes (0:
  // none), and the shown row a partner row's value comes from (-1: none).
  int LM3PartnerOffset(int counter, int b) const;
  int LM3PartnerSource(int index, int b) const;

  CGridModel& m_grid;
  int m_nParamType = -1;
  int m_nDravik = 0;
  int m_nProjectID = -1;
  int m_nFunctionKind = -1;
  int m_nSelectedDataID = -1;
  CParamPaneNodeList* m_pNodeList = nullptr;
  int m_nAxisStatus = 0;
  CKYR2LinkageDeal* m_pLinkage = nullptr;
  QString m_strNCType;
  int m_nClientWidth = 0;
  int m_nClientHeight = 0;
  QList<_stParamsInfo> m_rows;
  // The shown table rows, the first e rows of the grid after the header.
  QList<const _stAdjustParamKey*> m_shown;
};
