#pragma once

// A file that replaces another only once it is complete: it is written under
// a temporary name in the target's folder and moved over the target by
// Commit(). Dropped without Commit(), it is removed and the target keeps what
// it held. The one platform-specific part of the JPEG writer.

#include <cstddef>
#include <cstdio>

#include "screenshot/SystemPath.h"

namespace zandor {

// The temporary file's stream buffer.
inline constexpr std::size_t kStreamBuffer = 64 * 1024;

class ReplacingFile {
 public:
  // Creates the temporary file; throws std::runtime_error when it cannot.
  explicit ReplacingFile(SystemPath target);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  std::FILE* Stream() const { return stream_; }
  // Closes the temporary file and moves it over the target; throws when
  // either fails (the temporary file is then removed by the destructor).
  void Commit();

 private:
  SystemPath target_;
  SystemPath temporary_;
  std::FILE* stream_ = nullptr;
  bool committed_ = false;
};

}  // namespace zandor
