/*
 * Serves texts and bitmap paths by number for the chosen language, with English behind it. Load
 * reads the tables from text files and swaps them in as one set; Get and Has look in that set, and
 * in a default English one if nothing has been loaded yet. The mutex guards the pointer to the set
 * and the flag for the default attempt. The free functions at the end work on a single resource
 * shared by the process.
 */
#include "lang/language_resource.h"

#include <utility>

#include "lang/language_codes.h"
#include "lang/string_table.h"
#include "platform/codepage.h"
#include "platform/folders.h"

namespace lang {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kErrorPrefix = "Load DLL error:";
constexpr std::size_t kMaxShownCode = 16;

// A code from the configuration as it may appear in a message: bounded, and
// anything but plain characters shown as '?'.
std::string ShownCode(std::string_view code) {
  std::string shown;
  for (char c : code.substr(0, kMaxShownCode)) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    shown += plain ? c : '?';
  }
  if (code.size() > kMaxShownCode) shown += "...";
  return shown;
}

// Callers that want no message pass null, as the default load in Current does.
void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// Reads the table of one language from the folder, or says why not.
std::optional<StringTable> LoadTable(const fs::path& folder, std::string_view code_page, std::string* error) {
  const std::string stem = TableStem(code_page);
  const fs::path path = folder / (stem + ".txt");
  std::error_code status_error;
  // Tested separately so that the message can name the path looked for. With the error_code form,
  // a failed file query counts as a missing file instead of throwing.
  if (!fs::exists(path, status_error)) {
    SetError(error, std::string(kErrorPrefix) + stem + " (looked for " + path.string() + ")");
    return std::nullopt;
  }
  std::string why;
  std::optional<StringTable> table = StringTable::Load(path, &why);
  if (!table) SetError(error, std::string(kErrorPrefix) + stem + ": " + why);
  return table;
}

}  // namespace

struct LanguageResource::Tables {
  Language language = kEnglish;
  StringTable texts;    // of the language; empty for English itself
  StringTable english;  // behind every language
};

fs::path DefaultTableFolder() { return platform::ProgramFolder() / "lang"; }

// Code page 932, for example, gives KYR2ViewDataResource_932; LoadTable adds the .txt ending.
std::string TableStem(std::string_view code_page) {
  return "KYR2ViewDataResource_" + std::string(code_page);
}

fs::path DefaultBitmapFolder() { return platform::ProgramFolder() / "bitmaps"; }

fs::path FindBitmapFile(const fs::path& folder, std::string_view code_page, std::uint32_t number) {
  // The code page becomes a folder name below, so only one that is known gets through. Number 0
  // and numbers above the limit have no bitmap.
  if (number == 0 || number > kMaxStringNumber || !LanguageByCodePage(code_page)) return {};
  const std::string name = std::to_string(number) + ".png";
  std::error_code error;
  // The language's own picture wins over the English one. For 932 and number 17 the order is
  // 932/17.png, then the English folder; an empty path means neither exists.
  for (const std::string_view page : {code_page, kEnglish.code_page}) {
    fs::path file = folder / std::string(page) / name;
    if (fs::is_regular_file(file, error)) return file;
  }
  return {};
}

LanguageResource::LanguageResource(fs::path folder) : folder_(std::move(folder)) {}

LanguageResource::~LanguageResource() = default;

fs::path LanguageResource::Folder() const { return folder_.empty() ? DefaultTableFolder() : folder_; }

bool LanguageResource::Load(std::string_view code, std::string* error) {
  const std::optional<Language> language = LanguageByCode(code);
  if (!language) {
    SetError(error, std::string(kErrorPrefix) + TableStem(ShownCode(code)) + " (unknown language code)");
    return false;
  }
  const fs::path folder = Folder();
  auto tables = std::make_shared<Tables>();
  tables->language = *language;
  // For English the texts table stays empty, and each lookup falls through to the english table.
  if (language->id != kEnglish.id) {
    std::optional<StringTable> texts = LoadTable(folder, language->code_page, error);
    if (!texts) return false;
    tables->texts = std::move(*texts);
  }
  std::optional<StringTable> english = LoadTable(folder, kEnglish.code_page, error);
  // Leaving here or above keeps the set loaded before, since nothing has been stored yet.
  if (!english) return false;
  tables->english = std::move(*english);

  // The files are read before the lock is taken, so readers wait only for the swap.
  std::lock_guard lock(mutex_);
  tables_ = std::move(tables);
  tried_default_ = true;
  return true;
}

// The caller shares ownership of the set, so a Load that swaps in another one does not pull the
// tables away from a lookup in progress.
std::shared_ptr<const LanguageResource::Tables> LanguageResource::Current() const {
  std::lock_guard lock(mutex_);
  // The default is tried once only; if it fails, null is returned until a Load succeeds. The lock
  // is held while the file is read, so two first users do not both read it.
  if (tables_ || tried_default_) return tables_;
  // First use before any load: English alone, when the folder has it.
  tried_default_ = true;
  if (std::optional<StringTable> english = LoadTable(Folder(), kEnglish.code_page, nullptr)) {
    auto tables = std::make_shared<Tables>();
    tables->english = std::move(*english);
    tables_ = std::move(tables);
  }
  return tables_;
}

std::string LanguageResource::Get(std::uint32_t number) const {
  const std::shared_ptr<const Tables> tables = Current();
  if (!tables) return {};
  // The text is returned as a copy, because the set may be freed once this function lets go of it.
  if (const std::string* text = tables->texts.Find(number)) return *text;
  if (const std::string* text = tables->english.Find(number)) return *text;
  return {};
}

// Tells a missing text from an empty one, which Get returns alike.
bool LanguageResource::Has(std::uint32_t number) const {
  const std::shared_ptr<const Tables> tables = Current();
  return tables && (tables->texts.Find(number) || tables->english.Find(number));
}

// Does not start the default load; until a set is there the answer is English.
std::uint16_t LanguageResource::LanguageId() const {
  std::lock_guard lock(mutex_);
  return tables_ ? tables_->language.id : kEnglish.id;
}

namespace {

LanguageResource& ProcessResource() {
  // Built on first use, so texts can be asked for even while other static objects are being
  // initialised.
  static LanguageResource resource;
  return resource;
}

}  // namespace

bool LoadLanguageResource(std::string_view code, std::string* error) { return ProcessResource().Load(code, error); }

std::string LoadString(std::uint32_t number) { return ProcessResource().Get(number); }

bool HasString(std::uint32_t number) { return ProcessResource().Has(number); }

std::uint16_t CurrentLanguageId() { return ProcessResource().LanguageId(); }

unsigned int CurrentLegacyCodePage() {
  const auto language = LanguageById(CurrentLanguageId());
  if (!language || language->code_page == kEnglish.code_page) return platform::kCodePageAnsi;
  // The stoul call throws on a code page that does not start with a number, so the names in the
  // language list must be numeric.
  return static_cast<unsigned int>(std::stoul(std::string(language->code_page)));
}

fs::path BitmapPath(std::uint32_t number) {
  const Language language = LanguageById(CurrentLanguageId()).value_or(kEnglish);
  return FindBitmapFile(DefaultBitmapFolder(), language.code_page, number);
}

}  // namespace lang
