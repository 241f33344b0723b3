#pragma once
// The start wizard's decisions without widgets: whether a start shows it
// and what each of its buttons asks of the main window.

#include <QString>

#include <cstdint>

class CKYR2ViewDataMng;

namespace mainapp {

// The wizard's buttons.
inline constexpr unsigned int kWizardNewProject = 14022;
inline constexpr unsigned int kWizardOpenProject = 14024;
inline constexpr unsigned int kWizardClose = 14023;
inline constexpr unsigned int kWizardDisabled = 14021;

// A start shows the wizard when no project file came on the command line
// and [COMMON] STARTWIZARD is on; never without a data manager.
bool ShouldShowStartWizard(const QString& commandLineFile, CKYR2ViewDataMng* dataMng);

// The message a button posts to the main window before the wizard closes:
// WM_NEW_PROJECT, WM_OPEN_PROJECT, or 0 for a button that only closes it.
std::uint32_t StartWizardMessage(unsigned int button);

}  // namespace mainapp
