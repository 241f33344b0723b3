#include "make_prg.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "DevMgr/devhub32.h"
#include "atsCommon/ats_codes.h"
#include "atsMakePrg/atmp.h"
#include "atsif/atsif.h"
#include "engine_codes.h"
#include "enginecli/file_record.h"
#include "platform/file_replacement.h"

namespace enginetool {
namespace {

// The engine's code of a program protection that refuses writing.
constexpr std::int32_t kProgramsProtected = 83;

using enginecli::FileRecord;

int RecordFailure(const FileRecord& record) { return EngineFailure(atscConvertDevErr(record.error())); }

// The template's absolute path as PI1, and the caller's parameters after it.
// The path travels in double quotes, which a path with a double quote or an
// "&" would leave.
std::optional<std::string> MakerInput(const cli::CommandLine& line, const std::string& template_path,
                                      const std::string& input) {
  const std::string path = std::filesystem::absolute(template_path).lexically_normal().string();
  if (path.find_first_of("\"&") != std::string::npos) {
    line.UsageError("TEMPLATE: a path with '\"' or '&' cannot be passed to the engine");
    return std::nullopt;
  }
  return "PI1=\"" + path + "\"" + (input.empty() ? "" : "&" + input);
}

// The maker's result: 0, or its sub-errors and the code in words.
int MakerResult(std::int32_t rc, const char* errors) {
  if (rc == 0) return cli::kExitOk;
  if (errors[0] != '\0') std::printf("%s\n", errors);
  return EngineFailure(rc);
}

// Into a local file: the program is made in memory on a PC file record and
// replaces FILE only once it is whole, so a failure leaves no half program.
int MakeToFile(const cli::CommandLine& line, ATS_HANDLE device, const std::string& input, const std::string& out) {
  const std::string target = std::filesystem::absolute(out).lexically_normal().string();
  FileRecord record(device, target);
  if (record.get() == 0) return RecordFailure(record);
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&bytes, &size);
  if (stream == nullptr) return line.Failure("cannot keep the program in memory");
  dvSetPCFileHandle(record.get(), stream);
  char errors[kAtmpErrorTextSize] = {};
  const std::int32_t rc = atmpMakeNCPrg(record.get(), input.c_str(), errors);
  dvSetPCFileHandle(record.get(), nullptr);
  const bool flushed = std::fclose(stream) == 0;
  const std::string program(bytes != nullptr ? bytes : "", bytes != nullptr ? size : 0);
  std::free(bytes);
  if (rc != 0) return MakerResult(rc, errors);
  if (!flushed) return line.Failure("cannot keep the program in memory");
  platform::FileReplacement copy(target);
  if (copy.error() != 0) return line.Failure(target + ": " + cli::SystemErrorText(copy.error()));
  if (const int error = copy.Write(program.data(), program.size()); error != 0)
    return line.Failure(target + ": " + cli::SystemErrorText(error));
  if (const int error = copy.Commit(); error != 0) return line.Failure(target + ": " + cli::SystemErrorText(error));
  return cli::kExitOk;
}

// Into an NC program, as the file API writes one: refused while the NC
// protects its programs, the old program deleted and a new one created. A
// program the maker could not finish is deleted again, so that no half
// program stays on the NC to be run.
int MakeToNc(const cli::CommandLine& line, ATS_HANDLE device, const std::string& input, const std::string& nc_name) {
  if (nc_name.rfind("NCPRG/", 0) != 0 || nc_name.size() == 6)
    return line.UsageError("--nc takes an NC program name NCPRG/NAME");
  FileRecord record(device, nc_name);
  if (record.get() == 0) return RecordFailure(record);
  std::int16_t protect = 0;
  if (const std::int32_t rc = atsifGetProtectStatusOfPrgFile(record.get(), &protect); rc != 0)
    return EngineFailure(atscConvertAtsifErr(rc));
  if (protect == 1) return EngineFailure(kProgramsProtected);
  atsifDeleteFile(record.get(), nc_name.c_str());
  std::int32_t nc = 0;
  if (const std::int32_t rc = atsifCreateFile(record.get(), nc_name.c_str(), &nc); rc != 0)
    return EngineFailure(atscConvertAtsifErr(rc));
  dvSetNCFileHandle(record.get(), nc);
  char errors[kAtmpErrorTextSize] = {};
  const std::int32_t rc = atmpMakeNCPrg(record.get(), input.c_str(), errors);
  // The close writes the last block: its failure is the program's.
  const std::int32_t closed = atsifCloseFile(record.get(), nc);
  if (rc == 0 && closed == 0) return cli::kExitOk;
  if (atsifDeleteFile(record.get(), nc_name.c_str()) != 0)
    std::fprintf(stderr, "%s: an incomplete program remains at %s\n", line.tool().name.c_str(), nc_name.c_str());
  if (rc != 0) return MakerResult(rc, errors);
  return EngineFailure(atscConvertAtsifErr(closed));
}

int MakePrg(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args) {
  if (args.size() < 2 || args.size() > 3) return line.UsageError("makeprg TEMPLATE [INPUT] (--out FILE | --nc NCPATH)");
  const auto out = line.Value("out");
  const auto nc = line.Value("nc");
  if (out.has_value() == nc.has_value()) return line.UsageError("makeprg takes one of --out FILE and --nc NCPATH");
  const auto input = MakerInput(line, args[1], args.size() == 3 ? args[2] : "");
  if (!input) return cli::kExitUsage;
  return out ? MakeToFile(line, device, *input, *out) : MakeToNc(line, device, *input, *nc);
}

int PiList(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args) {
  if (args.size() != 2) return line.UsageError("pilist TEMPLATE");
  if (line.Has("out")) return line.UsageError("pilist prints to standard output, without --out");
  const auto input = MakerInput(line, args[1], "");
  if (!input) return cli::kExitUsage;
  FileRecord record(device, std::filesystem::absolute(args[1]).lexically_normal().string());
  if (record.get() == 0) return RecordFailure(record);
  char list[kAtmpPiListSize] = {};
  const std::int32_t rc = atmpGetPiList(record.get(), input->c_str(), list, nullptr);
  if (rc != 0) return EngineFailure(rc);
  std::printf("%s\n", list);
  return cli::kExitOk;
}

}  // namespace

bool IsMakePrgCommand(const std::string& command) { return command == "makeprg" || command == "pilist"; }

int RunMakePrgCommand(const cli::CommandLine& line, ATS_HANDLE device, const std::vector<std::string>& args) {
  if (args[0] == "makeprg") return MakePrg(line, device, args);
  return PiList(line, device, args);
}

}  // namespace enginetool
