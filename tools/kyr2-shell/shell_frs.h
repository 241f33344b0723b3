#pragma once
// The shell's frequency-response measurement: "frs --axis TEXT [--level N]
// [--value N]" runs the frame's preparation of command 14042, then shows the
// measurement dialog offscreen, chooses the axis, sets the shake level and
// value in the shake dialog when asked, presses Measure and prints every
// progress update of the run ("percent P stage S"), every message box
// ("message N: TEXT") and the graph opened for the stored node ("graph ID 3
// NAME"). SIGINT or SIGTERM presses Cancel of the run (its box answered),
// then of the dialog.

#include <QImage>
#include <QString>

#include <optional>
#include <string>

#include "FrequencyResponsePorts.h"

class IAdjustPrompter;
class CKYR2ViewLogicMeasureRateMensurateDlg;
class CKYR2ViewLogicMeasureRateMensurateShakeDlg;

namespace kyrshell {

class ShellFrs : private adjustmng::IFrequencyResponseShell {
 public:
  // `prompter` prints the message boxes and answers their first button.
  explicit ShellFrs(IAdjustPrompter& prompter) : m_prompter(prompter) {}

  // The options; an error text for a bad one.
  std::optional<std::string> Configure(const std::optional<std::string>& axis, const std::optional<std::string>& level,
                                       const std::optional<std::string>& value);
  // The measure commands' seam: shows the dialog for the project.
  void Show(int projectId);
  // A node was stored (its graph shown) by the last Show.
  bool Stored() const { return m_stored; }
  bool HasPicture() const { return !m_picture.isNull(); }
  bool SavePicture(const QString& file) const { return m_picture.save(file, "PNG"); }

 private:
  std::optional<AddedNode> AddDataNode(int kind, const QString& baseName) override;
  void ShowNodeGraph(const _stNodeMsg& node, const QString& name) override;
  void Drive(CKYR2ViewLogicMeasureRateMensurateDlg& dialog);
  void DriveShake(CKYR2ViewLogicMeasureRateMensurateShakeDlg& shake);

  IAdjustPrompter& m_prompter;
  QString m_axis;
  std::optional<int> m_level;
  std::optional<int> m_value;
  bool m_stored = false;
  QImage m_picture;
};

}  // namespace kyrshell
