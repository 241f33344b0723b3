#include "shell_ncsampling.h"

#include <cstdio>

#include "KYR2ViewLogicNCSampling.h"
#include "NcSamplingImport.h"
#include "cli/escape.h"

namespace kyrshell {

namespace {

// The main window's messages as the frame answers them, the graph printed.
class PrintingShell : public adjustmng::MainFrameNcSamplingShell {
 public:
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
