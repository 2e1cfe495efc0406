#include "synth/params/NumberText.h"

#include <cstdlib>
#include <limits>
#include <string>

namespace Q27Q0 {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

bool ReadInteger(const char*& p, int32_t& value) {
  if (p == nullptr) return false;
  const char* s = p;
  while (IsSpace(*s)) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  int base = 10;
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && DigitValue(s[2]) < 16) {
    base = 16;
    s += 2;
  } else if (s[0] == '0') {
    base = 8;
  }
  if (DigitValue(*s) >= base) return false;
  int64_t magnitude = 0;
  for (; DigitValue(*s) < base; ++s) {
    magnitude = magnitude * base + DigitValue(*s);
    if (magnitude > int64_t{1} << 32) magnitude = int64_t{1} << 32;  // saturate; clamped below
  }
  int64_t v = negative ? -magnitude : magnitude;
  if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) v = std::numeric_limits<int32_t>::min();
  value = static_cast<int32_t>(v);
  p = s;
  return true;
}

int32_t IntegerOrZero(const char* text) {
  int32_t v = 0;
  return ReadInteger(text, v) ? v : 0;
}

bool ReadReal(const char*& p, double& value, bool skipSpace, bool allowSign) {
  if (p == nullptr) return false;
  const char* s = p;
  if (skipSpace)
    while (IsSpace(*s)) ++s;
  const char* start = s;
  if (allowSign && (*s == '+' || *s == '-')) ++s;
  const char* digits = s;
  while (IsDigit(*s)) ++s;
  bool any = s != digits;
  if (*s == '.') {
    ++s;
    const char* frac = s;
    while (IsDigit(*s)) ++s;
    any = any || s != frac;
  }
  if (!any) return false;
  if (*s == 'e' || *s == 'E') {
    const char* e = s + 1;
    if (*e == '+' || *e == '-') ++e;
    if (IsDigit(*e)) {
      while (IsDigit(*e)) ++e;
      s = e;
    }
  }
  const std::string number(start, s);
  value = strtod_l(number.c_str(), nullptr, CLocale());
  p = s;
  return true;
}

CNumericLocaleScope::CNumericLocaleScope() : saved_(uselocale(CLocale())) {}

CNumericLocaleScope::~CNumericLocaleScope() { uselocale(saved_); }

}  // namespace Q27Q0
