#pragma once
// One control per automatable plug-in parameter. Its texts come from the plug-in's own
// conversions, asked through effVendorSpecific.
#include <string>

#include "rtas/kit/PlugInKit.h"

class CVstPlugInModule;

class CPluginControl_QEditor : public rtk::CPluginControl_Linear {
 public:
  static constexpr double kStep = 1.0 / 128.0;

  CPluginControl_QEditor(CVstPlugInModule& module, int parameter, uint32_t id, std::string names, double defaultValue);

  int Parameter() const { return parameter_; }

  void GetValueText(char* buffer, int32_t length, int32_t value) override;
  int32_t ConvertTextToValue(const char* text) override;

  // The plug-in's text of x in a buffer of length bytes.
  void VstValueToText(double x, char* buffer, int32_t length);
  // The value the plug-in reads from text; a decimal number when it reads none.
  double VstTextToValue(const char* text);

 private:
  CVstPlugInModule& module_;
  int parameter_;
};
