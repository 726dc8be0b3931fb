// Linked into every program of the sanitizer tree, whose links route our own
// code's calls of XGetWindowProperty here (--wrap, cmake/ZavCompiler.cmake);
// the toolkit's calls go to Xlib as before. The property data Xlib returns
// is allocated deep inside Xlib, which is built without frame pointers, so
// the allocation's stack, as the passes record it, ends in Xlib: a leak of
// that data would name neither our function nor its case. Here the data is
// copied into a block allocated in this frame, which a frame-pointer stack
// follows into our caller, and Xlib's own block is freed; the caller frees
// the copy with XFree as before (XFree is free).
#include <cstdlib>
#include <cstring>

extern "C" {

using XDisplay = void;
using XId = unsigned long;

int __real_XGetWindowProperty(XDisplay* display, XId window, XId property, long offset, long length, int remove,
                              XId type, XId* actual_type, int* actual_format, unsigned long* count,
                              unsigned long* bytes_after, unsigned char** data) __attribute__((weak));
int XFree(void* data) __attribute__((weak));

__attribute__((noinline)) int __wrap_XGetWindowProperty(XDisplay* display, XId window, XId property, long offset,
                                                        long length, int remove, XId type, XId* actual_type,
                                                        int* actual_format, unsigned long* count,
                                                        unsigned long* bytes_after, unsigned char** data) {
  const int status = __real_XGetWindowProperty(display, window, property, offset, length, remove, type, actual_type,
                                               actual_format, count, bytes_after, data);
  if (data == nullptr || *data == nullptr || XFree == nullptr || actual_format == nullptr || count == nullptr) {
    return status;
  }
  // Xlib's size: the items at their client size (32-bit items as longs),
  // and one byte more that it sets to 0.
  const std::size_t item = *actual_format == 32 ? sizeof(long) : *actual_format == 16 ? sizeof(short) : 1;
  const std::size_t size = *count * item + 1;
  auto* copy = static_cast<unsigned char*>(std::malloc(size));
  if (copy == nullptr) return status;
  std::memcpy(copy, *data, size);
  XFree(*data);
  *data = copy;
  return status;
}

}  // extern "C"
