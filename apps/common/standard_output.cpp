// Checks what the program wrote to standard output before it ends.
#include "apps/common/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace gk::options {

int ExitCodeAfterOutput(const char* program, int code) {
  errno = 0;
  std::cout.flush();
  bool failed = !std::cout;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) failed = true;
  if (!failed) return code;
  const int error = errno;
  std::fprintf(stderr, "%s: writing to standard output failed%s%s\n", program, error ? ": " : "",
               error ? std::strerror(error) : "");
  return code == 0 ? 1 : code;
}

}  // namespace gk::options
