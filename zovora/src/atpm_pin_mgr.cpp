// The plug-in manager and the file API (atpn*).

#include "atpm_pin_mgr.h"

#include "zovora/atcm.h"

namespace tunectl {

const PluginRow kPluginTable[kPluginRowCount] = {
    {"VelocityLoopAdjust", "VLAOPT32", "vla"}, {"InitialFilterSetting", "", ""},
    {"Lostmotion3Adjust", "LM3OPT32", "lm3"},  {"FreqRsps", "FRSOPT32", "frs"},
    {"NCDataSampling", "NCSMPX32", "ncs"},     {"DeviceTest", "DVTOPT32", "dvt"},
    {"CopyDeviceData", "", ""},                {"CopyNCParameter", "", ""},
};

}  // namespace tunectl
