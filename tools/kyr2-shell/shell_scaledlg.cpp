/*
 * Drives a node's graph dialogs without a user. Each public step that opens one gets the node's
 * graph container, installs a callback that takes over when a dialog is to be run, calls the
 * container's own handler and prints what the dialog or the curves then hold. The callback runs
 * inside the handler call and reports through captured locals and m_picture. It must therefore be
 * taken out again before the step returns, or it would refer to locals that are gone. A result of
 * 0 means the step failed.
 */
#include "shell_scaledlg.h"

#include "shell_container.h"

#include "Curve.h"
#include "KYR2CommoEdit.h"
#include "KYR2ListCtrl.h"
#include "KYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg.h"
#include "KYR2ViewLogicCurveRandomCoordinateSettingDlg.h"
#include "KYR2ViewLogicCurveRandomErrCoordinateSettingDlg.h"
#include "KYR2ViewLogicCurveRoundCoordinateSettingDlg.h"
#include "KYR2ViewLogicCurveTimeScaleSettingDlg.h"
#include "KYR2ViewLogicCurveTorqueScaleSettingDlg.h"
#include "KYR2ViewLogicGraphSettingDlg.h"
#include "graphdlg/GraphSettingRows.h"
#include "GraphSettingDialogs.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewLogicProgramCommandOffsetDlg.h"
#include "KYR2ViewLogicProjectMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "platform/numbers.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>

#include <cstdio>
#include <optional>

namespace kyrshell {
namespace {

// The result is a temporary, so a constData() pointer taken from it is valid only within the same
// full expression, such as one printf call.
QByteArray Utf8(const QString& text) { return text.toUtf8(); }

// Types TEXT into control FIELD (a number) or list cell ROW,COL; 0 with the
// reason printed.
int TypeField(CBaseDialog& dialog, const QString& field, const QString& text) {
  // A comma tells the two forms apart: "0,2" is a list cell, "1001" a control number.
  const QStringList cell = field.split(u',');
  if (cell.size() == 2) {
    auto* time = dynamic_cast<CKYR2ViewLogicCurveTimeScaleSettingDlg*>(&dialog);
    bool rowOk = false, colOk = false;
    const int row = cell[0].toInt(&rowOk), col = cell[1].toInt(&colOk);
    // The order of the tests matters: the dialog type and the row are checked before the list is
    // asked about the cell. Only columns 2 and 3 can be typed into, and only where the list itself
    // allows editing.
    if (!time || !rowOk || !colOk || row < 0 || row >= time->List()->GetMaxRows() || col < 2 || col > 3 ||
        time->List()->GetEditType(row, col) == POPUP_NONE) {
      std::fprintf(stderr, "kyr2-shell: no editable list cell %s\n", Utf8(field).constData());
      return 0;
    }
    time->List()->SetItemText(row, col, text);
    return 1;
  }
  bool ok = false;
  const unsigned int id = field.toUInt(&ok);
  // A text that is no number leaves the control null; both casts below then give null and the last
  // message is printed.
  QWidget* control = ok ? dialog.GetDlgItem(id) : nullptr;
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(text);
    return 1;
  }
  if (auto* box = qobject_cast<QAbstractButton*>(control); box && box->isCheckable()) {
    if (text != u"0" && text != u"1") {
      std::fprintf(stderr, "kyr2-shell: check box %u takes 0 or 1\n", id);
      return 0;
    }
    // Uses click() and not setChecked(), so that the dialog's click handlers run as for a user. A
    // click toggles, so it is made only when the state differs from the one wanted.
    if (box->isChecked() != (text == u"1")) box->click();
    return 1;
  }
  std::fprintf(stderr, "kyr2-shell: the dialog has no field %s\n", Utf8(field).constData());
  return 0;
}

// Labels each cell "row,col" in the form TypeField accepts. Column 1 is printed although it cannot
// be typed into.
void PrintTimeFields(CKYR2ViewLogicCurveTimeScaleSettingDlg& dialog) {
  std::printf("%u\t%s\n", CKYR2ViewLogicCurveTimeScaleSettingDlg::kHoriDivId, Utf8(dialog.HoriEdit()->text()).constData());
  CKYR2ListCtrl* list = dialog.List();
  for (int row = 0; row < list->GetMaxRows(); ++row) {
    // The first row whose column 2 is not editable ends the rows in use.
    if (list->GetEditType(row, 2) == POPUP_NONE) break;
    for (int col = 1; col <= 3; ++col)
      std::printf("%d,%d\t%s\n", row, col, Utf8(list->GetItemText(row, col)).constData());
  }
}

// Serves the one-circle and the two-circle dialog: the kind decides which control numbers exist. A
// disabled control is still printed, with "(off)" behind its value.
void PrintCircleFields(CCircleScaleDialogBase& dialog, circlescale::Kind kind) {
  for (unsigned int id : circlescale::CheckControls(kind))
    std::printf("%u\t%d%s\n", id, dialog.Check(id)->isChecked() ? 1 : 0, dialog.Check(id)->isEnabled() ? "" : "\t(off)");
  for (unsigned int id : circlescale::EditControls(kind))
    std::printf("%u\t%s%s\n", id, Utf8(dialog.Edit(id)->text()).constData(), dialog.Edit(id)->isEnabled() ? "" : "\t(off)");
}

// An id that is no button is passed over without a message. Pending events are handled before
// returning, so that fields read or pictures taken next show the effect of the click.
void Click(CBaseDialog& dialog, unsigned int id) {
  if (auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id))) button->click();
  QCoreApplication::processEvents();
}

}  // namespace

// Keeps the open container while project and node stay the same, so that successive steps work on
// one graph.
CKYR2ViewLogicGraphContainerDlg* ShellScaleDialogs::Container(CKYR2ViewDataMng& mng, int projectId, int dataId) {
  if (!m_graph.GetContainer() || m_projectId != projectId || m_dataId != dataId) {
    if (!m_graph.Open(mng, projectId, dataId, projectId)) return nullptr;
    // Stored only after a successful open, so the two ids name the node whose graph was last
    // opened.
    m_projectId = projectId;
    m_dataId = dataId;
  }
  return m_graph.GetContainer();
}

int ShellScaleDialogs::Scale(CKYR2ViewDataMng& mng, int projectId, int dataId, const QStringList& fields) {
  // Cleared first, so that a step that fails early does not leave the picture of an earlier
  // dialog.
  m_picture = QImage();
  CKYR2ViewLogicGraphContainerDlg* container = Container(mng, projectId, dataId);
  if (!container) return 0;
  int done = 1;
  bool ran = false;
  // The runner tells the dialogs apart by their class, so the second argument is not used.
  graphdialogs::SetRunner([&](CBaseDialog& dialog, settingdialogs::Dialog) {
    ran = true;
    // The controls must exist before a field can be typed, so creating and showing come first.
    dialog.Create();
    dialog.show();
    QCoreApplication::processEvents();
    for (const QString& field : fields) {
      const qsizetype equals = field.indexOf(u'=');
      // Goes on after a bad field so that each one is reported; a single failure is enough to keep
      // Apply from being clicked.
      if (!TypeField(dialog, field.left(equals), field.mid(equals + 1))) done = 0;
    }
    if (done) {
      // Apply comes before the printing in each branch, so the output shows what the fields hold
      // after the dialog has handled them. A dialog of another class is neither applied nor
      // printed.
      if (auto* time = dynamic_cast<CKYR2ViewLogicCurveTimeScaleSettingDlg*>(&dialog)) {
        Click(dialog, CKYR2ViewLogicCurveTimeScaleSettingDlg::kApplyId);
        PrintTimeFields(*time);
      } else if (auto* circle = dynamic_cast<CKYR2ViewLogicCurveRoundCoordinateSettingDlg*>(&dialog)) {
        Click(dialog, CKYR2ViewLogicCurveRoundCoordinateSettingDlg::kApplyId);
        PrintCircleFields(*circle, circlescale::Kind::kOneCircle);
      } else if (auto* track = dynamic_cast<CKYR2ViewLogicCurveRandomCoordinateSettingDlg*>(&dialog)) {
        Click(dialog, CKYR2ViewLogicCurveRandomCoordinateSettingDlg::kApplyId);
        std::printf("%u\t%d\n", CKYR2ViewLogicCurveRandomCoordinateSettingDlg::kSameDivId,
                    track->SameDivCheck()->isChecked() ? 1 : 0);
        // One index serves both the id table and the Field enumeration, so the two must keep the
        // same order.
        for (int i = 0; i < 6; ++i)
          std::printf("%u\t%s\n", CKYR2ViewLogicCurveRandomCoordinateSettingDlg::kEditIds[i],
                      Utf8(track->Edit(static_cast<trackscale::Field>(i))->text()).constData());
      } else if (auto* error = dynamic_cast<CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg*>(&dialog)) {
        Click(dialog, CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg::kApplyId);
        std::printf("%u\t%d\n", CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg::kAutoScaleId,
                    error->AutoCheck()->isChecked() ? 1 : 0);
        std::printf("%u\t%s\n", CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg::kValueId,
                    Utf8(error->ValueEdit()->text()).constData());
      } else if (auto* two = dynamic_cast<CKYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg*>(&dialog)) {
        Click(dialog, CKYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg::kApplyId);
        PrintCircleFields(*two, circlescale::Kind::kTwoCircles);
      } else if (auto* torque = dynamic_cast<CKYR2ViewLogicCurveTorqueScaleSettingDlg*>(&dialog)) {
        Click(dialog, CKYR2ViewLogicCurveTorqueScaleSettingDlg::kApplyId);
        std::printf("%u\t%s\n", CKYR2ViewLogicCurveTorqueScaleSettingDlg::kVertDivId,
                    Utf8(torque->VertEdit()->text()).constData());
        std::printf("%u\t%s\n", CKYR2ViewLogicCurveTorqueScaleSettingDlg::kHoriDivId,
                    Utf8(torque->HoriEdit()->text()).constData());
      }
    }
    // Taken even when a field was refused, and then shows the dialog as far as it was typed.
    m_picture = dialog.grab().toImage();
    // Apply has already done its work, so the dialog can end as cancelled.
    return IDCANCEL;
  });
  container->OnShowCurveScaleSetDlg(17484);
  // Done before the early return below, so that no path leaves this runner installed.
  m_graph.RestoreDialogRunner();
  // Still false when the handler returned without running a dialog.
  if (!ran) {
    std::fprintf(stderr, "kyr2-shell: graph type %d has no scale dialog here\n", container->GetGraphType());
    return 0;
  }
  std::fflush(stdout);
  return done;
}

int ShellScaleDialogs::StandardCurve(CKYR2ViewDataMng& mng, int projectId, int dataId, const QString& file) {
  m_picture = QImage();
  CKYR2ViewLogicGraphContainerDlg* container = Container(mng, projectId, dataId);
  if (!container) return 0;
  // Answers the file dialog with the given file. The name is captured by value, so the hook does
  // not depend on the caller's string.
  graphcapture::SetDialogHook([file](const QString&, const QString&) {
    return std::optional<graphcapture::Choice>(graphcapture::Choice{file, 1});
  });
  const int shown = container->OnShowStandardData();
  // Removed at once, or later file dialogs would be answered with this file too.
  graphcapture::SetDialogHook(nullptr);
  QCoreApplication::processEvents();
  if (!shown) {
    std::fprintf(stderr, "kyr2-shell: no standard curve from %s\n", Utf8(file).constData());
    return 0;
  }
  const CKYR2ViewLogicGraphDlg* first = container->GraphDlgs()[0];
  for (int i = 0; i < first->GetCurveCount(); ++i) {
    const CCurve* curve = first->GetCurve(i);
    // Data type 1 marks the standard curve; the other curves of the first graph are skipped.
    if (!curve || first->GetDataType(i) != 1) continue;
    const int n = curve->m_XArray.GetSize();
    std::printf("points %d\n", n);
    // 17 significant digits are enough to read any double back unchanged.
    for (int k = 0; k < n; ++k)
      std::printf("%s\t%s\n", platform::FormatC("%.17g", curve->m_XArray[k]).c_str(),
                  platform::FormatC("%.17g", curve->m_YArray[k]).c_str());
  }
  std::fflush(stdout);
  return 1;
}

// Types the two offsets, presses OK, and then prints the offsets held by the node and those on the
// curves. The offsets are printed even when OK was refused, and the result is then 0.
int ShellScaleDialogs::ProgramOffset(CKYR2ViewDataMng& mng, int projectId, int dataId, const QString& dx,
                                     const QString& dy) {
  m_picture = QImage();
  CKYR2ViewLogicGraphContainerDlg* container = Container(mng, projectId, dataId);
  if (!container) return 0;
  bool stored = false;
  graphdialogs::SetRunner([&](CBaseDialog& dialog, settingdialogs::Dialog) {
    auto* offset = dynamic_cast<CKYR2ViewLogicProgramCommandOffsetDlg*>(&dialog);
    // Any other dialog is dismissed untouched, which leaves stored false.
    if (!offset) return IDCANCEL;
    dialog.Create();
    dialog.show();
    offset->OffsetEdit(0)->setText(dx);
    offset->OffsetEdit(1)->setText(dy);
    QCoreApplication::processEvents();
    // Taken before OK, while the dialog is still on screen with the typed values.
    m_picture = dialog.grab().toImage();
    Click(dialog, CKYR2ViewLogicProgramCommandOffsetDlg::kOkId);
    // A dialog that is still visible after OK has refused the input; Cancel then closes it.
    stored = !dialog.isVisible();
    if (!stored) Click(dialog, CKYR2ViewLogicProgramCommandOffsetDlg::kCancelId);
    return stored ? IDOK : IDCANCEL;
  });
  const int opened = container->OnShowProgramCommandOffsetDlg();
  m_graph.RestoreDialogRunner();
  if (!opened) {
    std::fprintf(stderr, "kyr2-shell: the node has no program data or no axes X, Y or Z\n");
    return 0;
  }
  // The node keeps three offsets although the dialog takes two, so all three are printed.
  const _stProgramCommandData* data = container->GetNode()->GetProgramCommandData();
  std::printf("offsets %s %s %s\n", platform::FormatC("%.17g", data->Offset[0]).c_str(),
              platform::FormatC("%.17g", data->Offset[1]).c_str(), platform::FormatC("%.17g", data->Offset[2]).c_str());
  const CKYR2ViewLogicGraphDlg* first = container->GraphDlgs()[0];
  for (int i = 0; i < first->GetCurveCount(); ++i) {
    const CCurve* curve = first->GetCurve(i);
    // Data type 0 is left out, so the offsets are printed for the other curves only.
    if (curve && first->GetDataType(i) != 0)
      std::printf("applied %s %s\n", platform::FormatC("%.17g", curve->m_dXOffset).c_str(),
                  platform::FormatC("%.17g", curve->m_dYOffset).c_str());
  }
  std::fflush(stdout);
  return stored ? 1 : 0;
}

// Only reads: the dialog is opened, its working values are printed, and it ends as cancelled.
int ShellScaleDialogs::GraphSetting(CKYR2ViewDataMng& mng, int projectId, int dataId) {
  m_picture = QImage();
  CKYR2ViewLogicGraphContainerDlg* container = Container(mng, projectId, dataId);
  if (!container) return 0;
  graphdialogs::SetRunner([&](CBaseDialog& dialog, settingdialogs::Dialog) {
    auto* setting = dynamic_cast<CKYR2ViewLogicGraphSettingDlg*>(&dialog);
    if (!setting) return IDCANCEL;
    dialog.Create();
    dialog.show();
    QCoreApplication::processEvents();
    m_picture = dialog.grab().toImage();
    QList<_stGraphSetting> rows = setting->WorkingSettings();
    for (int r = 0; r < rows.size(); ++r) {
      // The mask drops everything above the lower 24 bits, so that a colour has six digits:
      // 0xFF102030 prints as 0x102030. Any point style other than 0 counts as checked.
      std::printf("%d\t0x%06X\t%d\t0x%06X\n", r + 1, graphsetting::CurveColor(rows[r]) & 0xFFFFFFu,
                  rows[r].PtStyle != 0 ? 1 : 0, graphsetting::PointColor(rows[r]) & 0xFFFFFFu);
    }
    std::printf("grid\t0x%06X\n", setting->WorkingGridColor() & 0xFFFFFFu);
    return IDCANCEL;
  });
  const int opened = container->OnShowGraphSettingDlg(17616);
  m_graph.RestoreDialogRunner();
  std::fflush(stdout);
  return opened;
}

// Writes PNG whatever the file's extension; without a picture the save returns false.
bool ShellScaleDialogs::SavePicture(const QString& file) const { return m_picture.save(file, "PNG"); }

}  // namespace kyrshell
