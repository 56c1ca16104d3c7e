#include "batch/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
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

// The temporary file of the run, removed where a signal ends it (Ctrl-C, kill, a file-size
// limit) before the signal takes its course: a handler can only use what is set aside here.
char signalledTemporary[PATH_MAX + 1];
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

extern "C" void RemoveTemporaryAndEnd(int signal) {
  if (signalledTemporary[0] != '\0') unlink(signalledTemporary);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void RemoveOnSignals(const std::string& temporary) {
  if (temporary.size() > PATH_MAX) return;
  std::memcpy(signalledTemporary, temporary.c_str(), temporary.size() + 1);
  for (const int signal : kEndingSignals) {
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    struct sigaction before {};
    sigaction(signal, nullptr, &before);
    // a signal the run was started to ignore (nohup, a background job's Ctrl-C) stays ignored
    if (before.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
}

void KeepOnSignals() {
  for (const int signal : kEndingSignals) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    if (now.sa_handler == RemoveTemporaryAndEnd) std::signal(signal, SIG_DFL);
  }
  signalledTemporary[0] = '\0';
}

}  // namespace

OutputFile::~OutputFile() {
  if (stream_ && stream_ != stdout) std::fclose(stream_);
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    KeepOnSignals();
  }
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
  if (lstat(path_.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode)) {
    // written through the link to its file, as the shell's ">" would: the link stays a link
    char* target = realpath(path_.c_str(), nullptr);
    if (!target) {
      error = path_ + ": is a symbolic link to " +
              (errno == ENOENT ? std::string("a file that does not exist") : Reason());
      return false;
    }
    place_ = target;
    std::free(target);
  } else {
    place_ = path_;
  }
  const bool exists = stat(place_.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    error = path_ + ": is a directory";
    return false;
  }
  if (exists && S_ISREG(existing.st_mode) && access(place_.c_str(), W_OK) != 0) {
    // the shell's ">" would fail on it: replacing it from its folder would go round that
    error = path_ + ": " + Reason() + ": it is not to be replaced";
    return false;
  }
  if (exists && !S_ISREG(existing.st_mode)) {  // a device or a pipe: nothing to replace
    stream_ = std::fopen(place_.c_str(), "wb");
    if (!stream_) error = path_ + ": " + Reason();
    return stream_ != nullptr;
  }
  const std::size_t slash = place_.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : place_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? place_ : place_.substr(slash + 1);
  std::string name = folder + "." + base + ".XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    error = path_ + ": cannot write beside it: " + Reason();
    return false;
  }
  temporary_ = name;
  RemoveOnSignals(temporary_);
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
  return temporary_.empty() ? place_ : temporary_;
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
  if (std::rename(temporary_.c_str(), place_.c_str()) != 0) {
    error = path_ + ": cannot put the output in its place: " + Reason();
    return false;
  }
  temporary_.clear();
  KeepOnSignals();
  return true;
}

}  // namespace batch
