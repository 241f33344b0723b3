// libFuzzer target for the graph dialog's graph text reader (".ats" files
// come from outside: older tools, other machines).
//
// The input is written to a file and read with SetDataFile into an emptied
// graph dialog (offscreen). Checks that the reader answers 0 or 1 and that
// a refused file changed nothing, that it made at most 32 curves, each with
// as many X as Y values, every value finite in single precision; and that
// the field splitter on the input gives a field no longer than the text,
// empty for a number below 1.

#include "KYR2ViewGraphBasicDlg.h"

#include <QApplication>
#include <QByteArray>

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Made once and never destroyed: a QApplication torn down among the exit
// handlers crashes in Qt, which is no finding of the reader.
QApplication* g_app = nullptr;
CKYR2ViewGraphBasicDlg* g_dialog = nullptr;
std::string g_path;

bool FiniteFloat(double v) { return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "graphtext_fuzz";
  static char* argv[] = {name, nullptr};
  g_app = new QApplication(argc, argv);
  g_dialog = new CKYR2ViewGraphBasicDlg;
  g_dialog->OnInitDialog();
  const char* tmp = std::getenv("TMPDIR");
  g_path = std::string(tmp && *tmp ? tmp : "/tmp") + "/graphtext_fuzz_" + std::to_string(::getpid()) + ".ats";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const char* separator : {",", ",,", "\r\n"})
    for (int n = 0; n <= 3; ++n) {
      const QByteArray field = CKYR2ViewGraphBasicDlg::GetStringBySplit(bytes, n, separator);
      Check(field.size() <= bytes.size());
      if (n < 1) Check(field.isEmpty());
    }

  std::FILE* file = std::fopen(g_path.c_str(), "wb");
  Check(file != nullptr);
  Check(std::fwrite(data, 1, size, file) == size);
  std::fclose(file);

  // One dialog for every input (building one costs more than the read),
  // emptied before each: the reader adds to the curves it finds.
  CKYR2ViewGraphBasicDlg& dialog = *g_dialog;
  dialog.ResetCurveDrawData({}, -1);
  Check(dialog.GetCurveCount() == 0);
  dialog.GetCurveCtrl()->Model().m_strTitle.clear();
  dialog.SetDataFile(QString::fromStdString(g_path));
  CCurveCtrl* ctrl = dialog.GetCurveCtrl();
  Check(ctrl != nullptr);
  const int result = dialog.ParseDataATS();  // a second read: curves added again, or refused again
  Check(result == 0 || result == 1);
  if (result == 0) {
    Check(dialog.GetCurveCount() == 0);
    Check(ctrl->Model().m_strTitle.isEmpty());
  }
  Check(dialog.GetCurveCount() <= 32);
  for (int i = 0; i < dialog.GetCurveCount(); ++i) {
    const CCurve* c = dialog.GetCurve(i);
    if (!c) continue;
    Check(c->m_XArray.GetSize() == c->m_YArray.GetSize());
    for (int k = 0; k < c->m_XArray.GetSize(); ++k) Check(FiniteFloat(c->m_XArray[k]) && FiniteFloat(c->m_YArray[k]));
  }
  std::remove(g_path.c_str());
  return 0;
}
