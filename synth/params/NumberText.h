#pragma once
// Numbers read from and written into texts the same way whatever locale the host
// process runs in: a point is always the decimal separator.
#include <clocale>
#include <cstdint>

#include <locale.h>

namespace Q27Q0 {

// Reads an integer as strtol does with base 0: leading white space, an optional sign,
// then hexadecimal after "0x", octal after a leading 0, else decimal. Values beyond
// 32 bits are clamped. p moves past what was read; false (p unchanged) when no digit reads.
bool ReadInteger(const char*& p, int32_t& value);

// The text read as an integer with base prefix; 0 when nothing reads (null is empty).
int32_t IntegerOrZero(const char* text);

// Reads a decimal real number: optional leading white space and sign (when allowed),
// digits with an optional point and exponent. No "inf", "nan" or hexadecimal forms.
// p moves past what was read; false (p unchanged) when nothing reads.
bool ReadReal(const char*& p, double& value, bool skipSpace = true, bool allowSign = true);

// Sets the C locale on the calling thread while it lives, so that printf-style
// formatting writes a decimal point.
class CNumericLocaleScope {
 public:
  CNumericLocaleScope();
  ~CNumericLocaleScope();
  CNumericLocaleScope(const CNumericLocaleScope&) = delete;
  CNumericLocaleScope& operator=(const CNumericLocaleScope&) = delete;

 private:
  locale_t saved_;
};

}  // namespace Q27Q0
