/*
 * Answers Win32-style registry calls from ini files: a machine store that is only read and a user
 * store that can also be written. A key is a section, and a value is an entry whose text starts
 * with a prefix naming its type. Each call turns its handle into a RegistryKey through Describe,
 * checks path and name, then loads or updates the store file afresh, so no document is kept
 * between calls. The shared state is the mutex-guarded table of open keys, where a handle stays
 * until RegCloseKey removes it. The conveniences at the end take a path directly, so a root handle
 * is enough for them.
 */
#include "platform/registry.h"

#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace platform {

enum class RegistryStore { kMachine, kUser };

// What a handle resolves to. It holds no values and no file, only where to look, so a key can
// disappear from the store while its handle is still open.
struct RegistryKey {
  RegistryStore store;
  // Settled when the handle is opened and tested by WriteValue; later changes to the store do not
  // affect it.
  bool writable;
  std::string path;  // normalised: components joined by '\', "" for the root
};

namespace {

// The addresses of these two objects serve as the root handles. Describe builds its own copies
// with the same field values, so a change here has to be made there as well.
RegistryKey g_machine_root{RegistryStore::kMachine, false, {}};
RegistryKey g_user_root{RegistryStore::kUser, true, {}};

// Bounds from the Win32 registry.
constexpr std::size_t kMaxKeyNameLength = 255;
constexpr std::size_t kMaxKeyPathLength = 32767;
constexpr std::size_t kMaxValueNameLength = 16383;

// Rights that modify a key; none of them is granted on the machine store.
constexpr std::uint32_t kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | 0x10000u /* DELETE */ |
                                       0x40000u /* WRITE_DAC */ | 0x80000u /* WRITE_OWNER */;

constexpr std::string_view kDefaultValueName = "@";
constexpr std::string_view kStringPrefix = "sz:";
constexpr std::string_view kDwordPrefix = "dword:";


bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// ---- Open keys ----------------------------------------------------------------

class KeyTable {
 public:
  // The address of the heap object is the handle. It is taken before the pointer moves into the
  // map, and it stays valid when the map rehashes because only the unique_ptr moves, not the key.
  HKEY Add(RegistryKey key) {
    auto owned = std::make_unique<RegistryKey>(std::move(key));
    HKEY handle = owned.get();
    std::lock_guard<std::mutex> guard(mutex_);
    keys_.emplace(handle, std::move(owned));
    return handle;
  }

  // Returns a copy, so the caller can go on using it after the lock is released, even if another
  // thread closes the handle meanwhile. The handle is only compared, not dereferenced, so an
  // unknown one gives nullopt.
  std::optional<RegistryKey> Find(HKEY handle) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto it = keys_.find(handle);
    if (it == keys_.end()) return std::nullopt;
    return *it->second;
  }

  bool Remove(HKEY handle) {
    std::lock_guard<std::mutex> guard(mutex_);
    return keys_.erase(handle) > 0;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<HKEY, std::unique_ptr<RegistryKey>> keys_;
};

// Built on first use, which C++ makes thread-safe, so calls made during static initialisation also
// find a constructed table.
KeyTable& Keys() {
  static KeyTable table;
  return table;
}

// What a handle stands for; the roots are told apart by address so that
// they work before static initialisation of this file has run.
std::optional<RegistryKey> Describe(HKEY key) {
  if (key == HKEY_LOCAL_MACHINE) return RegistryKey{RegistryStore::kMachine, false, {}};
  if (key == HKEY_CURRENT_USER) return RegistryKey{RegistryStore::kUser, true, {}};
  if (!key) return std::nullopt;
  return Keys().Find(key);
}

// ---- Paths and names ---------------------------------------------------------

// "A/B\\C\" and "a\b\c" name the same key; the result is "A\B\C".
std::optional<std::string> NormalizePath(std::string_view path) {
  // The limit applies to the path as passed in, separators included, and not to the result of
  // joining it to a parent.
  if (path.size() > kMaxKeyPathLength) return std::nullopt;
  std::string normal;
  std::size_t pos = 0;
  // The loop uses <= so that an empty path or a trailing separator yields one last empty
  // component, which is skipped. After the final component pos is size + 1, which ends the loop.
  while (pos <= path.size()) {
    const auto end = std::min(path.find_first_of("\\/", pos), path.size());
    const auto component = path.substr(pos, end - pos);
    pos = end + 1;
    if (component.empty()) continue;
    if (component.size() > kMaxKeyNameLength) return std::nullopt;
    if (!normal.empty()) normal += '\\';
    normal += component;
  }
  // The ini section header trims blanks, so a path must not begin or end in one.
  if (!normal.empty() && (IsBlank(normal.front()) || IsBlank(normal.back()))) return std::nullopt;
  if (!ProfileDocument::IsValidSectionName(normal)) return std::nullopt;
  return normal;
}

// Leaves out the separator when either side is empty, so a joined path never gains a leading or
// trailing '\'. KeyExists compares whole components and relies on that.
std::string JoinPath(const std::string& parent, const std::string& sub) {
  if (parent.empty()) return sub;
  if (sub.empty()) return parent;
  return parent + '\\' + sub;
}

// The ini key of a value name; the default value is "@", which is therefore
// not available as an ordinary name.
std::optional<std::string> IniName(std::string_view name) {
  // RegQueryValueEx and the other calls reach the default value through an empty name, which the
  // file stores as "@".
  if (name.empty()) return std::string(kDefaultValueName);
  if (name == kDefaultValueName || name.size() > kMaxValueNameLength) return std::nullopt;
  if (IsBlank(name.front()) || IsBlank(name.back())) return std::nullopt;
  if (!ProfileDocument::IsValidKeyName(name)) return std::nullopt;
  return std::string(name);
}

// A null name means the default value, just as an empty one does.
std::optional<std::string> IniName(const char* name) { return IniName(std::string_view(name ? name : "")); }

// ---- Stores --------------------------------------------------------------------

std::optional<std::filesystem::path> EnvFolder(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty string counts as unset, so it cannot turn the store into a relative
  // path.
  if (!value || !*value) return std::nullopt;
  return std::filesystem::path(value);
}

// The environment variable is read on each call and overrides the location of both stores, which
// then sit side by side in one folder.
std::optional<std::filesystem::path> StoreFile(RegistryStore store) {
  const bool machine = store == RegistryStore::kMachine;
  if (auto folder = EnvFolder("KYR_REGISTRY_DIR")) return *folder / (machine ? "machine.ini" : "user.ini");
  if (machine) return std::filesystem::path("/etc/kyrolith/registry.ini");
  return ConfigFolder() / "registry.ini";
}

// Where LoadProfile yields nothing the result is an empty document, so readers see a store holding
// just its root and report keys and values as not found.
ProfileDocument LoadStore(RegistryStore store) {
  const auto file = StoreFile(store);
  if (!file) return {};
  auto doc = LoadProfile(*file);
  return doc ? std::move(*doc) : ProfileDocument{};
}

// A key exists if it has its own section or if a section lies below it. With only [A\B\C] in the
// file, "a\b" exists because the character after the prefix is '\', while "A\B" is not found
// through a section "A\Bx".
bool KeyExists(const ProfileDocument& doc, std::string_view path) {
  if (path.empty()) return true;
  for (const auto& section : doc.SectionNames()) {
    if (EqualsNoCase(section, path)) return true;
    if (section.size() > path.size() && section[path.size()] == '\\' && StartsWithNoCase(section, path)) return true;
  }
  return false;
}

// Edits the user store, creating its folder first.
bool UpdateUserStore(const std::function<bool(ProfileDocument&)>& edit) {
  const auto file = StoreFile(RegistryStore::kUser);
  if (!file) return false;
  std::error_code ec;
  // The error_code overload reports filesystem errors without throwing; the outcome is decided by
  // UpdateProfile.
  std::filesystem::create_directories(file->parent_path(), ec);
  return UpdateProfile(*file, edit);
}

// ---- Values ---------------------------------------------------------------------

struct RegistryValue {
  std::uint32_t type = REG_NONE;
  std::string text;
  std::uint32_t dword = 0;
};

// Text that begins with a quote must be quoted, or DecodeValue could take its own quotes for the
// enclosing ones. A leading blank needs none, since the "sz:" prefix stands before it.
bool NeedsQuotes(std::string_view text) {
  if (text.empty()) return false;
  if (text.front() == '"' || IsBlank(text.back())) return true;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20) return true;
  }
  return false;
}

std::string EncodeString(std::string_view text) {
  std::string stored(kStringPrefix);
  // Unquoted text is stored without escapes, so C:\dir becomes sz:C:\dir. Backslashes are doubled
  // only inside quotes, and DecodeValue undoes escapes only there.
  if (!NeedsQuotes(text)) return stored += text;
  stored += '"';
  for (const char c : text) {
    switch (c) {
      case '\\': stored += "\\\\"; break;
      case '"': stored += "\\\""; break;
      case '\n': stored += "\\n"; break;
      case '\r': stored += "\\r"; break;
      case '\t': stored += "\\t"; break;
      default: stored += c;
    }
  }
  return stored += '"';
}

std::string DecodeQuoted(std::string_view inner) {
  std::string text;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (inner[i] != '\\' || i + 1 == inner.size()) {
      text += inner[i];
      continue;
    }
    const char next = inner[++i];
    switch (next) {
      case '\\': text += '\\'; break;
      case '"': text += '"'; break;
      case 'n': text += '\n'; break;
      case 'r': text += '\r'; break;
      case 't': text += '\t'; break;
      default: text += '\\'; text += next;  // not an escape: keep as written
    }
  }
  return text;
}

// Gives a fixed width of eight upper-case digits: 255 becomes "ff", then "FF", then
// "dword:0x000000FF".
std::string EncodeDword(std::uint32_t value) {
  char digits[8];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, 16);
  (void)ec;  // 8 hexadecimal digits always fit
  std::string hex(digits, end);
  for (auto& c : hex) c = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
  return std::string(kDwordPrefix) + "0x" + std::string(8 - hex.size(), '0') + hex;
}

std::optional<std::uint32_t> DecodeDword(std::string_view digits) {
  // from_chars does not accept a "0x" prefix in base 16, so it is removed first; digits without it
  // are read as well.
  if (StartsWithNoCase(digits, "0x")) digits.remove_prefix(2);
  // At most eight hexadecimal digits fit in 32 bits, so the parse below cannot overflow.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // The whole text must be consumed; "12G" stops at the G and is refused instead of being read as
  // 0x12.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<RegistryValue> DecodeValue(std::string_view stored) {
  RegistryValue value;
  if (StartsWithNoCase(stored, kStringPrefix)) {
    const auto text = stored.substr(kStringPrefix.size());
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    const bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
    value.type = REG_SZ;
    value.text = quoted ? DecodeQuoted(text.substr(1, text.size() - 2)) : std::string(text);
    return value;
  }
  if (StartsWithNoCase(stored, kDwordPrefix)) {
    const auto dword = DecodeDword(stored.substr(kDwordPrefix.size()));
    if (!dword) return std::nullopt;
    value.type = REG_DWORD;
    value.dword = *dword;
    return value;
  }
  return std::nullopt;
}

// A missing entry and one that DecodeValue cannot read both give nullopt, and RegQueryValueEx
// reports both as ERROR_FILE_NOT_FOUND.
std::optional<RegistryValue> ReadValue(const RegistryKey& key, const std::string& ini_name) {
  const auto stored = LoadStore(key.store).Value(key.path, ini_name);
  if (!stored) return std::nullopt;
  return DecodeValue(*stored);
}

// All value writes end here, so the rights are checked in this place for the conveniences too. A
// failed update is also reported as ERROR_ACCESS_DENIED.
long WriteValue(const RegistryKey& key, const std::string& ini_name, const std::string& stored) {
  if (!key.writable || key.store != RegistryStore::kUser) return ERROR_ACCESS_DENIED;
  const bool written = UpdateUserStore([&](ProfileDocument& doc) { return doc.SetValue(key.path, ini_name, stored); });
  return written ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Gives the bytes a Win32 caller expects: a DWORD in little-endian order whatever the host, so
// 0x12345678 becomes 78 56 34 12, and a string with its terminating zero, which counts towards the
// size.
std::vector<std::uint8_t> ValueBytes(const RegistryValue& value) {
  if (value.type == REG_DWORD) {
    return {static_cast<std::uint8_t>(value.dword), static_cast<std::uint8_t>(value.dword >> 8),
            static_cast<std::uint8_t>(value.dword >> 16), static_cast<std::uint8_t>(value.dword >> 24)};
  }
  std::vector<std::uint8_t> bytes(value.text.begin(), value.text.end());
  bytes.push_back(0);
  return bytes;
}

// The key below a handle, for the C++ conveniences.
std::optional<RegistryKey> KeyAt(HKEY key, std::string_view path) {
  auto parent = Describe(key);
  const auto sub = NormalizePath(path);
  if (!parent || !sub) return std::nullopt;
  // Describe returned a copy, so extending its path leaves the open key alone. The copy keeps the
  // handle's writable flag, so WriteAt fails below a handle opened without KEY_SET_VALUE.
  parent->path = JoinPath(parent->path, *sub);
  return parent;
}

std::optional<RegistryValue> ReadAt(HKEY key, std::string_view path, std::string_view name) {
  const auto target = KeyAt(key, path);
  const auto ini_name = IniName(name);
  if (!target || !ini_name) return std::nullopt;
  return ReadValue(*target, *ini_name);
}

bool WriteAt(HKEY key, std::string_view path, std::string_view name, const std::string& stored) {
  const auto target = KeyAt(key, path);
  const auto ini_name = IniName(name);
  if (!target || !ini_name) return false;
  return WriteValue(*target, *ini_name, stored) == ERROR_SUCCESS;
}

}  // namespace

extern const HKEY HKEY_LOCAL_MACHINE = &g_machine_root;
extern const HKEY HKEY_CURRENT_USER = &g_user_root;

// ---- The Win32 calls ------------------------------------------------------------

long RegOpenKeyEx(HKEY key, const char* subkey, std::uint32_t /*options*/, std::uint32_t access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  auto parent = Describe(key);
  if (!parent) return ERROR_INVALID_HANDLE;
  const auto sub = NormalizePath(subkey ? subkey : "");
  if (!sub) return ERROR_INVALID_PARAMETER;
  // Tested before the lookup, so asking for write rights on the machine store is denied whether or
  // not the key exists.
  if (parent->store == RegistryStore::kMachine && (access & kWriteRights)) return ERROR_ACCESS_DENIED;
  const std::string path = JoinPath(parent->path, *sub);
  if (!KeyExists(LoadStore(parent->store), path)) return ERROR_FILE_NOT_FOUND;
  // Only KEY_SET_VALUE makes the handle writable for values; the other rights in kWriteRights do
  // not.
  const bool writable = parent->store == RegistryStore::kUser && (access & KEY_SET_VALUE);
  *result = Keys().Add(RegistryKey{parent->store, writable, path});
  return ERROR_SUCCESS;
}

long RegCreateKeyEx(HKEY key, const char* subkey, std::uint32_t /*reserved*/, char* /*key_class*/,
                    std::uint32_t /*options*/, std::uint32_t access, const void* /*security*/, HKEY* result,
                    std::uint32_t* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  auto parent = Describe(key);
  if (!parent) return ERROR_INVALID_HANDLE;
  if (parent->store != RegistryStore::kUser) return ERROR_ACCESS_DENIED;
  const auto sub = NormalizePath(subkey ? subkey : "");
  if (!sub) return ERROR_INVALID_PARAMETER;
  const std::string path = JoinPath(parent->path, *sub);
  bool created = false;
  const bool stored = UpdateUserStore([&](ProfileDocument& doc) {
    // Checked inside the edit, so the test and the addition see the same document. The flag leaves
    // the lambda by reference and chooses the disposition below.
    created = !KeyExists(doc, path);
    return created && doc.AddSection(path);
  });
  if (!stored) return ERROR_ACCESS_DENIED;
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = Keys().Add(RegistryKey{RegistryStore::kUser, (access & KEY_SET_VALUE) != 0, path});
  return ERROR_SUCCESS;
}

long RegQueryValueEx(HKEY key, const char* name, std::uint32_t* /*reserved*/, std::uint32_t* type,
                     std::uint8_t* data, std::uint32_t* size) {
  const auto target = Describe(key);
  if (!target) return ERROR_INVALID_HANDLE;
  if (data && !size) return ERROR_INVALID_PARAMETER;
  const auto ini_name = IniName(name);
  if (!ini_name) return ERROR_FILE_NOT_FOUND;
  const auto value = ReadValue(*target, *ini_name);
  if (!value) return ERROR_FILE_NOT_FOUND;

  const auto bytes = ValueBytes(*value);
  const auto needed = static_cast<std::uint32_t>(bytes.size());  // stores are at most 16 MiB
  if (type) *type = value->type;
  if (!size) return ERROR_SUCCESS;
  // Must be computed before *size is overwritten with the needed size. For "abc" and a 3-byte
  // buffer, *size becomes 4, data stays untouched and the call returns ERROR_MORE_DATA.
  const bool fits = *size >= needed;
  *size = needed;
  // A null data pointer is a size query: the caller learns type and size, then calls again with a
  // large enough buffer.
  if (!data) return ERROR_SUCCESS;
  if (!fits) return ERROR_MORE_DATA;
  std::memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

long RegSetValueEx(HKEY key, const char* name, std::uint32_t /*reserved*/, std::uint32_t type,
                   const std::uint8_t* data, std::uint32_t size) {
  const auto target = Describe(key);
  if (!target) return ERROR_INVALID_HANDLE;
  if (!target->writable) return ERROR_ACCESS_DENIED;
  const auto ini_name = IniName(name);
  if (!ini_name) return ERROR_INVALID_PARAMETER;
  // Also protects the REG_DWORD branch, which needs size 4 and so cannot meet a null pointer.
  if (!data && size > 0) return ERROR_INVALID_PARAMETER;

  if (type == REG_SZ) {
    const char* text = reinterpret_cast<const char*>(data);
    // The text ends at the first zero byte or at size, so the data need not be terminated: the
    // five bytes "ab\0cd" store "ab". Null data with size 0 stores an empty string.
    const std::size_t length = text ? strnlen(text, size) : 0;
    return WriteValue(*target, *ini_name, EncodeString(std::string_view(text ? text : "", length)));
  }
  if (type == REG_DWORD) {
    if (size != 4) return ERROR_INVALID_PARAMETER;
    // The top byte is widened to unsigned first, because shifting an int by 24 could run into the
    // sign bit for bytes from 0x80 up.
    const std::uint32_t value = data[0] | (data[1] << 8) | (data[2] << 16) | (std::uint32_t{data[3]} << 24);
    return WriteValue(*target, *ini_name, EncodeDword(value));
  }
  return ERROR_INVALID_PARAMETER;
}

long RegDeleteValue(HKEY key, const char* name) {
  const auto target = Describe(key);
  if (!target) return ERROR_INVALID_HANDLE;
  if (!target->writable) return ERROR_ACCESS_DENIED;
  const auto ini_name = IniName(name);
  // A name that IniName refuses cannot have been stored through these calls, so it is reported as
  // missing, whereas RegSetValueEx calls it an invalid parameter.
  if (!ini_name) return ERROR_FILE_NOT_FOUND;
  const auto file = StoreFile(RegistryStore::kUser);
  if (!file) return ERROR_FILE_NOT_FOUND;
  bool found = false;
  const bool stored = UpdateProfile(*file, [&](ProfileDocument& doc) {
    found = doc.EraseKey(target->path, *ini_name);
    return found;
  });
  if (!stored) return ERROR_ACCESS_DENIED;
  return found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

long RegCloseKey(HKEY key) {
  // The roots are not in the table, so closing one changes nothing and it remains usable. A null
  // or already removed handle fails below.
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  return Keys().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// ---- Conveniences -----------------------------------------------------------------

std::optional<std::string> ReadRegistryString(HKEY key, std::string_view path, std::string_view name) {
  auto value = ReadAt(key, path, name);
  // There is no conversion between types: a DWORD read as a string looks the same as a missing
  // value.
  if (!value || value->type != REG_SZ) return std::nullopt;
  return std::move(value->text);
}

std::optional<std::uint32_t> ReadRegistryDword(HKEY key, std::string_view path, std::string_view name) {
  const auto value = ReadAt(key, path, name);
  if (!value || value->type != REG_DWORD) return std::nullopt;
  return value->dword;
}

bool WriteRegistryString(HKEY key, std::string_view path, std::string_view name, std::string_view value) {
  // RegSetValueEx would cut the text at a zero byte; here the whole write is refused, so nothing
  // is shortened unnoticed.
  if (value.find('\0') != value.npos) return false;
  return WriteAt(key, path, name, EncodeString(value));
}

bool WriteRegistryDword(HKEY key, std::string_view path, std::string_view name, std::uint32_t value) {
  return WriteAt(key, path, name, EncodeDword(value));
}

}  // namespace platform
