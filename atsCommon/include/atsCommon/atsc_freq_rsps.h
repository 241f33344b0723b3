#pragma once
// The velocity loop's frequency-response measurement: the excitation gain
// search, the two excitation phases with the servo parameters saved,
// lowered and restored around them, the responses computed from the sampled
// data, and the result text streamed to the plug-in. Every call takes the
// file handle of the open plug-in file whose plug-in data block holds the
// state (the plug-in's first 1,136 bytes, then this measurement's 1,936).
// Result codes are engine codes; the functions that answer a success flag
// say so.

#include <cstdint>

#include "atsCommon/ats_types.h"

class CMatrix;

// Kinds of atscGetMatrixData.
inline constexpr int kAtscMatrixOpenLoop = 0;
inline constexpr int kAtscMatrixClosedLoop = 1;
inline constexpr int kAtscMatrixVibPeaks = 2;
inline constexpr int kAtscMatrixAntiVibPeaks = 3;
inline constexpr int kAtscMatrixGainMargin = 4;
inline constexpr int kAtscMatrixPhaseMargin = 5;
inline constexpr int kAtscMatrixCrossOver = 6;

extern "C" {

// The size of the measurement's state in the plug-in data block: 1936.
int atscGetPluginDataSize();
// Resets the state and the plug-in fields it shares (tandem partner -1,
// level 1) and makes its matrices anew. 1, or 0 without a block.
int atscInitializeVariable(ATS_HANDLE file);
void atscDeleteFreqRspsMatrixData(ATS_HANDLE file);
// The NC's checks before an excitation; 0 when it may start.
int atscPreCheckMeasureStart(ATS_HANDLE file);
// The timing values of both phases from the drive's base timing value. 1/0.
int atscSetFreqParams(ATS_HANDLE file);
// The excitation gains of both phases in NC units. 1/0.
int atscSyncSetFreqRspsMeasureInfo(ATS_HANDLE file);
// Margins, cross-over and vibration peaks of the measured responses.
int atscSyncGetFreqRspsMeasureInfo(ATS_HANDLE file);
// A result matrix of the measured axis (kinds above), owned by the state;
// null for another kind or without a block.
CMatrix* atscGetMatrixData(ATS_HANDLE file, int kind);
// The result stream: its size after an ended measurement (1/0), then its
// next bytes (1/0; *read 0 once everything was handed out).
int atscSyncCalcOutDataSize(ATS_HANDLE file);
int atscSyncReadOutData(ATS_HANDLE file, char* buffer, std::int32_t size, std::int32_t* read);

// The excitation gain search; its records are kept per serial axis 1-32
// for the process.
int atscGainTuningMain(ATS_HANDLE file);
int atscGainTuningGetSampledData(ATS_HANDLE file);
int atscGetGainTuningData(ATS_HANDLE file);
int atscGetGainTuningConfigure(std::int32_t serialAxis, char* flag);
int atscGetLastMsigGain(std::int32_t serialAxis, std::int32_t* gain);
int atscGetLastMsigGainLevel(std::int32_t serialAxis, std::int16_t* level);
int atscIsSameLevel(ATS_HANDLE file, std::int32_t system, std::int32_t axis, std::int16_t level);
void atscInitGainTuningAxisData(std::int32_t serialAxis);
void atscInitGainTuningData();
int atscInitPluginData();

// The excitation phases (1, 2) and the servo parameters around them.
int atscSyncStartMeasurement(ATS_HANDLE file, std::int32_t phase);
int atscExecMeasurement(ATS_HANDLE file);
int atscEndMeasurement(ATS_HANDLE file);
int atscSyncSaveServoParams(ATS_HANDLE file);
int atscSyncRestoreServoParams(ATS_HANDLE file);

}  // extern "C"
