#pragma once
// The tables that tie the frame's measurement and adjustment commands to
// node types, engine function files and the adjustment wizard's first
// steps, and the resampling's way back from a node type to its command.

#include <array>
#include <string_view>

namespace mainframe {

struct MeasureCommandRow {
  int command;
  int nodeType;              // -1: no measurement node
  std::string_view functionFile;
  int adjustStep;            // -1: not an adjustment
};

inline constexpr std::array<MeasureCommandRow, 17> kMeasureCommandRows{{
    {14033, -1, "NCDataSampling", 410},
    {14034, -1, "NCDataSampling", 610},
    {14035, -1, "NCDataSampling", 310},
    {14036, -1, "NCDataSampling", 510},
    {14037, -1, "Lostmotion3Adjust", 210},
    {14038, -1, "NCDataSampling", 710},
    {14039, -1, "VelocityLoopAdjust", 10},
    {14041, 101, "NCDataSampling", -1},
    {14042, -1, "FreqRsps", -1},
    {14048, 106, "NCDataSampling", -1},
    {14049, 108, "NCDataSampling", -1},
    {14050, 112, "NCDataSampling", -1},
    {14065, 110, "NCDataSampling", -1},
    {14066, 109, "NCDataSampling", -1},
    {14067, 111, "NCDataSampling", -1},
    {14068, 117, "NCDataSampling", -1},
    {14073, 118, "NCDataSampling", -1},
}};

struct NodeTypeCommand {
  int nodeType;
  int command;
};

inline constexpr std::array<NodeTypeCommand, 17> kNodeTypeCommands{{
    {101, 14041}, {102, 14037}, {103, 14042}, {104, 14039}, {106, 14048}, {107, 14033},
    {108, 14049}, {109, 14066}, {110, 14065}, {111, 14067}, {112, 14050}, {113, 14035},
    {114, 14036}, {115, 14034}, {116, 14038}, {117, 14068}, {118, 14073},
}};

inline constexpr const MeasureCommandRow* MeasureRowOf(int command) {
  for (const MeasureCommandRow& row : kMeasureCommandRows) {
    if (row.command == command) return &row;
  }
  return nullptr;
}

// The measurement node type of a command; -1 for every other command.
inline constexpr int CommandToNodeType(int command) {
  const MeasureCommandRow* row = MeasureRowOf(command);
  return row ? row->nodeType : -1;
}

// The engine function file the preparation opens; empty: none.
inline constexpr std::string_view FunctionFileOf(int command) {
  const MeasureCommandRow* row = MeasureRowOf(command);
  return row ? row->functionFile : std::string_view();
}

// The adjustment wizard's first step; -1 for a command that is no adjustment.
inline constexpr int AdjustWizardStep(int command) {
  const MeasureCommandRow* row = MeasureRowOf(command);
  return row ? row->adjustStep : -1;
}

// The command of a node type, 0 for any other type.
inline constexpr int NodeTypeToCommand(int nodeType) {
  for (const NodeTypeCommand& row : kNodeTypeCommands) {
    if (row.nodeType == nodeType) return row.command;
  }
  return 0;
}

inline constexpr int kCmdResampleSettings = 14063;  // resampling mode 2
inline constexpr int kCmdResampleNew = 14064;       // resampling mode 3
inline constexpr int kCmdReadAllParams = 14147;
inline constexpr int kCmdNcSampling = 33007;
inline constexpr int kCmdLogOutput = 33010;

}  // namespace mainframe
