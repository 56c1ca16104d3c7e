#include "batch/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace batch {
namespace {

std::string Reason() {
  return std::strerror(errno);
}

// The mode a new file gets: what the umask leaves of rw-rw-rw-.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OutputFile::~OutputFile() {
  if (stream_ && stream_ != stdout) std::fclose(stream_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

bool OutputFile::Open(std::string& error) {
  if (path_ == "-") {
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
      error = "standard output is closed";
      return false;
    }
    stream_ = stdout;
    return true;
  }
  struct stat existing;
  const bool exists = stat(path_.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    error = path_ + ": is a directory";
    return false;
  }
  if (exists && !S_ISREG(existing.st_mode)) {  // a device or a pipe: nothing to replace
    stream_ = std::fopen(path_.c_str(), "wb");
    if (!stream_) error = path_ + ": " + Reason();
    return stream_ != nullptr;
  }
  const std::size_t slash = path_.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  std::string name = folder + "." + base + ".XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    error = path_ + ": cannot write beside it: " + Reason();
    return false;
  }
  temporary_ = name;
  fchmod(fd, exists ? existing.st_mode & 07777 : NewFileMode());
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    error = path_ + ": " + Reason();
    close(fd);
    return false;
  }
  return true;
}

std::string OutputFile::HandOver() {
  if (stream_ && stream_ != stdout) std::fclose(stream_);
  stream_ = nullptr;
  return temporary_.empty() ? path_ : temporary_;
}

bool OutputFile::Commit(std::string& error) {
  if (!stream_) return Place(error);
  const bool flushed = std::fflush(stream_) == 0 && !std::ferror(stream_);
  const int flushError = errno;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!flushed || !closed) {
    errno = flushed ? errno : flushError;
    error = "writing " + Name() + " failed: " + Reason();
    return false;
  }
  return Place(error);
}

bool OutputFile::Place(std::string& error) {
  if (temporary_.empty()) return true;
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = path_ + ": cannot put the output in its place: " + Reason();
    return false;
  }
  temporary_.clear();
  return true;
}

}  // namespace batch
