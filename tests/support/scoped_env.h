// An environment variable set while the object lives and put back as it was
// afterwards: a test that makes a session folder keeps it in its own
// temporary folder by pointing TMPDIR there.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace qvt::testing {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  // The variable unset while the object lives.
  ScopedEnv(const char* name, std::nullopt_t) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace qvt::testing
