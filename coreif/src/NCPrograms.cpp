// NC test programs under "NCPRG/": made by the engine's program maker,
// written, selected for execution, the end-of-test program of the other
// part systems, deleted. A program name becomes part of an NC path, so only
// letters, digits and "-" are let through; the maker's PC file must lie in
// the user's made-program folder.
#include <QByteArray>

#include "CoreText.h"
#include "MainFrameMessages.h"
#include "coreif/CoreEngine.h"
#include "coreif/EngineCall.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "platform/folders.h"
#include "platform/message_router.h"
#include "platform/paths.h"

#include <filesystem>
#include <system_error>

namespace {

// Manages test programs on the NC: has them made by the engine, writes them as text, selects them
// for execution and deletes them. Paths are checked or built from a checked name before the engine
// sees them. m_nPrgSysNo is shared state: the record form of WriteProgram and DeleteMeasureProgram
// set it, and the text form and DeleteNCProgram use it for paths that name a part system, so it
// must be set before those. WriteProgramEnd combines writing and selecting for the part systems
// that are not under test.
constexpr const char* kProgramFolder = "NCPRG/";
constexpr std::uint32_t kProgramNotWritten = 255;
constexpr std::uint32_t kMakerSubError = 19;
// Returned in place of the maker's sub-error 19, so that a refusal by the maker has a code of its
// own.
constexpr std::uint32_t kMakerFailed = 10019;

// Gives "NCPRG/1234/S2" for system 2 with perSystem, else "NCPRG/1234". The name is not checked
// here; callers pass it through IsProgramName first.
std::string ProgramPath(const QString& name, int sys, bool perSystem) {
  std::string path = kProgramFolder + coreif::Narrow(name);
  if (perSystem) path += "/S" + std::to_string(sys);
  return path;
}

// "NCPRG/<name>" or "NCPRG/<name>/S<n>", the file names the program maker
// writes.
bool IsProgramFilePath(const QString& path) {
  if (!path.startsWith(QLatin1String(kProgramFolder))) return false;
  // 6 is the length of "NCPRG/". "NCPRG/1234/S2" leaves "1234" and "S2"; a trailing "/" leaves an
  // empty second part, which the size test below refuses.
  const QStringList parts = path.mid(6).split(u'/');
  if (parts.size() > 2 || !CKYR2ViewCoreIF::IsProgramName(parts[0])) return false;
  if (parts.size() == 1) return true;
  const QString& sys = parts[1];
  return sys.size() == 2 && sys[0] == u'S' && sys[1] >= u'1' && sys[1] <= u'8';
}

// A PC file directly in the made-program folder: an absolute path as it
// stands normalised, and no symbolic link from VESTRAMO on, so that the
// maker's file cannot be put anywhere else.
bool IsProgramPcFilePath(const QString& path) {
  const QString folder = CKYR2ViewCoreIF::ProgramFileFolder();
  // The added "/" keeps out a neighbouring folder whose name merely begins with the same letters.
  if (!path.startsWith(folder + u'/')) return false;
  const QString name = path.mid(folder.size() + 1);
  if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\')) return false;
  const std::filesystem::path local(path.toStdString());
  if (platform::NormalizePath(local) != local) return false;
  std::error_code error;
  // Looks at VESTRAMO, then KYR2, then the file. A file that does not exist yet is no link and
  // passes, so a new program can be made.
  for (const std::filesystem::path& below : {local.parent_path().parent_path(), local.parent_path(), local}) {
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(below, error))) return false;
  }
  return true;
}

}  // namespace

QString CKYR2ViewCoreIF::ProgramFileFolder() {
  const std::filesystem::path folder = platform::DataFolder() / "VESTRAMO" / "KYR2";
  // Normalised because IsProgramPcFilePath compares it as a text prefix with the path it is given.
  return QString::fromStdString(platform::NormalizePath(folder).string());
}

bool CKYR2ViewCoreIF::IsProgramName(const QString& name) {
  if (name.isEmpty()) return false;
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    // Compares plain ASCII ranges, so letters of other scripts are refused as well as "/" and ".".
    // "KYR2-END" passes, "A/B" does not.
    const bool ok = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'-';
    if (!ok) return false;
  }
  return true;
}

std::uint32_t CKYR2ViewCoreIF::CreatNCProgram(const QString& name, const QString& makerInput) {
  if (name.isEmpty() || makerInput.isEmpty() || m_hDevice == 0) return kCoreNoDevice;
  if (!IsProgramFilePath(name) && !IsProgramPcFilePath(name)) return kCoreBadArgument;
  const std::string path = coreif::Narrow(name);
  std::int32_t error = 0;
  const ATS_HANDLE file = coreif::Engine().atpnOpenFile(m_hDevice, path.c_str(), "w", &error);
  coreif::WriteLogLine("atpnOpenFile:%s, Type:\"w\", Error:%d", path.c_str(), error);
  // The engine may give an error together with a handle; such a handle is closed before returning.
  if (error != 0 || file == 0) {
    if (file != 0) coreif::Engine().atpnCloseFile(file);
    return error != 0 ? static_cast<std::uint32_t>(error) : kCoreNoDevice;
  }
  // The maker input goes whole: its keys are the maker's, made by the wizard.
  const coreif::WordInput input = coreif::WordInput::Verbatim(coreif::Narrow(makerInput));
  const coreif::WordResult r = coreif::CallFileWord(file, "MAKE_NC_PROGRAM", &input, coreif::LogForm::kFileInputSub);
  std::vector<std::string> errors;
  ParseVariable(r.error.c_str(), errors, "&", 1, nullptr);
  // The sub-error is the first item of the error text. An empty text gives no items and counts as
  // no refusal.
  const bool makerRefused = !errors.empty() && coreif::AnswerNumber(errors[0]) == static_cast<int>(kMakerSubError);
  const std::uint32_t closed = static_cast<std::uint32_t>(coreif::Engine().atpnCloseFile(file));
  // The file is closed by now on each outcome. The maker's refusal comes before the code of the
  // call, and the code of closing is reported just when the call itself succeeded.
  if (makerRefused) return kMakerFailed;
  return r.code == 0 ? closed : r.code;
}

std::uint32_t CKYR2ViewCoreIF::WriteProgram(const QString& name, const QString& text) {
  if (name.isEmpty()) return kCoreNoDevice;
  const QString bare = QString(name).remove(u'O');
  // Checked after the capital O is removed, so a name of "O" alone becomes empty and is refused.
  if (!IsProgramName(bare)) return kCoreBadArgument;
  // Program texts are ASCII: a character beyond it would reach the NC as
  // another byte, so another program.
  for (const QChar c : text)
    if (c.unicode() > 0x7F) return kCoreBadArgument;
  if (m_hDevice == 0) return kCoreNoDevice;
  // The part system enters the path only when IsMulSys() is not 0, and then it is whatever
  // m_nPrgSysNo holds at this moment.
  const std::string path = ProgramPath(bare, m_nPrgSysNo, IsMulSys() != 0);
  std::int32_t error = 0;
  const ATS_HANDLE file = coreif::Engine().atpnOpenFile(m_hDevice, path.c_str(), "w", &error);
  coreif::WriteLogLine("atpnOpenFile:%s, Type:\"w\", Error:%d", path.c_str(), error);
  if (error != 0) return static_cast<std::uint32_t>(error);
  if (file == 0) return kCoreNoDevice;
  // After the ASCII check each character is one byte, so the size here equals the length of the
  // text.
  const QByteArray bytes = text.toLatin1();
  std::int32_t written = 0;
  const std::int32_t ok = coreif::Engine().atpnWriteFile(file, bytes.constData(), static_cast<std::int32_t>(bytes.size()),
                                                         &written);
  // A short write counts as a failure even if the engine reports success, since part of a program
  // must not be taken for the whole.
  if (ok == 0 || written != bytes.size()) {
    coreif::Engine().atpnCloseFile(file);
    return kProgramNotWritten;
  }
  coreif::WriteLogLine("atpnWriteFile:TestProgram:%s", bytes.constData());
  const std::int32_t closed = coreif::Engine().atpnCloseFile(file);
  coreif::WriteLogLine("atpnCloseFile:Error:%d", closed);
  // The result of closing is the answer: a program whose bytes went out but whose file did not
  // close properly is reported as failed.
  return static_cast<std::uint32_t>(closed);
}

// The name is used as it stands; unlike WriteProgram, this does not remove a capital O.
std::uint32_t CKYR2ViewCoreIF::SelectExecPrg(const QString& name, int sys) {
  if (sys < 1 || sys > 8 || !IsProgramName(name)) return kCoreBadArgument;
  coreif::WordInput input;
  input.Text(ProgramPath(name, sys, true));
  return coreif::CallDeviceWord(m_hDevice, "SELECT_EXEC_PRG", &input, coreif::LogForm::kDeviceSelect).code;
}

std::uint32_t CKYR2ViewCoreIF::SetPrgEndName(QString& name) {
  // When IsMulSys() is not 0 the path names the part system, so the end program can share the test
  // program's name, and name is left unchanged.
  if (IsMulSys() != 0) return 0;
  const QString type = mainframe::GetNcType();
  const QString connection = GetIniValue(QStringLiteral("CommSetting"), QStringLiteral("Type"));
  const bool own = type.startsWith(QLatin1String("YQ3")) || type.startsWith(QLatin1String("ZK300UM")) ||
                   type.startsWith(QLatin1String("ZK300BM")) || connection == QLatin1String("PCI0");
  name = own ? QStringLiteral("99999995") : QStringLiteral("KYR2-END");
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::WriteProgramEnd(_stMeasurementCommonData* data) {
  // The work is done on a local record, so the caller's program name and system number do not
  // change.
  if (data == nullptr) return kCoreBadArgument;
  _stMeasurementCommonData end;
  end.TestPrgName = data->TestPrgName;
  end.TestProgramData = data->TestProgramData;
  const int test = data->AxisSystemNo;
  if (platform::MainWindow() == 0) return kCoreBadArgument;
  const int count = mainframe::GetSystemCount();
  // Without a mask no system is left out. Bit i-1 stands for system i: a mask of 4 skips system 3.
  const int mask = mainframe::GetSystemMask().value_or(0);
  if (count < 1 || count > 8 || test > count) return kCoreBadArgument;
  const QString testName = end.TestPrgName;
  SetPrgEndName(end.TestPrgName);
  // Runs the step for each system that is neither under test nor masked out. It goes on after a
  // failure and returns the first code that was not 0.
  auto others = [&](auto&& step) -> std::uint32_t {
    std::uint32_t first = 0;
    for (int i = 1; i <= count; ++i) {
      if (i == test || (mask & (1 << (i - 1))) != 0) continue;
      const std::uint32_t code = step(i);
      if (code != 0 && first == 0) first = code;
    }
    return first;
  };
  std::uint32_t written = 0;
  // Unlike the selection below, writing stops at the first failure. Each pass also selects the
  // program for its system and leaves m_nPrgSysNo on it.
  for (int i = 1; i <= count && written == 0; ++i) {
    if (i == test || (mask & (1 << (i - 1))) != 0) continue;
    end.AxisSystemNo = i;
    written = WriteProgram(&end);
  }
  // An unchanged name needs no second selection, as the loop has already selected it for each
  // system.
  if (written != 0 || end.TestPrgName == testName) return written;
  // Every part system is selected once more; the first failure is the
  // answer, so a later success does not hide it.
  return others([&](int i) { return SelectExecPrg(end.TestPrgName, i); });
}

std::uint32_t CKYR2ViewCoreIF::DeleteNCProgram(const QString& name, int perSystem) {
  if (name.isEmpty() || m_hDevice == 0) return kCoreBadArgument;
  const QString bare = QString(name).remove(u'O');
  if (!IsProgramName(bare)) return kCoreBadArgument;
  const std::string path = ProgramPath(bare, m_nPrgSysNo, perSystem != 0);
  std::int32_t error = 0;
  const std::int32_t done = coreif::Engine().atpnDeleteFile(m_hDevice, path.c_str(), &error);
  coreif::WriteLogLine("atpnDeleteFile: cTestPrgName: %s, Error:%d", path.c_str(), error);
  // The return value decides: once it is not 0 the delete succeeded and error is not looked at.
  if (done != 0) return 0;
  // A failed delete is never reported as success.
  return error != 0 ? static_cast<std::uint32_t>(error) : static_cast<std::uint32_t>(coreif::kEngineMissing);
}

std::uint32_t CKYR2ViewCoreIF::DeleteMeasureProgram(const char16_t* name, int sys, int systemCount, int perSystem) {
  // Set before the delete, which takes the system of a per-system path from this member. A null
  // name becomes an empty one and is refused there.
  m_nPrgSysNo = sys;
  const std::uint32_t code = DeleteNCProgram(name != nullptr ? QString::fromUtf16(name) : QString(), perSystem);
  // The end program is deleted only after the test program is gone, with at least two part systems
  // and paths that do not name the system.
  if (code != 0 || systemCount < 2 || perSystem != 0) return code;
  QString end;
  SetPrgEndName(end);
  return DeleteNCProgram(end, 0);
}
