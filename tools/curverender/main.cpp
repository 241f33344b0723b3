// curverender: the curve control drawn offscreen. A scene (as curvemodel
// reads it) is put into a CCurveCtrl of the scene's size, its commands run,
// curvemodel's report is printed and the control's client area is saved as
// a PNG; --ats reads a graph text through the graph basic dialog instead
// and prints what it made of it (type, title, curves and their points). The fonts are DejaVu Sans (13 pixels for
// the title, 11 for the scale and box texts), so that pictures compare.

#include "report.h"
#include "scene.h"

#include "CurveCtrl.h"
#include "CurvePainter.h"
#include "KYR2ViewGraphBasicDlg.h"

#include <cli/command_line.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The graph view's container around the dialog: it answers nothing and
// only gives the control its parent size.
struct Container : QWidget, ICurveCtrlNotify {};

struct Fonts {
  QFont title{"DejaVu Sans"}, small{"DejaVu Sans"};
  Fonts() {
    title.setPixelSize(13);
    small.setPixelSize(11);
    CCurveCtrl::SetMainFontProvider([this](int kind) { return kind == 3 ? &small : &title; });
  }
  ~Fonts() { CCurveCtrl::SetMainFontProvider({}); }
};

// The control's client area (without scroll bars) as a PNG.
bool SavePicture(CCurveCtrl& ctrl, const std::string& file, std::string& error) {
  const KYRRECT& c = ctrl.Model().m_rcClient;
  const QImage image = ctrl.grab(QRect(0, 0, c.Width(), c.Height())).toImage();
  if (image.isNull() || !image.save(QString::fromStdString(file), "PNG")) {
    error = "cannot write '" + file + "'";
    return false;
  }
  return true;
}

int RenderScene(const cli::CommandLine& line, const std::string& path, const std::string& out, bool dark) {
  curvemodel::Scene scene;
  std::string error;
  if (!curvemodel::ReadScene(path, scene, error)) return line.Failure(error);
  for (const std::string& warning : scene.warnings) std::fprintf(stderr, "curverender: warning: %s\n", warning.c_str());

  Container outer;
  outer.resize(scene.parentWidth >= 0 ? scene.parentWidth : scene.width + 400,
               scene.parentHeight >= 0 ? scene.parentHeight : scene.height + 400);
  QWidget* dialog = new QWidget(&outer);
  dialog->resize(scene.width, scene.height);
  curvemodel::SceneReports reports;
  CCurveCtrl* ctrl = new CCurveCtrl;
  ctrl->SetNotifyWnd(&reports);
  ctrl->Create(QRect(0, 0, scene.width, scene.height), dialog);
  outer.show();
  QApplication::processEvents();

  CCurveCtrlModel& model = ctrl->Model();
  model.SetBkColorInfo(PlainCurveTheme(dark));
  std::vector<_stCurveDrawData> draw = curvemodel::DrawDataOf(scene);
  if (!curvemodel::LoadScene(model, scene, draw)) return line.Failure("not enough memory for the curves of '" + path + "'");
  for (const auto& command : scene.commands) curvemodel::RunCommand(model, command);
  curvemodel::PrintReport(model, reports);
  std::fflush(stdout);
  if (!SavePicture(*ctrl, out, error)) return line.Failure(error);
  return cli::kExitOk;
}

// Points kept per curve of a graph text: far more than the 800-pixel
// dialog draws (four per pixel column), few enough that a text of any
// allowed size reads in bounded memory. The counts printed are those read.
constexpr int kGraphTextPointCap = 65536;

int ReadGraphText(const cli::CommandLine& line, const std::string& path, bool dark) {
  Container outer;
  outer.resize(1200, 900);
  CKYR2ViewGraphBasicDlg dialog(&outer);
  dialog.resize(800, 500);
  dialog.OnInitDialog();
  dialog.SetBkColorInfo(PlainCurveTheme(dark));
  dialog.SetGraphTextPointCap(kGraphTextPointCap);
  dialog.SetDataFile(QString::fromStdString(path));
  CCurveCtrl* ctrl = dialog.GetCurveCtrl();
  if (!ctrl) return line.Failure("the graph dialog has no curve control");
  // SetDataFile keeps the reader's answer to itself; a read that failed
  // changed nothing and may be repeated for it.
  if (dialog.GetCurveCount() == 0 && ctrl->Model().m_strTitle.isEmpty() && dialog.ParseDataATS() == 0)
    return line.Failure("cannot read the graph text '" + path +
                        "' (missing, unreadable, over 256 MiB or with a line over 1 MiB)");
  std::printf("type %d\n", dialog.GetGraphType());
  std::printf("title %s\n", ctrl->Model().m_strTitle.toUtf8().constData());
  for (int i = 0; i < dialog.GetCurveCount(); ++i)
    if (const CCurve* c = dialog.GetCurve(i))
      std::printf("curve %s %lld\n", c->m_strName.toUtf8().constData(),
                  static_cast<long long>(c->m_XArray.GetSize() + dialog.GetGraphTextPointsLeft(c->m_nIndex)));
  return cli::kExitOk;
}

int Run(int argc, char** argv) {
  cli::CommandLine line(
      {"curverender",
       "curverender [--theme light|dark] --out FILE.png SCENE\n"
       "curverender [--theme light|dark] --ats FILE",
       std::string("Draws the curve control offscreen. With SCENE it builds the control at the scene's size,\n"
                   "runs the scene's commands, prints curvemodel's lines (grid, view, ...; text sizes from the\n"
                   "painting font) and saves the client area as FILE.png. With --ats it reads FILE as a graph\n"
                   "text through the graph dialog (800 x 500) and prints type N, title T and one line\n"
                   "curve NAME POINTS per curve. Light theme: white plot, row 0 blue. Exit 0, 1 for an unreadable scene, CSV or graph text or a picture that cannot be\n"
                   "written, 2 usage. ") +
           curvemodel::kSceneHelp,
       {{"QT_QPA_PLATFORM", "the Qt platform; offscreen when not set"}}},
      {{"theme", "light|dark", "the colour set (default light)"},
       {"out", "FILE.png", "the picture to write"},
       {"ats", "FILE", "read a graph text instead of a scene"}});
  if (auto code = line.Parse(argc, argv)) return *code;
  const std::string theme = line.Value("theme").value_or("light");
  if (theme != "light" && theme != "dark") return line.UsageError("--theme takes light or dark");
  const std::string out = line.Value("out").value_or("");
  const auto ats = line.Value("ats");
  if (ats && !line.Positionals().empty()) return line.UsageError("--ats takes no SCENE");
  if (!ats && line.Positionals().size() != 1) return line.UsageError("expected one SCENE file");
  if (!ats && out.empty()) return line.UsageError("a scene needs --out FILE.png");
  if (ats && ats->empty()) return line.UsageError("--ats needs a FILE");
  if (ats && !out.empty()) return line.UsageError("--ats takes no --out");

  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  Fonts fonts;
  return ats ? ReadGraphText(line, *ats, theme == "dark") : RenderScene(line, line.Positionals()[0], out, theme == "dark");
}

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("curverender", [&] { return Run(argc, argv); });
}
