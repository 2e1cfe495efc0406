#include "synth/params/MathExp.h"

#include <string>
#include <string_view>
#include <vector>

#include "synth/params/NumberText.h"
#include "base/Trace.h"

namespace Q27Q0 {

namespace {

enum class Op { kLe, kLt, kGe, kGt, kEq, kNe, kNot, kAnd, kOr, kAdd, kSub, kMul, kDiv };

struct Token {
  bool isNumber;
  float value;
  Op op;
};

bool Evaluate(std::string_view text, float v, float& result);

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Operators in the order they are tried, so "<=" wins over "<" and "!=" over "!".
struct OpText {
  const char* text;
  Op op;
};
constexpr OpText kOperators[] = {
    {"<=", Op::kLe}, {"<", Op::kLt}, {">=", Op::kGe}, {">", Op::kGt}, {"=", Op::kEq},
    {"!=", Op::kNe}, {"!", Op::kNot}, {"&", Op::kAnd}, {"|", Op::kOr}, {"+", Op::kAdd},
    {"-", Op::kSub}, {"*", Op::kMul}, {"/", Op::kDiv},
};

bool Tokenize(std::string_view text, float v, std::vector<Token>& tokens) {
  size_t i = 0;
  const size_t n = text.size();
  for (;;) {
    while (i < n && IsSpace(text[i])) ++i;
    if (i == n) return true;
    if (text[i] == '(') {
      int depth = 0;
      size_t close = i;
      for (; close < n; ++close) {
        if (text[close] == '(') ++depth;
        if (text[close] == ')' && --depth == 0) break;
      }
      if (close == n) {
        TracePrintf("mathexp: parenthesis missmatch\n");
        return false;
      }
      float inner = 0;
      if (!Evaluate(text.substr(i + 1, close - i - 1), v, inner)) return false;
      tokens.push_back({true, inner, Op::kAdd});
      i = close + 1;
      continue;
    }
    bool isOperator = false;
    for (const OpText& o : kOperators) {
      const std::string_view t(o.text);
      if (text.substr(i, t.size()) == t) {
        tokens.push_back({false, 0.0f, o.op});
        i += t.size();
        isOperator = true;
        break;
      }
    }
    if (isOperator) continue;
    if (text[i] == 'v') {
      tokens.push_back({true, v, Op::kAdd});
      ++i;
      continue;
    }
    // The text is not zero-terminated at n, so read from a bounded copy.
    const std::string rest(text.substr(i));
    const char* p = rest.c_str();
    double number = 0;
    if (!ReadReal(p, number, false, false)) {
      TracePrintf("mathexp: invalid token\n");
      return false;
    }
    tokens.push_back({true, static_cast<float>(number), Op::kAdd});
    i += static_cast<size_t>(p - rest.c_str());
  }
}

bool Combine(std::vector<Token>::const_iterator& t, std::vector<Token>::const_iterator end, float& x) {
  if (t == end) return false;
  if (t->isNumber) {
    x = (t++)->value;
    return true;
  }
  if ((t->op == Op::kNot || t->op == Op::kSub) && t + 1 != end && (t + 1)->isNumber) {
    const float y = (t + 1)->value;
    x = t->op == Op::kNot ? (y == 0.0f ? 1.0f : 0.0f) : -y;
    t += 2;
    return true;
  }
  return false;
}

bool Reduce(const std::vector<Token>& tokens, float& result) {
  auto t = tokens.cbegin();
  const auto end = tokens.cend();
  float acc = 0;
  if (!Combine(t, end, acc)) return false;
  while (t != end) {
    if (t->isNumber || t->op == Op::kNot) return false;
    const Op op = (t++)->op;
    float b = 0;
    if (!Combine(t, end, b)) return false;
    switch (op) {
      case Op::kAdd: acc = acc + b; break;
      case Op::kSub: acc = acc - b; break;
      case Op::kMul: acc = acc * b; break;
      case Op::kDiv: acc = acc / b; break;
      case Op::kLt: acc = acc < b ? 1.0f : 0.0f; break;
      case Op::kLe: acc = acc <= b ? 1.0f : 0.0f; break;
      case Op::kGt: acc = acc > b ? 1.0f : 0.0f; break;
      case Op::kGe: acc = acc >= b ? 1.0f : 0.0f; break;
      case Op::kEq: acc = acc == b ? 1.0f : 0.0f; break;
      case Op::kNe: acc = !(acc == b) ? 1.0f : 0.0f; break;
      case Op::kAnd: acc = (acc != 0.0f && b != 0.0f) ? 1.0f : 0.0f; break;
      case Op::kOr: acc = (acc != 0.0f || b != 0.0f) ? 1.0f : 0.0f; break;
      case Op::kNot: return false;
    }
  }
  result = acc;
  return true;
}

bool Evaluate(std::string_view text, float v, float& result) {
  if (text.empty()) return false;
  std::vector<Token> tokens;
  if (!Tokenize(text, v, tokens)) return false;
  if (!Reduce(tokens, result)) {
    TracePrintf("mathexp: invalid token sequence\n");
    return false;
  }
  return true;
}

}  // namespace

bool mathexp(const char* text, float v, float* result) {
  if (text == nullptr || result == nullptr) return false;
  float r = 0;
  if (!Evaluate(text, v, r)) return false;
  *result = r;
  return true;
}

}  // namespace Q27Q0
