#pragma once
// NCLINK32's modal data cache (internal): per machine index a row of this
// process that points at the shared cache table in use (the machine's own
// for a local machine, the device's for a machine reached by IP), the
// cached read behind kvoGetData, the purge after kvoSetData, the cache query
// and switch of the background library's callback table, building at first
// use and teardown at unload.

#include <cstdint>

namespace nclink {

// The plain read and write of one data request (data_requests.cpp).
std::int32_t PlainRead(std::uint32_t context, std::uint32_t address, std::int32_t section, std::int32_t subsection,
                       std::uint32_t mask, void* data, std::int32_t type);
std::int32_t PlainWrite(std::uint32_t context, std::uint32_t address, std::int32_t section, std::int32_t subsection,
                        std::uint32_t mask, void* data, std::int32_t type);

bool CacheOn(std::int32_t index);
std::int32_t CachedRead(std::uint32_t context, std::int32_t index, std::uint32_t address, std::int32_t section,
                        std::int32_t subsection, std::uint32_t mask, void* data, std::int32_t type);
void PurgeCache(std::int32_t index, std::int32_t section, std::int32_t subsection);

std::int32_t CacheQuery(std::uint32_t ignored, std::uint32_t address);
std::int32_t CacheSwitch(std::uint32_t ignored, std::uint32_t address, std::uint32_t on);

// First use: the remote sizes and every configured machine's row.
void BuildCaches();
// After a device registration (the device-use mutex released): the row of
// the address's machine takes device entry `entry` (-1: no table).
void BindRow(std::uint32_t address, int entry, bool first_user);
void TearDownCaches();

}  // namespace nclink
