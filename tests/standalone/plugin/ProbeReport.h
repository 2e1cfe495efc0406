#pragma once
// What the probe plug-in tells the standalone tests: a file of "key=value" lines at the
// path in the environment variable below, rewritten whole (through a rename) as the
// plug-in runs and once more when it is closed.
#include <cstdint>

constexpr const char* kProbeReportEnvironment = "Q27_PROBE_REPORT";

// The editor's size and what it shows: a blue panel with an orange mark.
constexpr int kProbeEditorWidth = 520;
constexpr int kProbeEditorHeight = 360;
constexpr uint32_t kProbePanelRgb = 0x2060C0;
constexpr uint32_t kProbeMarkRgb = 0xF09020;
constexpr int kProbeMarkX = 40;
constexpr int kProbeMarkY = 30;
constexpr int kProbeMarkSize = 60;
