#pragma once
// Marks a plug-in entry point as exported; everything else of a plug-in
// library is hidden (and its version script keeps only the entry points).
#define KYR_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
