#pragma once
// effVendorSpecific queries of the test plug-in (the index argument). Text answers go
// into a buffer of kQueryTextSize bytes behind the pointer argument.
#include <cstddef>

enum TestPluginQuery {
  kQueryOpcodeLog = 1000,  // the dispatcher opcodes received, "10,11,0,..."
  kQueryMidiLog,           // "<delta>:<3 bytes hex>" or "<delta>:sysex<n>" per event
  kQueryEditorIdles,       // the answer: editor idle calls
  kQuerySampleRate,        // the answer: sample rate, whole hertz
  kQueryBlockSize,         // the answer
  kQueryModulePath,        // the library's path, from its recorded module handle
  kAskAutomate,            // setParameterAutomated (value = index, opt = new value)
  kAskUpdateDisplay,       // updateDisplay; the answer is its result
  kAskEditGesture,         // beginEdit + endEdit of parameter value
  kAskHostProduct,         // the host's product string into the buffer
  kAskHostCanDo,           // canHostDo of the text in the buffer
  kAskTimeInfo,            // getTimeInfo (value = wanted flags); the answer is the pointer
};

constexpr size_t kQueryTextSize = 512;
