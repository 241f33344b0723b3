#pragma once
// The header of one NC sampling file as the NC sampling import reads it;
// texts empty and numbers -1 until read.

#include <QString>

struct _stOffLineNCSAMPInfo {
  QString NCType;     // NC_TYPE
  QString NCVersion;  // NC_VERSION
  QString NCSerial;   // NC_SERIAL
  int StartCond = -1;  // START_COND
  int EndCond = -1;    // END_COND
  QString StartValue;     // START_VALUE_
  QString StartAddress;   // START_ADDRESS
  QString StartData;      // START_DATA
  QString StartDataMask;  // START_DATA_MASK
  QString EndValue;       // END_VALUE_
  QString EndAddress;     // END_ADDRESS
  QString EndData;        // END_DATA
  QString EndDataMask;    // END_DATA_MASK
  int Cycle = -1;         // CYCLE
  int HighFreq = -1;      // HIGH_FREQ
  int ChannelCount = -1;  // CHANNEL
  QString Kinds;          // KIND
  QString DataCodes;      // DATACODE
  QString Axes;           // AXIS
  int FirstDataLine = -1; // the line after SAMPDATA, 1-based
};
