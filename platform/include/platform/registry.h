#pragma once
// The registry stand-in: the few registry calls of the suite, in the Win32
// shape, kept in two ini files.
//
// Stores (resolved again on every call, so the environment may change):
//   HKEY_LOCAL_MACHINE  $KYR_REGISTRY_DIR/machine.ini, else /etc/kyrolith/registry.ini
//                       (read only through this API)
//   HKEY_CURRENT_USER   $KYR_REGISTRY_DIR/user.ini, else
//                       $XDG_CONFIG_HOME/kyrolith/registry.ini ($HOME/.config when
//                       XDG_CONFIG_HOME is unset); its folder is created on write.
//
// Format: one section per key, the key path written with backslashes, and one
// line per value; the default (unnamed) value is written as "@":
//
//   [SOFTWARE\VESTRAMO\Kyrolith\CurrentVersion]
//   @=sz:default value
//   DataPath=sz:/srv/kyrolith/data
//   Port=dword:0x0000002A
//
// REG_SZ text follows "sz:" as is. Text with a line break or a control
// character, with trailing blanks, or beginning with '"' is written in double
// quotes with the escapes \\ \" \n \r \t. REG_DWORD is "dword:" and up to 8
// hexadecimal digits ("0x" optional on reading). Values of other forms read as
// missing. Key paths and value names compare without regard to ASCII case; in
// a path "/" is a separator too, and doubled, leading or trailing separators
// are ignored. A key exists when its section, or a section below it, exists.
// A corrupt or oversized store reads as empty and is never overwritten.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Win32 result codes.
inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_ACCESS_DENIED = 5;
inline constexpr long ERROR_INVALID_HANDLE = 6;
inline constexpr long ERROR_INVALID_PARAMETER = 87;
inline constexpr long ERROR_MORE_DATA = 234;

// Value types.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_DWORD = 4;

// Access rights; any right that modifies makes a key writable.
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr std::uint32_t KEY_NOTIFY = 0x0010;
inline constexpr std::uint32_t KEY_CREATE_LINK = 0x0020;
inline constexpr std::uint32_t KEY_WOW64_64KEY = 0x0100;
inline constexpr std::uint32_t KEY_WOW64_32KEY = 0x0200;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

// RegCreateKeyEx options and dispositions.
inline constexpr std::uint32_t REG_OPTION_NON_VOLATILE = 0;
inline constexpr std::uint32_t REG_CREATED_NEW_KEY = 1;
inline constexpr std::uint32_t REG_OPENED_EXISTING_KEY = 2;

// An open key. Handles other than the two roots come from RegOpenKeyEx or
// RegCreateKeyEx and are released with RegCloseKey.
struct RegistryKey;
using HKEY = RegistryKey*;
extern const HKEY HKEY_LOCAL_MACHINE;
extern const HKEY HKEY_CURRENT_USER;

// Opens subkey below key (null or "" opens key itself). Missing keys give
// ERROR_FILE_NOT_FOUND; write access to HKEY_LOCAL_MACHINE ERROR_ACCESS_DENIED.
// options is reserved (0); the WOW64 view bits are accepted and ignored.
long RegOpenKeyEx(HKEY key, const char* subkey, std::uint32_t options, std::uint32_t access, HKEY* result);

// Opens subkey, creating it when missing (HKEY_CURRENT_USER only). The class
// and security arguments are accepted for the Win32 shape and ignored.
long RegCreateKeyEx(HKEY key, const char* subkey, std::uint32_t reserved, char* key_class, std::uint32_t options,
                    std::uint32_t access, const void* security, HKEY* result, std::uint32_t* disposition);

// Reads a value (null or "" is the default value). REG_SZ gives the UTF-8
// bytes with a terminator, REG_DWORD 4 little-endian bytes. *size is the
// buffer size in and the value size out; with a null data it only reports the
// size; a buffer too small gives ERROR_MORE_DATA, the needed size, and leaves
// the buffer untouched.
long RegQueryValueEx(HKEY key, const char* name, std::uint32_t* reserved, std::uint32_t* type,
                     std::uint8_t* data, std::uint32_t* size);

// Writes a REG_SZ (text up to the first terminator within size) or a REG_DWORD
// (size must be 4) value; needs a key opened with KEY_SET_VALUE.
long RegSetValueEx(HKEY key, const char* name, std::uint32_t reserved, std::uint32_t type,
                   const std::uint8_t* data, std::uint32_t size);

long RegDeleteValue(HKEY key, const char* name);

long RegCloseKey(HKEY key);

// Conveniences for our own callers; key is a root or an open key, path a key
// path below it.
std::optional<std::string> ReadRegistryString(HKEY key, std::string_view path, std::string_view name);
std::optional<std::uint32_t> ReadRegistryDword(HKEY key, std::string_view path, std::string_view name);
bool WriteRegistryString(HKEY key, std::string_view path, std::string_view name, std::string_view value);
bool WriteRegistryDword(HKEY key, std::string_view path, std::string_view name, std::uint32_t value);

}  // namespace platform
