/*
 * Prints a measurement node's sampled columns or its built curves as JSON or as a tab-separated
 * table. ParseGraphNode first loads the node into a CGraphContainerLogic; PrintColumns then reads
 * the source columns straight from it, while PrintCurves lets the logic draw into a recording
 * window and prints what arrived there. Data goes to stdout and the errors reported here go to
 * stderr, with 1 returned for success and 0 for failure.
 */
#include "shell_graph.h"

#include "graph/GraphContainerLogic.h"

#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "cli/escape.h"
#include "platform/numbers.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace kyrshell {
namespace {

// A graph window that keeps a copy of every draw record handed to it.
class CRecordingGraphWindow final : public IGraphWindow {
 public:
  struct Curve {
    QString hori, vert;
    int kind = 0;
    std::vector<double> x, y;
  };
  // An empty entry stands for a draw record without data, which keeps each curve at the index the
  // logic gave it.
  std::vector<std::optional<Curve>> curves;

  int HasCurveCtrl() const override { return 1; }
  // Each call replaces the whole set, so after several redraws only the last one is kept.
  int ResetCurveDrawData(const QList<_stCurveDrawData*>& data, int) override {
    curves.clear();
    for (const _stCurveDrawData* d : data) {
      // A missing record or a missing x or y array still adds an entry, so the curves behind it do
      // not move up.
      if (!d || !d->pXData || !d->pYData) {
        curves.emplace_back();
        continue;
      }
      // The values are copied, nCount from each array, so printing does not depend on how long the
      // logic keeps its draw buffers.
      curves.push_back(Curve{d->strName, d->strUnit, d->nValueKind, {d->pXData, d->pXData + d->nCount},
                             {d->pYData, d->pYData + d->nCount}});
    }
    return 1;
  }
  void SetCurveReversed(const QList<int>&) override {}
  int CurveDeal(int, int) override { return 0; }
  int GetCurveCount() const override { return static_cast<int>(curves.size()); }
  void SetXDivValue(double) override {}
  int SetYDivValue(int, const QString&) override { return 0; }
  QString GetXDivValue(int) const override { return {}; }
  double GetYDivValue(int) const override { return 0; }
  void CalcFFTDefaultAreaNonSyn() override {}
  int IsShowFFTArea() const override { return 0; }
  int GetAreaSelectRect(double&, double&, int) const override { return 0; }
  int UpdateAreaSelectRect(double&, double&, int) override { return 0; }
  double GetCurveSamplingTime(int) const override { return -1; }
  _stPretriggerDelayInfo* GetCurCurvePretriggerDelayInfo() override { return nullptr; }
  bool SetCurvePretriggerDelayInfo(int, const _stPretriggerDelayInfo&) override { return false; }
  int IsCurCurveShowPreTriggerDelayAera(int) const override { return 0; }
  int IsAeraSelected() const override { return 0; }
  void SetZoomType(int) override {}
  void SetShowScaleTag(int) override {}
  double GetCurveXInitDiv(int) const override { return -1; }
  double GetCurveYInitDiv(int) const override { return -1; }
  void GetMaxMinCurveVertValue(int, double& max, double& min) const override { max = min = 0; }
  void BnClickedZoominhori() override {}
  void BnClickedZoomouthori() override {}
};

// Seventeen significant digits are enough to read the same double back. JSON has no NaN or
// infinity, so these become null, and the tables print the same word.
std::string Number(double v) { return std::isfinite(v) ? platform::FormatC("%.17g", v) : std::string("null"); }

std::string JsonText(const QString& text) {
  std::string out = "\"";
  for (const char c : text.toUtf8().toStdString()) {
    if (c == '"' || c == '\\') out += '\\', out += c;
    else if (static_cast<unsigned char>(c) < 0x20) out += platform::FormatC("\\u%04x", c);
    else out += c;
  }
  return out + "\"";
}

std::string JsonArray(const std::vector<double>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + Number(values[i]);
  return out + "]";
}

// Gives the first members of a JSON object without braces; the callers open the object and add
// their own array.
std::string Head(const CGraphContainerLogic& logic) {
  return "\"ticks\":" + std::to_string(logic.GetSamplingTickCount()) + ",\"period\":" + Number(logic.GetSamplingPeriod());
}

// Columns may differ in length. The longest sets the number of rows, and a shorter one leaves its
// cell empty but keeps the tab, so columns stay aligned: {1, 2} beside {5} prints "1, tab, 5" and
// then "2, tab".
void PrintTable(const std::vector<std::string>& names, const std::vector<std::vector<double>>& columns) {
  std::string line;
  for (std::size_t k = 0; k < names.size(); ++k) line += (k ? "\t" : "") + names[k];
  std::printf("%s\n", line.c_str());
  std::size_t rows = 0;
  for (const auto& c : columns) rows = std::max(rows, c.size());
  for (std::size_t i = 0; i < rows; ++i) {
    line.clear();
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (k) line += '\t';
      if (i < columns[k].size()) line += Number(columns[k][i]);
    }
    std::printf("%s\n", line.c_str());
  }
}

}  // namespace

// Function types without a case of their own are treated as time graphs, which also decides what
// PrintCurves accepts without a view command.
int GraphTypeOf(const CKYR2ViewOneTimeAdjustData& node) {
  switch (node.GetNodeFuncType()) {
    case 3: return kGraphTypeFrequency;
    case 5: return kGraphTypeCircle;
    case 7: return kGraphTypeRandom;
    default: return kGraphTypeTime;
  }
}

// Prepares the logic for both print functions. The node, graph type, axis type and data manager
// are set before the first parse call, and the import sets are parsed only once the node's own
// data has succeeded.
bool ParseGraphNode(CGraphContainerLogic& logic, CKYR2ViewOneTimeAdjustData& node) {
  // Opens the node's data only when no sampled data is in memory, so a node already loaded is not
  // opened again.
  if (!node.GetAdjMeasureCommonInfoPtr() || !node.GetAdjMeasureCommonInfoPtr()->SampledData) node.OpenAdjustData(1);
  logic.SetNode(&node, _stNodeMsg{node.GetNodeID(), node.GetNodeFuncType(), node.GetProjectID()});
  logic.SetGraphType(GraphTypeOf(node));
  logic.SetAxisType(node.GetAxisType());
  logic.SetDataMng(CKYR2ViewLogicControlMng::GetInstance().GetDataMng());
  if (!logic.ParseDataCSV()) {
    std::fprintf(stderr, "kyr2-shell: the sampled data of node %d does not parse%s%s\n", node.GetNodeID(),
                 logic.GetParseWarning().isEmpty() ? "" : ": ",
                 cli::EscapedText(logic.GetParseWarning().toStdString()).c_str());
    return false;
  }
  if (!logic.ParseImportDataCSV()) {
    std::fprintf(stderr, "kyr2-shell: an import set of node %d does not parse\n", node.GetNodeID());
    return false;
  }
  return true;
}

int PrintColumns(CKYR2ViewOneTimeAdjustData& node, bool json) {
  CGraphContainerLogic logic;
  if (!ParseGraphNode(logic, node)) return 0;
  // These records belong to the logic, so they are used only while it is in scope.
  const QList<_stCurveSrcData*>& columns = logic.GetCurveSrcArray();
  if (json) {
    std::string out = "{" + Head(logic) + ",\"columns\":[";
    for (qsizetype k = 0; k < columns.size(); ++k) {
      const _stCurveSrcData* c = columns[k];
      // The separator comes before every column but the first, which gives {...},{...} without a
      // trailing comma.
      out += (k ? ",{" : "{") + std::string("\"name\":") + JsonText(c->strName) + ",\"group\":" +
             std::to_string(c->nAxisGroup) + ",\"values\":" + JsonArray({c->pValue, c->pValue + c->nCount}) + "}";
    }
    std::printf("%s]}\n", out.c_str());
    return 1;
  }
  std::vector<std::string> names;
  std::vector<std::vector<double>> values;
  for (const _stCurveSrcData* c : columns) {
    // An unnamed column gets a dash, so its heading is not an empty cell.
    names.push_back(c->strName.isEmpty() ? std::string("-") : cli::EscapedText(c->strName.toUtf8().toStdString()));
    values.emplace_back(c->pValue, c->pValue + c->nCount);
  }
  PrintTable(names, values);
  return 1;
}

// The steps build on each other: parse, apply the view, change the curve setting, attach the
// window, then build. Curves are printed only after ResetCurveDrawData has succeeded, since that
// call is what fills the window.
int PrintCurves(CKYR2ViewOneTimeAdjustData& node, bool json, const std::optional<CurveOverride>& deal, bool fft,
                const CurveViewOptions& views) {
  CGraphContainerLogic logic;
  if (!ParseGraphNode(logic, node)) return 0;
  // A view command is applied before the graph type is tested, and having one lifts the limit to
  // time graphs below.
  if (views.command && !ApplyCurveView(logic, *views.command)) {
    std::fprintf(stderr, "kyr2-shell: node %d cannot be shown in that view\n", node.GetNodeID());
    return 0;
  }
  if (!views.command && GraphTypeOf(node) != kGraphTypeTime) {
    std::fprintf(stderr, "kyr2-shell: only time graphs are built so far\n");
    return 0;
  }
  if (deal) {
    // This points at the node's setting for time curve 0, so the override takes effect when the
    // curves are built. Nothing here puts the former values back afterwards.
    _stSingleCurveSetting* curve = node.GetCurveSetting(0, kCurveTypeTime);
    if (!curve) {
      std::fprintf(stderr, "kyr2-shell: node %d has no time curve 0 for --deal\n", node.GetNodeID());
      return 0;
    }
    curve->DealType = deal->nDealType;
    curve->ChannelNo1 = deal->channels[0], curve->ChannelNo2 = deal->channels[1], curve->ChannelNo3 = deal->channels[2];
    // The deal type and the three channels are always replaced, but scale and formula keep the
    // node's values unless the override gives them.
    if (deal->scale) curve->Scale = *deal->scale;
    if (deal->formula) curve->Formula = *deal->formula;
  }
  CRecordingGraphWindow window;
  logic.SetGraphWindows({&window});
  // Messages from the logic go to stderr, so they cannot mix with the JSON or the table on stdout,
  // and each is answered with 1 without waiting.
  logic.SetMessageSink([](unsigned int, const QString& text, unsigned int) {
    std::fprintf(stderr, "kyr2-shell: %s\n", text.toUtf8().constData());
    return 1;
  });
  // Comes after parsing, because ParseGraphNode sets the type from the node and would overwrite
  // this one.
  if (fft) logic.SetGraphType(kGraphTypeFFT);
  logic.GetOvershootData();
  if (!logic.ResetCurveDrawData(fft ? 4 : 0)) {
    std::fprintf(stderr, "kyr2-shell: the curves of node %d could not be built\n", node.GetNodeID());
    return 0;
  }
  // Boxes take precedence over the JSON choice: with both asked for, only PrintBoxes runs.
  if (views.boxes) {
    PrintBoxes(logic);
    return 1;
  }
  if (json) {
    std::string out = "{" + Head(logic) + ",\"curves\":[";
    for (std::size_t i = 0; i < window.curves.size(); ++i) {
      if (i) out += ",";
      const auto& c = window.curves[i];
      // A curve without data is written as null, so positions in the JSON array still equal the
      // curve indexes.
      if (!c) {
        out += "null";
        continue;
      }
      out += "{\"hori_unit\":" + JsonText(c->hori) + ",\"vert_unit\":" + JsonText(c->vert) +
             ",\"kind\":" + std::to_string(c->kind) + ",\"x\":" + JsonArray(c->x) + ",\"y\":" + JsonArray(c->y) + "}";
    }
    std::printf("%s],\"graph_type\":%d}\n", out.c_str(), logic.GetGraphType());
    return 1;
  }
  // Two columns per built curve: its horizontal and vertical values.
  std::vector<std::string> names;
  std::vector<std::vector<double>> values;
  for (std::size_t i = 0; i < window.curves.size(); ++i) {
    const auto& c = window.curves[i];
    // The table leaves empty curves out, but the headings keep the original index: if curve 1 is
    // missing, the columns are headed 0 and 2.
    if (!c) continue;
    const std::string n = std::to_string(i);
    names.push_back(n + ":x" + cli::EscapedText(c->hori.toUtf8().toStdString()));
    names.push_back(n + ":y[" + cli::EscapedText(c->vert.toUtf8().toStdString()) + "]");
    values.push_back(c->x);
    values.push_back(c->y);
  }
  PrintTable(names, values);
  return 1;
}

}  // namespace kyrshell
