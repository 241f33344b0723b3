#include "project_file.h"

#include "KYR2VIEWStgDataFile.h"
#include "cli/command_line.h"

#include <sys/stat.h>

#include <cerrno>

namespace projtool {

std::string WhyNotAFile(const QString& file) {
  struct stat info {};
  if (::stat(file.toLocal8Bit().constData(), &info) == 0 && S_ISDIR(info.st_mode)) return cli::SystemErrorText(EISDIR);
  return "";
}

std::string WhyNotAProjectFile(const QString& file) {
  if (std::string why = WhyNotAFile(file); !why.empty()) return why;
  CKYR2VIEWStgDataFile stg;
  if (stg.OpenReadOnly(file) != 0) return "";
  _Node* version = stg.GetChild(QStringLiteral("SWVer"), nullptr);
  const bool found = version && version->IsStream();
  stg.Close();
  return found ? "" : "not a project: the file holds no version block (SWVer)";
}

}  // namespace projtool
