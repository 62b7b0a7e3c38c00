// The programs' last word on standard output: the event lines, a rating or a recording go to it,
// and a write that failed (a full disk, a closed file) must not end the program as a success.
#pragma once

namespace gk::options {

// Flushes standard output and checks that everything written to it got out. When not, says so
// on standard error after `program` ("gridkeep-sim: ...") and answers 1 in place of a code of
// 0; any other code is kept.
[[nodiscard]] int ExitCodeAfterOutput(const char* program, int code);

}  // namespace gk::options
