#pragma once
// The curve type dialog's table: its radio buttons and the curve type each
// selects (0 time, 5 torque, 6), ended by {-1, -1}.

struct CurveTypeRadio {
  int nControl;
  int nCurveType;
};

inline constexpr CurveTypeRadio kCurveTypeRadios[] = {{1162, 0}, {1164, 5}, {1163, 6}, {-1, -1}};

// The type a preset selects: 0, 5 and 6 stand, any other is 0.
inline int ValidCurveType(int type) { return type == 0 || type == 5 || type == 6 ? type : 0; }
