// kyr-platforminfo: shows what the platform layer resolves on this machine:
// the folders, the data folder of the product key in the registry stores, the
// private temporary folder, and texts of the configured language's string
// table. It is what `make run` runs until the main program exists.
//
//   kyr-platforminfo [--language CODE]     (default 437, English)

#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "lang/language_codes.h"
#include "lang/language_resource.h"
#include "platform/folders.h"
#include "platform/registry.h"

namespace {

// The data folder value of the product key, 32-bit view first, as the data
// manager reads it.
std::string RegistryDataPath() {
  for (const char* key : {"SOFTWARE\\Wow6432Node\\VESTRAMO\\Kyrolith\\CurrentVersion",
                          "SOFTWARE\\VESTRAMO\\Kyrolith\\CurrentVersion"}) {
    auto value = platform::ReadRegistryString(platform::HKEY_LOCAL_MACHINE, key, "DataPath");
    if (value && !value->empty()) return *value;
  }
  return "(not set; the fixed folder is used)";
}

void Show(const char* what, const std::string& value) { std::printf("%-22s %s\n", what, value.c_str()); }

int Run(int argc, char** argv) {
  cli::CommandLine line({"kyr-platforminfo", "kyr-platforminfo [--language CODE]",
                         "Shows the folders, registry stores and temporary folder the platform layer\n"
                         "resolves, and texts of the language's string table.",
                         {{"KYR_PROGRAM_DIR", "the program folder (default the folder of the program)"},
                          {"XDG_DATA_HOME", "the data folder's base (default ~/.local/share)"},
                          {"XDG_CONFIG_HOME", "the configuration folder's base (default ~/.config)"},
                          {"KYR_ROOT", "the fixed root folder (default $XDG_DATA_HOME/kyrolith/KVOCNC)"},
                          {"KYR_REGISTRY_DIR", "the folder of the registry stores"},
                          {"TMPDIR", "where the private temporary folder is made (default /tmp)"}}},
                        {{"language", "CODE", "language code of the string table (default 437, English)"}});
  if (auto exit = line.Parse(argc, argv)) return *exit;
  if (!line.Positionals().empty()) return line.UsageError("unexpected argument '" + line.Positionals()[0] + "'");
  const std::string code = line.Value("language").value_or("437");
  // A code no language has is a wrong argument; a known language whose
  // table cannot be read is a failure.
  if (!lang::LanguageByCode(code)) {
    return line.UsageError("option '--language' needs a language code: a code page (437, 932, 936, 949, 950) or "
                           "a language id, not '" + code + "'");
  }
  std::string error;
  if (!lang::LoadLanguageResource(code, &error)) return line.Failure(error);
  Show("program folder", platform::ProgramFolder().string());
  Show("data folder", platform::DataFolder().string());
  Show("configuration folder", platform::ConfigFolder().string());
  Show("fixed root (KVOCNC)", platform::FixedRootFolder().string());
  Show("private temp folder", platform::PrivateTempFolder().string());
  Show("registry DataPath", RegistryDataPath());
  Show("language", code + " (language id " + std::to_string(lang::CurrentLanguageId()) + ")");
  // Kinds of data node as the project tree names them.
  for (unsigned number : {18518u, 18509u, 18508u, 18510u}) {
    Show(("string " + std::to_string(number)).c_str(), lang::LoadString(number));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("kyr-platforminfo", [&] { return Run(argc, argv); });
}
