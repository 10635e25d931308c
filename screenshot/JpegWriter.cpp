#include "JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <stdexcept>
#include <string>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "ReplacingFile.h"

namespace zandor {
namespace {

// libjpeg's default error_exit ends the process. Ours keeps the library's
// message and jumps back to Compress, which hands it on as a return value:
// the jump crosses only C frames, and the exception is thrown from C++.
struct JpegError {
  jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it is ours too
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<JpegError*>(cinfo->err);
  cinfo->err->format_message(cinfo, error->message);
  std::longjmp(error->jump, 1);
}

// Nothing between setjmp and the library calls has a destructor that a jump
// would skip.
bool Compress(const PixelView& image, std::FILE* out, JpegError& error) {
  jpeg_compress_struct cinfo{};
  cinfo.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = ErrorExit;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  // libjpeg-turbo's extended colour spaces read the 32-bit capture in place:
  // no 24-bit copy, and the same colour conversion as for RGB.
  cinfo.input_components = static_cast<int>(BytesPerPixel(image.format));
  cinfo.in_color_space = image.format == PixelFormat::kBgrx ? JCS_EXT_BGRX : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, kScreenshotQuality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg's rows are not const, but it only reads them.
    JSAMPROW row = const_cast<JSAMPROW>(image.Row(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

void WriteJpeg(const PixelView& image, const SystemPath& path) {
  if (image.width < 0 || image.height < 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.height) * image.stride ||
      image.stride < static_cast<std::size_t>(image.width) * BytesPerPixel(image.format)) {
    throw std::invalid_argument("the pixels do not cover the image");
  }
  ReplacingFile file(path);
  JpegError error{};
  if (!Compress(image, file.Stream(), error)) throw std::runtime_error(error.message);
  file.Commit();
}

}  // namespace zandor
