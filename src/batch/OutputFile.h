#pragma once

// Where the rows go, written so that a failure is never taken for success: every write is
// checked, and a file is first written beside its place under a temporary name and renamed
// over it only once the whole run has succeeded. A run that fails, or that Ctrl-C, a kill or a
// file-size limit ends, leaves neither the file nor the temporary one behind. A file the user
// may not write is not replaced; a symbolic link is written through to its file, the link kept.
// "-" is standard output; a device or a pipe is written to directly.

#include <cstdio>
#include <string>

namespace batch {

class OutputFile {
 public:
  explicit OutputFile(std::string path) : path_(std::move(path)) {}
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens the stream to write to; false with the reason where it cannot be.
  bool Open(std::string& error);
  std::FILE* Stream() const { return stream_; }
  // For a library that writes the file by its name: closes the stream, and gives the name to
  // write to (the temporary file, or the path itself where that is a device).
  std::string HandOver();
  // Flushes and closes the stream, checking each step, and puts the file in its place.
  bool Commit(std::string& error);

  // The name to give in messages.
  std::string Name() const { return path_ == "-" ? "standard output" : path_; }

 private:
  bool Place(std::string& error);

  std::string path_;
  std::string place_;      // the file written: the path's, or a symbolic link's target
  std::string temporary_;  // empty where the stream writes to its place directly
  std::FILE* stream_ = nullptr;
};

}  // namespace batch
