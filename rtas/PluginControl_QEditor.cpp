#include "rtas/PluginControl_QEditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "vst/Q27VstRecords.h"
#include "vsthost/VstPlugInModule.h"

CPluginControl_QEditor::CPluginControl_QEditor(CVstPlugInModule& module, int parameter, uint32_t id,
                                               std::string names, double defaultValue)
    : CPluginControl_Linear(id, std::move(names), 0.0, 1.0, kStep, defaultValue),
      module_(module),
      parameter_(parameter) {}

void CPluginControl_QEditor::GetValueText(char* buffer, int32_t length, int32_t value) {
  VstValueToText(ControlValueToFloat(value), buffer, length);
}

int32_t CPluginControl_QEditor::ConvertTextToValue(const char* text) {
  return FloatToControlValue(VstTextToValue(text));
}

void CPluginControl_QEditor::VstValueToText(double x, char* buffer, int32_t length) {
  // length is the buffer's size: the text gets at most length - 1 characters and its
  // terminator.
  if (!buffer || length <= 0) return;
  VendorParamText record{};
  record.value = static_cast<float>(x);
  record.maxLength = std::min<int32_t>(length, static_cast<int32_t>(sizeof record.text) - 1);
  if (module_.Dispatch(effVendorSpecific, kVendorValueToText, parameter_, &record) != 0) {
    const size_t n = std::min(strnlen(record.text, sizeof record.text), static_cast<size_t>(length - 1));
    std::memcpy(buffer, record.text, n);
    buffer[n] = '\0';
  } else {
    rtk::WriteDecimal(x, buffer, length);
  }
}

double CPluginControl_QEditor::VstTextToValue(const char* text) {
  if (!text || !*text) return 0.0;
  VendorParamText record{};
  std::snprintf(record.text, sizeof record.text, "%s", text);
  if (module_.Dispatch(effVendorSpecific, kVendorTextToValue, parameter_, &record) != 0) return record.value;
  return rtk::ReadDecimal(text);
}
