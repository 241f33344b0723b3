#pragma once
// The language resource: the string table of the configured language with
// the English table behind it, so that a text missing from a translation
// shows in English.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace lang {

// Folder of the shipped tables: ProgramFolder()/lang.
std::filesystem::path DefaultTableFolder();

// Name of a language's table without extension, "KYR2ViewDataResource_437".
std::string TableStem(std::string_view code_page);

// Folder of the shipped bitmaps: ProgramFolder()/bitmaps, one subfolder per
// code page ("437/462.png").
std::filesystem::path DefaultBitmapFolder();

// The picture file of a bitmap number: the language's own
// (<folder>/<code page>/<number>.png), else the English one; empty when
// neither exists or the number is no resource id. The path is made of the
// folder and digits only, so no number reaches outside the folder.
std::filesystem::path FindBitmapFile(const std::filesystem::path& folder, std::string_view code_page,
                                     std::uint32_t number);

// One loaded language. Reads are thread-safe; Load builds the new tables
// aside and swaps them in whole, so a reader sees the old or the new language,
// never a mix. Before any load the English table of the folder is read on
// first use.
class LanguageResource {
 public:
  // Tables are looked for in the folder; empty means DefaultTableFolder()
  // at the time of each load.
  explicit LanguageResource(std::filesystem::path folder = {});
  ~LanguageResource();
  LanguageResource(const LanguageResource&) = delete;
  LanguageResource& operator=(const LanguageResource&) = delete;

  // Loads the language of the code (see LanguageByCode) and the English
  // table. On failure the loaded language stays and error says
  // "Load DLL error:<stem>" followed by the reason and where it looked.
  bool Load(std::string_view code, std::string* error);

  // The text in the loaded language, else in English, else empty.
  std::string Get(std::uint32_t number) const;
  bool Has(std::uint32_t number) const;
  // Language identifier of the loaded language; English (9) before any load.
  std::uint16_t LanguageId() const;

 private:
  struct Tables;
  std::shared_ptr<const Tables> Current() const;
  std::filesystem::path Folder() const;

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  mutable std::shared_ptr<const Tables> tables_;
  mutable bool tried_default_ = false;
};

// The process-wide language resource, reading the tables of DefaultTableFolder().
bool LoadLanguageResource(std::string_view code, std::string* error);
std::string LoadString(std::uint32_t number);
bool HasString(std::uint32_t number);
std::uint16_t CurrentLanguageId();
// The legacy code page of the language in use, for texts the NC or older
// files hold as bytes: the table's own page, the Western 1252 for English.
unsigned int CurrentLegacyCodePage();
// The bitmap file of the process's language in DefaultBitmapFolder().
std::filesystem::path BitmapPath(std::uint32_t number);

}  // namespace lang
