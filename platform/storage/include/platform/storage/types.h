#pragma once
// Result codes, mode and commit flags and the element record of the
// structured-storage API, with the values the storage system defines.

#include <array>
#include <cstdint>
#include <string>

namespace platform::storage {

using HRESULT = std::int32_t;

constexpr HRESULT MakeCode(std::uint32_t value) { return static_cast<HRESULT>(value); }
constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT STG_E_INVALIDFUNCTION = MakeCode(0x80030001u);
inline constexpr HRESULT STG_E_FILENOTFOUND = MakeCode(0x80030002u);
inline constexpr HRESULT STG_E_PATHNOTFOUND = MakeCode(0x80030003u);
inline constexpr HRESULT STG_E_ACCESSDENIED = MakeCode(0x80030005u);
inline constexpr HRESULT STG_E_INVALIDHANDLE = MakeCode(0x80030006u);
inline constexpr HRESULT STG_E_INSUFFICIENTMEMORY = MakeCode(0x80030008u);
inline constexpr HRESULT STG_E_INVALIDPOINTER = MakeCode(0x80030009u);
inline constexpr HRESULT STG_E_WRITEFAULT = MakeCode(0x8003001Du);
inline constexpr HRESULT STG_E_READFAULT = MakeCode(0x8003001Eu);
inline constexpr HRESULT STG_E_SHAREVIOLATION = MakeCode(0x80030020u);
inline constexpr HRESULT STG_E_LOCKVIOLATION = MakeCode(0x80030021u);
inline constexpr HRESULT STG_E_FILEALREADYEXISTS = MakeCode(0x80030050u);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = MakeCode(0x80030057u);
inline constexpr HRESULT STG_E_MEDIUMFULL = MakeCode(0x80030070u);
inline constexpr HRESULT STG_E_INVALIDHEADER = MakeCode(0x800300FBu);
inline constexpr HRESULT STG_E_INVALIDNAME = MakeCode(0x800300FCu);
inline constexpr HRESULT STG_E_INVALIDFLAG = MakeCode(0x800300FFu);
inline constexpr HRESULT STG_E_REVERTED = MakeCode(0x80030102u);
inline constexpr HRESULT STG_E_DOCFILECORRUPT = MakeCode(0x80030109u);
inline constexpr HRESULT E_OUTOFMEMORY = MakeCode(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeCode(0x80070057u);

// Open and create modes.
inline constexpr std::uint32_t STGM_READ = 0x00000000;
inline constexpr std::uint32_t STGM_WRITE = 0x00000001;
inline constexpr std::uint32_t STGM_READWRITE = 0x00000002;
inline constexpr std::uint32_t STGM_SHARE_DENY_NONE = 0x00000040;
inline constexpr std::uint32_t STGM_SHARE_DENY_READ = 0x00000030;
inline constexpr std::uint32_t STGM_SHARE_DENY_WRITE = 0x00000020;
inline constexpr std::uint32_t STGM_SHARE_EXCLUSIVE = 0x00000010;
inline constexpr std::uint32_t STGM_PRIORITY = 0x00040000;
inline constexpr std::uint32_t STGM_FAILIFTHERE = 0x00000000;
inline constexpr std::uint32_t STGM_CREATE = 0x00001000;
inline constexpr std::uint32_t STGM_CONVERT = 0x00020000;
inline constexpr std::uint32_t STGM_DIRECT = 0x00000000;
inline constexpr std::uint32_t STGM_TRANSACTED = 0x00010000;
inline constexpr std::uint32_t STGM_NOSCRATCH = 0x00100000;
inline constexpr std::uint32_t STGM_NOSNAPSHOT = 0x00200000;
inline constexpr std::uint32_t STGM_SIMPLE = 0x08000000;
inline constexpr std::uint32_t STGM_DIRECT_SWMR = 0x00400000;
inline constexpr std::uint32_t STGM_DELETEONRELEASE = 0x04000000;

// Commit flags; this engine treats them as hints (every commit is durable).
inline constexpr std::uint32_t STGC_DEFAULT = 0;
inline constexpr std::uint32_t STGC_OVERWRITE = 1;
inline constexpr std::uint32_t STGC_ONLYIFCURRENT = 2;
inline constexpr std::uint32_t STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE = 4;
inline constexpr std::uint32_t STGC_CONSOLIDATE = 8;

// Element kinds of StatStg::type.
inline constexpr std::uint32_t STGTY_STORAGE = 1;
inline constexpr std::uint32_t STGTY_STREAM = 2;

// Stat flags.
inline constexpr std::uint32_t STATFLAG_DEFAULT = 0;
inline constexpr std::uint32_t STATFLAG_NONAME = 1;

// Seek origins.
inline constexpr std::uint32_t STREAM_SEEK_SET = 0;
inline constexpr std::uint32_t STREAM_SEEK_CUR = 1;
inline constexpr std::uint32_t STREAM_SEEK_END = 2;

using Clsid = std::array<std::uint8_t, 16>;

// One element as Stat and the enumerator report it.
struct StatStg {
  std::u16string name;         // empty with STATFLAG_NONAME
  std::uint32_t type = 0;      // STGTY_STORAGE or STGTY_STREAM
  std::uint64_t size = 0;      // stream size in bytes, 0 for storages
  std::uint64_t ctime = 0;     // FILETIME values as stored
  std::uint64_t mtime = 0;
  std::uint32_t mode = 0;      // mode of the handle (Stat of an open element)
  Clsid clsid{};
  std::uint32_t stateBits = 0;
};

}  // namespace platform::storage
