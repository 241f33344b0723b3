#pragma once
// The tool's main window: it answers the core interface's questions of the
// main frame (configuration values from a file, and the system count, NC
// type and system mask of the NC the tool read).

#include <QObject>
#include <QString>

#include <optional>
#include <string>

#include "NcSysRecords.h"

namespace coreifctl {

class MainWindow {
 public:
  // config: the ini file WM_READ_CONFIG answers from (none: no value).
  explicit MainWindow(std::optional<std::string> config);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The NC the answers about the project's NC come from.
  void SetNc(const _stNcSysInfo& info) { nc_ = info; }

 private:
  std::optional<std::string> config_;
  _stNcSysInfo nc_;
  QObject object_;
};

}  // namespace coreifctl
