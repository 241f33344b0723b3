/*
 * Answers the frame's import commands from values given beforehand instead of from a user. Import
 * and NcSamp put the file name in m_file, clear m_done and start a command on the
 * CDataImportCommands object, which holds this object as its dialogs; OpenFileName then hands out
 * the file once, and RunDataImportWizard or RunNcSamplingDialog does the dialog's work. The dialog
 * code sets m_done at its success exits, and that flag, not the command, decides the 1 or 0
 * returned. m_picture keeps the wizard's texts so that SaveWizardScreenshot can build the dialog
 * again later.
 */
#include "shell_import.h"

#include "shell_frame.h"

#include "dataimport/NcSampImport.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"
#include "KYR2ViewLogicDataImportDlg.h"
#include "ValueTypes.h"

#include <platform/message_router.h>

#include <QImage>
#include <QLineEdit>
#include <QPixmap>

#include <cstdio>

namespace kyrshell {
namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kPreviewRows = 10;

void Show(ShellFrame& frame, unsigned int stringId, int number = 0) {
  QString text = frame.Text(stringId);
  text.replace(QStringLiteral("%d"), QString::number(number));
  frame.ShowText(text, 0);
}

// The handler writes through the address of this local array, so it has to finish before the call
// returns; -1 comes back if nothing fills the first entry.
int InputUnit() {
  std::int32_t units[2] = {-1, -1};
  platform::SendToMainWindow(WM_GET_UNIT_INFO, reinterpret_cast<std::uintptr_t>(units));
  return units[0];
}

// A row edit's answer: a number from 1 to the row count (value type
// 0x4000001B's range), or empty for none.
bool RowAnswer(const std::optional<QString>& answer, int rowCount, QString& target) {
  // No answer keeps the default in target, an empty one clears it. With rowCount 20, "007" becomes
  // "7", while "0", "21" and "x" are refused and leave target as it was.
  if (!answer) return true;
  if (answer->isEmpty()) {
    target.clear();
    return true;
  }
  bool ok = false;
  const int n = answer->toInt(&ok);
  if (!ok || n < 1 || n > rowCount) return false;
  target = QString::number(n);
  return true;
}

}  // namespace

// The wizard of the last import: the node it was opened on, the file and
// the edits as answered.
struct ShellImport::WizardPicture {
  int projectId = -1;
  int nodeId = -1;
  QString path;
  dataimport::RowNoTexts rows;
  QString frequency, period;
};

ShellImport::ShellImport(ShellFrame& frame, CKYR2ViewLogicControlMng& controller)
    : m_frame(frame), m_controller(controller) {}

ShellImport::~ShellImport() = default;

CDataImportCommands& ShellImport::Commands() {
  if (!m_commands) {
    m_commands = std::make_unique<CDataImportCommands>(CDataImportCommands::Parts{
        &m_frame.DataMng(), m_frame.Protocol(), &m_frame, &m_frame, &m_frame, this, &m_frame});
  }
  return *m_commands;
}

std::optional<QString> ShellImport::OpenFileName(const QString&, const QStringList&, const QString&, const QString&) {
  std::optional<QString> answer = m_file;
  m_file.reset();  // a dialog opened again gets Cancel
  return answer;
}

int ShellImport::Import(const QString& file, int nodeId, const WizardAnswers& answers) {
  CKYR2ViewProjectData* project = m_frame.DataMng().GetProjectDataPointer(m_frame.GetSelProjectID());
  CKYR2ViewOneTimeAdjustData* node = project ? project->GetOneTimeAdjustData(nodeId) : nullptr;
  if (!node) {
    std::fprintf(stderr, "kyr2-shell: the selected project has no node %d\n", nodeId);
    return 0;
  }
  // OnDataImport takes no node argument, so the node has to be selected before the command starts.
  m_frame.SelectNode(project->GetProjectID(), node->GetNodeFuncType(), nodeId);
  m_picture = std::make_unique<WizardPicture>();
  m_picture->projectId = project->GetProjectID();
  m_picture->nodeId = nodeId;
  m_picture->path = file;
  m_file = file;
  m_answers = answers;
  m_done = false;
  Commands().OnDataImport();
  // A command that ended without asking for the file leaves it here; clearing it keeps it from
  // answering a later dialog.
  m_file.reset();
  return m_done ? 1 : 0;
}

int ShellImport::RunDataImportWizard(CKYR2ViewOneTimeAdjustData* node, const QString& path) {
  dataimport::CDataImportWizardLogic logic(node, m_frame.DataMng().GetIniDataFile(), path);
  if (!logic.LoadImportFile()) {
    logic.ReleaseFlie();
    return -1;
  }
  m_frame.shown() = {ShownWindow::kDataImportWizard, m_frame.GetSelProjectID()};
  return Answer(logic);
}

// Plays one wizard session: defaults from OnInitDialog, then the answers, then the checks behind
// the OK button, then the save. kIdOk is returned only after a successful save.
int ShellImport::Answer(dataimport::CDataImportWizardLogic& logic) {
  const int inputUnit = InputUnit();
  dataimport::WizardInitState state = logic.OnInitDialog(inputUnit);
  const WizardAnswers& a = m_answers;
  if (!RowAnswer(a.nameRow, logic.GetRowCount(), state.rows.name) ||
      !RowAnswer(a.unitRow, logic.GetRowCount(), state.rows.unit) ||
      !RowAnswer(a.dataRow, logic.GetRowCount(), state.rows.data)) {
    std::fprintf(stderr, "kyr2-shell: a row number must be 1 to %d\n", logic.GetRowCount());
    return kIdCancel;
  }
  // A given frequency wins and a given period is then ignored. The field that was not answered is
  // recalculated from the other, so the two texts stay a pair.
  if (a.frequency) {
    if (!IsCStringValueValid(0x4000001C, *a.frequency)) {
      std::fprintf(stderr, "kyr2-shell: the frequency edit refuses '%s'\n", a.frequency->toUtf8().constData());
      return kIdCancel;
    }
    state.frequency = dataimport::KillFocusText(*a.frequency, state.frequency);
    state.period = dataimport::SamplingFrequencyPeriod(state.frequency, dataimport::kPeriodDigits);
  } else if (a.period) {
    if (!IsCStringValueValid(0x4000001C, *a.period)) {
      std::fprintf(stderr, "kyr2-shell: the period edit refuses '%s'\n", a.period->toUtf8().constData());
      return kIdCancel;
    }
    state.period = dataimport::KillFocusText(*a.period, state.period);
    state.frequency = dataimport::SamplingFrequencyPeriod(state.period, dataimport::kFrequencyDigits);
  }
  if (a.radius && state.radiusVisible) state.radius = *a.radius;

  // Taken before the checks below, so the screenshot has these texts even when the import is
  // refused later. Refused row, frequency or period answers return earlier and are not recorded.
  if (m_picture) {
    m_picture->rows = state.rows;
    m_picture->frequency = state.frequency;
    m_picture->period = state.period;
  }
  _stDataImportSettings ui = state.settings;
  // An empty row text becomes -1 for the name and unit rows but 1 for the data row, so the data
  // then starts at the first row.
  const auto number = [](const QString& t, int none) { return t.isEmpty() ? none : t.toInt(); };
  ui.NameRowNo = number(state.rows.name, -1);
  ui.UnitRowNo = number(state.rows.unit, -1);
  ui.DataRowNo = number(state.rows.data, 1);
  ui.Frequency = state.frequency.toDouble();
  const int columns = logic.GetImportDataColCount(ui);
  if (columns < 0) return Show(m_frame, dataimport::kMsgImportFailed), kIdCancel;

  if (a.preview) {
    for (int i = 0; i < kPreviewRows; ++i) {
      // top is 1-based and PreviewRow counts from 0: top 11 asks for rows 10 to 19. An empty row
      // ends the preview early.
      const QStringList row = logic.PreviewRow(a.top - 1 + i, ui);
      if (row.isEmpty()) break;
      std::printf("%s\n", row.join(u'\t').toUtf8().constData());
    }
    std::fflush(stdout);
    // The command gets Cancel and nothing is saved, yet Import still returns 1, because a finished
    // preview counts as done.
    m_done = true;
    return kIdCancel;
  }
  const std::vector<int> flags = dataimport::ColumnFlags(columns, a.columns);
  int checked = 0;
  // Entry 0 is left out of the count: flags 1, 1, 0, 1 give 2 checked columns.
  for (std::size_t k = 1; k < flags.size(); ++k) checked += flags[k];
  const dataimport::ChannelBudget budget = logic.Budget(checked);
  if (!budget.bOkEnabled) {
    // OK stays disabled: the budget text says why.
    Show(m_frame, dataimport::kMsgChannelsLeft, budget.nLeft);
    if (budget.nOver > 0) Show(m_frame, dataimport::kMsgChannelsOver, budget.nOver);
    return kIdCancel;
  }

  // A non-zero check result is also the string id of the message to show.
  const int check = logic.HandelErrSettings(ui, state.rows);
  if (check != 0) {
    Show(m_frame, static_cast<unsigned int>(check));
    if (check != dataimport::kMsgTruncated) return kIdCancel;  // the truncation question is answered with OK
  }
  const dataimport::ImportOutcome outcome =
      logic.SaveSettingData(ui, flags, state.period, state.radiusVisible ? state.radius : QString(), inputUnit);
  // The warning is printed before the outcome is tested, so it appears for a failed save too.
  if (!outcome.warning.isEmpty()) m_frame.ShowText(outcome.warning, 0);
  if (!outcome.ok()) return Show(m_frame, dataimport::kMsgImportFailed), kIdCancel;
  m_done = true;
  return kIdOk;
}

int ShellImport::NcSamp(const QString& file) {
  m_file = file;
  m_done = false;
  Commands().OnNcSamplingFileImport();
  m_file.reset();
  return m_done ? 1 : 0;
}

int ShellImport::CheckNcSamp(const QString& file) {
  dataimport::CNcSampImport import;
  int detail = 0;
  const int code = import.LoadImportFile(file, detail);
  std::printf("code %d detail %d\n", code, detail);
  std::fflush(stdout);
  return code == 0 ? 1 : 0;
}

NcSampDialogResult ShellImport::RunNcSamplingDialog(const QString& path) {
  NcSampDialogResult result;
  dataimport::CNcSampImport import;
  int detail = 0;
  result.nError = import.LoadImportFile(path, detail);
  result.nDetail = detail;
  // The project step runs only after a successful load; both steps report through nError, so one
  // test below covers them.
  if (result.nError == 0) {
    const int selected = static_cast<int>(platform::SendToMainWindow(WM_GET_SELECTED_PROJECT));
    result.nError = import.CreateNCSAMPData(m_frame.DataMng(), selected,
                                            [this](const _stOffLineNCSAMPInfo& info, std::unique_ptr<_stNcSysInfo>& out) {
                                              return m_controller.GetNCSAMPINFO(info, out);
                                            });
  }
  if (result.nError != 0) {
    import.ReleaseFlie();
    return result;
  }
  const _stDataImportSettings settings = dataimport::GetImportSettings(import.Header());
  // The period is derived from the frequency text, not from the header's number, so it matches the
  // frequency as written.
  const QString frequency = dataimport::InitFrequencyText(settings.Frequency);
  const QString period = dataimport::SamplingFrequencyPeriod(frequency, dataimport::kPeriodDigits);
  const std::vector<int> flags = dataimport::NcSampColumnFlags(import.Header(), import.ColumnCount());
  const int code = import.SaveSettingData(frequency, period, flags);
  if (code != 0) {
    Show(m_frame, code == dataimport::kNcSampFile ? 20723 : 20722);
    import.Cancel();
    // nError stays 0 here: the caller sees a cancelled dialog, and the message above has given the
    // reason.
    result.nModal = kIdCancel;
    return result;
  }
  result.nModal = kIdOk;
  result.nProjectId = import.GetProjectID();
  result.bMadeProject = import.MadeProject();
  result.pNode = import.GetNCSAMPData();
  m_done = true;
  return result;
}

bool ShellImport::SaveWizardScreenshot(const QString& png) {
  if (!m_picture) return false;
  // The ids are looked up again because the project or node may have gone since the import; a
  // stored pointer would dangle.
  CKYR2ViewProjectData* project = m_frame.DataMng().GetProjectDataPointer(m_picture->projectId);
  CKYR2ViewOneTimeAdjustData* node = project ? project->GetOneTimeAdjustData(m_picture->nodeId) : nullptr;
  if (!node) return false;
  int loaded = 0;
  CKYR2ViewLogicDataImportWizardDlg dialog(node, m_frame.DataMng().GetIniDataFile(), m_picture->path, loaded);
  if (!loaded) return false;
  // The edits must exist before set looks them up by id; an id that yields no QLineEdit is
  // skipped.
  dialog.Create();
  const auto set = [&](unsigned id, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(id))) edit->setText(text);
  };
  set(CDataImportDlgBase::kNameRow, m_picture->rows.name);
  set(CDataImportDlgBase::kUnitRow, m_picture->rows.unit);
  set(CDataImportDlgBase::kDataRow, m_picture->rows.data);
  set(CDataImportDlgBase::kFrequency, m_picture->frequency);
  set(CDataImportDlgBase::kPeriod, m_picture->period);
  // Top 1 sends nothing; top 3 sends 36.
  if (m_answers.top > 1) platform::Send(dialog.GetWindowId(), 0x13A0, 1, (m_answers.top - 1) * 18);
  dialog.resize(760, 440);
  dialog.show();
  return dialog.grab().toImage().save(png, "PNG");
}

}  // namespace kyrshell
