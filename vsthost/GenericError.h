#pragma once
// The loader's internal failure: a fixed text saying which check failed.
#include <exception>

class genericerror : public std::exception {
 public:
  explicit genericerror(const char* text) noexcept : text_(text) {}
  const char* what() const noexcept override { return text_; }

 private:
  const char* text_;
};
