#include "shell_ncsampling.h"

#include <cstdio>

#include "KYR2ViewLogicNCSampling.h"
#include "NcSamplingImport.h"
#include "cli/escape.h"
#include "shell_frame.h"

namespace kyrshell {

namespace {

// The main window's messages as the frame answers them, the graph printed.
class PrintingShell : public adjustmng::MainFrameNcSamplingShell {
 public:
  // A text of the string table is printed with its number.
  void MessageBox(const QString& text, unsigned int style, int stringNumber) override {
    MainFrameNcSamplingShell::MessageBox(
        stringNumber != 0 ? NumberedText(static_cast<unsigned int>(stringNumber), text) : text, style, stringNumber);
  }
  void ShowNodeGraph(const _stNodeMsg& node, const QString& name) override {
    MainFrameNcSamplingShell::ShowNodeGraph(node, name);
    std::printf("graph %d %d %s\n", node.DataID, node.FunctionKind,
                cli::EscapedText(name.toUtf8().toStdString()).c_str());
    std::fflush(stdout);
  }
};

}  // namespace

int RunNcSampling(int projectId) {
  PrintingShell shell;
  CKYR2ViewLogicNCSampling sampling;
  sampling.SetPorts({nullptr, &shell, nullptr, {}});
  sampling.SetProjectID(projectId);
  sampling.StartNCSamping();
  return sampling.m_nResult;
}

}  // namespace kyrshell
