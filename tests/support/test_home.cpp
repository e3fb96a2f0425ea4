// Tests that do not choose a folder for the program's files must not write
// into the user's own: before any test runs, the XDG folders of the test
// program point into a temporary folder of its own, removed at its end.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

class TestHome {
 public:
  TestHome() {
    std::error_code ec;
    std::string templ = (std::filesystem::temp_directory_path(ec) / "qvt-home-XXXXXX").string();
    if (ec || !::mkdtemp(templ.data())) templ = "/nonexistent/qvt-test-home";
    path_ = templ;
    ::setenv("XDG_CONFIG_HOME", (path_ / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (path_ / "data").c_str(), 1);
  }
  ~TestHome() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

 private:
  std::filesystem::path path_;
};

const TestHome home;

}  // namespace
