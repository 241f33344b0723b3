#pragma once
// What the project commands reach of the controller and the application:
// the connection dialog of a new project, the core interface's NC type and
// NC handle, the recent-file list. A missing controller or application
// leaves the call without effect (the connection dialog then gives 2).

#include "ProjectCommandParts.h"

class CKYR2ViewCoreIF;
class CKYR2ViewLogicControlMng;
class IMainApp;

class CFrameProjectHost : public IProjectHost {
 public:
  CFrameProjectHost(CKYR2ViewLogicControlMng* controller, CKYR2ViewCoreIF* core, IMainApp* app)
      : m_controller(controller), m_core(core), m_app(app) {}

  int ShowCommDlg(std::unique_ptr<_stNcSysInfo>& info) override;
  void SetNCType(const QString& ncType) override;
  void CloseNCHandle() override;
  void AddToRecentFileList(const QString& path) override;

 private:
  CKYR2ViewLogicControlMng* m_controller;
  CKYR2ViewCoreIF* m_core;
  IMainApp* m_app;
};
