#pragma once
// The small expression language of the display formats ("v", "v*2", "100-v", ...):
// numbers, the variable v, parentheses and the operators <= < >= > = != ! & | + - * /,
// evaluated strictly from left to right with no precedence, in 32-bit reals.
namespace Q27Q0 {

// False on a null or empty text (silently) and on a malformed one (with a trace line);
// result is written only on success.
bool mathexp(const char* text, float v, float* result);

}  // namespace Q27Q0
