#pragma once
// The eleven servo parameters a velocity loop adjustment may change: its
// own seven and the four the excitation lowers.

namespace plugintest {

inline const char* const kElevenParameters[] = {"VGN1", "SSF2", "SSF6", "FHz1", "FHz2", "FHz4",
                                                "FHz5", "FFC",  "PGN1", "PGN2", "SHGC"};

}  // namespace plugintest
