#pragma once
// The torque check's two pages only present fixed values: what
// SetDefaultValues writes into their edits every time the wizard shows
// them (nothing reads the controls back).

#include <array>

namespace adjustmng {

struct TorqueDefaultText {
  int control;
  const char* text;
};

// The program page (template 16480).
inline constexpr std::array<TorqueDefaultText, 4> kTorqueProgramDefaults = {{
    {13444, "1000"},
    {13446, "100"},
    {13447, "KYROLITH TEST PROGRAM"},
    {13450, ""},
}};
// Its direction combo and the button that does nothing.
inline constexpr int kTorqueDirectionCombo = 13449;
inline constexpr int kTorqueInertButton = 13451;

// The confirmation page (template 16479).
inline constexpr std::array<TorqueDefaultText, 4> kTorqueConfirmDefaults = {{
    {13438, "10"},
    {13440, "-30"},
    {13441, "-10"},
    {13442, "0"},
}};

}  // namespace adjustmng
