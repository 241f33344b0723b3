#pragma once
// NC and PC files of the file API: NC programs and files through the engine
// NC interface, one program for all part systems ("NCPRG/O100/ALL") on an NC
// that supports them, and PC files as binary streams.

#include <cstdint>
#include <string_view>

#include "atsCommon/ats_types.h"

namespace tunectl {

// A name whose text after its last "/" is exactly "ALL", that "/" not being
// the first character.
bool IsMultiSystemName(std::string_view name);

// The part system a name gives after "/S" (1..8), 1 when it gives none; 0
// when the number is missing or out of range.
std::int32_t PartSystemOf(std::string_view name);

// True when the NC supports one program for all part systems and part
// system s takes no program of its own (handle: any handle of the device).
bool IsExcludedSystem(ATS_HANDLE handle, std::int32_t system);

// 0 when the NC lets programs be written and deleted; the converted code of
// a failed query, or 83 when it protects them.
std::int32_t CheckProgramProtection(ATS_HANDLE handle);

// Opens the stream of a PC file record (kind 11): "w" replaces the file,
// any other mode reads it; a symbolic link is never followed. 0, or 5.
std::int32_t OpenPcFile(ATS_HANDLE file, const char* name, const char* mode);

// Opens the NC file of a file record of an NC kind ("w" creates it afresh),
// keeping its NC handle in the record. 0, or the code of the refusal.
std::int32_t OpenNcFile(ATS_HANDLE device, ATS_HANDLE file, std::int16_t kind, const char* name,
                        const char* mode);

// Closes the NC file of a record; a program written for all part systems is
// then copied to the others. 0, or the converted code.
std::int32_t CloseNcFile(ATS_HANDLE file);

// Deletes an NC file (1) or a PC file (2) by atscChkPathType's kind; the
// result of atpnDeleteFile with the code into *code.
std::int32_t DeleteNcOrPcFile(ATS_HANDLE device, const char* name, std::int32_t path_kind, std::int32_t* code);

}  // namespace tunectl
