#pragma once
// Block 4, the resolution of handle tokens to its records, and the
// connection generation.

#include "DevMgr/devhub_rules.h"

namespace devhub {

// Block 4, attached or created; null when the memory manager refuses it.
_stDvTable* Table();
// Block 4 when it exists, without creating it.
_stDvTable* ExistingTable();

// The record a token names, when the token is the one the record was opened
// under; null for every other token (wrong kind, closed or reused slot).
_stDvDevice* DeviceOf(ATS_HANDLE token);
_stDvFile* FileOf(ATS_HANDLE token);
_stDvMirror* MirrorOf(ATS_HANDLE token);
// Any handle to its device record: a device itself, a file's device, a
// mirror's file's device.
_stDvDevice* ResolveDevice(ATS_HANDLE token);

// Advances the connection generation: a record was opened or closed, so a
// handle may no longer name what it named before.
void AdvanceGeneration();

}  // namespace devhub
