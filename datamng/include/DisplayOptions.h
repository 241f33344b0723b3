#pragma once
// The display switches that the data manager keeps in its configuration
// file. The data manager's members of the same names forward here with its
// configuration object; without one (null) the readers give 0 and the
// writers do nothing.

#include <QString>

class CKYR2IniDataFile;

// [COMMON] STARTWIZARD: 0 when the trimmed value is "0", else 1; missing: "1" is written.
int IsDispStartWizard(CKYR2IniDataFile* ini);
void SetDispStartWizard(CKYR2IniDataFile* ini, int show);
// [COMMON] CURVEDETAILINFO, trimmed, into text: 1; missing: "3" is written.
int GetCurveDetailInfo(CKYR2IniDataFile* ini, QString& text);
// Kind 0 tests bit 0, kind 1 bit 1 of the curve-detail value; other kinds give 0.
int IsDispCurveDetailInfo(CKYR2IniDataFile* ini, int kind);
void SetDispCurveDetailInfo(CKYR2IniDataFile* ini, int kind, int on);
// [SETMACHINERATEMENU] MACHINERATEMENUFLAG present and, trimmed, not "0".
int IsDispFrequenceMenuItem(CKYR2IniDataFile* ini);
void AllowDispFrequenceMenuItem(CKYR2IniDataFile* ini, int allow);
