/*
 * Runs the import and annex commands without a user at the dialogs. The commands object is given
 * this class as one of its parts, so the file question is answered from m_file, which Import sets
 * just before the command. Results are printed and returned as 1 or 0.
 */
#include "shell_ats.h"

#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "shell_frame.h"

#include <cstdio>

namespace kyrshell {

ShellAts::ShellAts(ShellFrame& frame, CKYR2ViewLogicControlMng& controller) : m_frame(frame), m_engine(&controller) {}

ShellAts::~ShellAts() = default;

CAtsImportCommands& ShellAts::Commands() {
  // Built on first use and then kept, so LastProjectPath in Import asks the same object that ran
  // the command.
  if (!m_commands) {
    m_commands = std::make_unique<CAtsImportCommands>(CAtsImportCommands::Parts{
        &m_frame.DataMng(), m_frame.Protocol(), &m_frame, &m_frame, &m_frame, this, &m_frame, &m_engine});
  }
  return *m_commands;
}

std::optional<QString> ShellAts::OpenFileName(const QString&, const QStringList&, const QString&, const QString&) {
  std::optional<QString> answer = m_file;
  m_file.reset();  // a dialog opened again gets Cancel
  return answer;
}

std::optional<int> ShellAts::ChooseCurveType(int type) {
  m_offered = type;
  std::printf("curvetype %d\n", type);
  return m_kind;
}

int ShellAts::Import(const QString& file) {
  m_file = file;
  m_offered.reset();
  // Success is judged by the number of projects: the import counts only if there are more
  // afterwards than before.
  const int projects = m_frame.DataMng().GetProjectNumber();
  Commands().OnAtsImport();
  // If the command never asked for a file, the name would otherwise be left to answer a later
  // dialog.
  m_file.reset();
  if (m_frame.DataMng().GetProjectNumber() <= projects) return 0;
  std::printf("project %s\n", Commands().LastProjectPath().toUtf8().constData());
  return 1;
}

int ShellAts::Annex(int first, int second) {
  const int projectId = m_frame.GetSelProjectID();
  CKYR2ViewProjectData* project = m_frame.DataMng().GetProjectDataPointer(projectId);
  // Both nodes must be in the selected project; with no project, both pointers stay null and the
  // same error is printed.
  CKYR2ViewOneTimeAdjustData* one = project ? project->GetOneTimeAdjustData(first) : nullptr;
  CKYR2ViewOneTimeAdjustData* two = project ? project->GetOneTimeAdjustData(second) : nullptr;
  if (!one || !two) {
    std::fprintf(stderr, "kyr2-shell: the selected project has no nodes %d and %d\n", first, second);
    return 0;
  }
  const _stNodeMsg a{first, one->GetNodeFuncType(), projectId};
  const _stNodeMsg b{second, two->GetNodeFuncType(), projectId};
  return Commands().AnnexAtsGraphs(a, b) != 0 ? 1 : 0;
}

}  // namespace kyrshell
