#pragma once
// CAboutDlg: the About box (command 14043): the versions of the
// configuration file (14140) and of the installation (14010), and the user
// (14136) and company (14137) names of the installation.

#include "lang/BaseDialog.h"

class CKYR2IniDataFile;

class CAboutDlg : public CBaseDialog {
 public:
  static constexpr unsigned int kTemplate = 14025;
  static constexpr unsigned int kConfigVersion = 14140;
  static constexpr unsigned int kInstalledVersion = 14010;
  static constexpr unsigned int kUserName = 14136;
  static constexpr unsigned int kCompanyName = 14137;

  // config: the data manager's configuration file (not owned; may be null).
  explicit CAboutDlg(CKYR2IniDataFile* config, QWidget* parent = nullptr);

  bool OnInitDialog() override;

 private:
  CKYR2IniDataFile* m_config;
};
