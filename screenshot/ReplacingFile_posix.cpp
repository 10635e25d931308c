// ReplacingFile where the writer is built natively (its tests and benchmark).

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "ReplacingFile.h"

namespace zandor {
namespace {

[[noreturn]] void Fail(const SystemPath& target, int error) {
  throw std::runtime_error("Cannot create file \"" + target + "\". " + std::strerror(error));
}

SystemPath FolderOf(const SystemPath& target) {
  const std::size_t slash = target.rfind('/');
  if (slash == SystemPath::npos) return ".";
  return slash == 0 ? "/" : target.substr(0, slash);
}

}  // namespace

ReplacingFile::ReplacingFile(SystemPath target) : target_(std::move(target)) {
  std::string name = FolderOf(target_) + "/.zandor-XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) Fail(target_, errno);
  temporary_ = name;
  stream_ = fdopen(fd, "wb");
  // libjpeg hands over 4 KB at a time; a larger buffer writes a screen
  // picture in a few calls rather than seventy.
  if (stream_) std::setvbuf(stream_, nullptr, _IOFBF, kStreamBuffer);
  if (!stream_) {
    const int error = errno;
    close(fd);
    unlink(name.c_str());
    Fail(target_, error);
  }
}

ReplacingFile::~ReplacingFile() {
  if (stream_) std::fclose(stream_);
  if (!committed_) unlink(temporary_.c_str());
}

void ReplacingFile::Commit() {
  // On disk before it takes the old file's place: after a power cut the
  // name holds the old picture or the new one, never an empty file.
  const bool written = std::fflush(stream_) == 0 && !std::ferror(stream_) && fsync(fileno(stream_)) == 0;
  int error = errno;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!written || !closed) Fail(target_, written ? errno : error);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(target_, errno);
  committed_ = true;
}

}  // namespace zandor
