// Files named on a command line: inputs and outputs must be regular files, so a FIFO cannot
// hang a program and a device cannot pass for a file, and a failed read or write is told, not
// taken for the end of the text. LineReader reads a text file line by line within limits on
// a line's length and the file's size, so a huge or endless file costs no more than they.
#pragma once

#include <cstddef>
#include <string>

namespace gk {

// "" when `path` names a regular file this process can open for reading; else what is wrong,
// as words that follow the file's name ("does not exist", "is a FIFO, not a regular file").
[[nodiscard]] std::string InputFileProblem(const std::string& path);

// "" when `path` can be written as a regular file: an existing regular file that may be
// written, or a new name in a folder that may be written. Else what is wrong, as above.
[[nodiscard]] std::string OutputFileProblem(const std::string& path);

// "" when `path` names a folder or a name where one can be made; else what is wrong.
[[nodiscard]] std::string FolderProblem(const std::string& path);

class LineReader {
 public:
  struct Limits {
    std::size_t longestLine = 4096;          // bytes, without the newline
    std::size_t largestFile = 4u << 20;      // bytes
  };

  // Opens `path`, which must be a regular file (error() says why not).
  LineReader(const std::string& path, Limits limits);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();

  // The next line, without its "\n" or "\r\n"; false at the end of the file or on an error.
  bool Next(std::string& line);
  // Empty while all is well; else what went wrong, naming the file and, past the limits, the
  // line ("cannot read \"x.txt\": Input/output error").
  [[nodiscard]] const std::string& error() const { return error_; }
  // The number of the line Next gave last, from 1.
  [[nodiscard]] int lineNumber() const { return lineNumber_; }

 private:
  bool Fill();

  std::string shown_;        // the file's name as messages quote it
  Limits limits_;            // as given
  int fd_ = -1;              // the open file
  char buffer_[65536];       // bytes read and not yet handed out
  std::size_t start_ = 0;    // the first of them
  std::size_t end_ = 0;      // one past the last
  std::size_t total_ = 0;    // bytes read so far
  bool atEnd_ = false;       // read(2) said the file has ended
  int lineNumber_ = 0;       // lines handed out
  std::string error_;        // what went wrong
};

}  // namespace gk
