// Linked into every program of the sanitizer tree, whose links route our own
// code's calls of the Xlib functions that return memory here (--wrap,
// cmake/ZavCompiler.cmake lists them); the toolkit's calls go to Xlib as
// before. Xlib allocates what it returns deep inside itself, and it is built
// without frame pointers, so the allocation's stack, as the passes record
// it, ends in Xlib: a leak of that memory would name neither our function
// nor its case. Here the memory is copied into blocks allocated in this
// frame, which a frame-pointer stack follows into our caller, and Xlib's
// own is freed; the caller frees the copy as before (XFree is free, and an
// image's copy is freed by XDestroyImage as Xlib's own). Every such
// function our code calls is wrapped: the harness's check
// (tests/harness/verdict_check) fails on a call of one that is not.
#include <cstdlib>
#include <cstring>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#define ZAV_OWN_XLIB_DATA 1
#endif

#ifdef ZAV_OWN_XLIB_DATA
extern "C" {

int __real_XGetWindowProperty(Display* display, Window window, Atom property, long offset, long length, Bool remove,
                              Atom type, Atom* actual_type, int* actual_format, unsigned long* count,
                              unsigned long* bytes_after, unsigned char** data) __attribute__((weak));
Status __real_XQueryTree(Display* display, Window window, Window* root, Window* parent, Window** children,
                         unsigned int* count) __attribute__((weak));
XImage* __real_XGetImage(Display* display, Drawable drawable, int x, int y, unsigned int width, unsigned int height,
                         unsigned long plane_mask, int format) __attribute__((weak));
XRectangle* __real_XShapeGetRectangles(Display* display, Window window, int kind, int* count, int* ordering)
    __attribute__((weak));
int XFree(void* data) __attribute__((weak));

}  // extern "C"

namespace {

// A block of `size` bytes from this frame's caller's caller (the wrapper's
// caller is our code) holding a copy of `data`, which Xlib's XFree then
// frees; `data` itself when no copy can be made.
template <typename Item>
__attribute__((always_inline)) inline Item* OwnCopy(Item* data, std::size_t size) {
  if (data == nullptr || XFree == nullptr) return data;
  auto* copy = static_cast<Item*>(std::malloc(size == 0 ? 1 : size));
  if (copy == nullptr) return data;
  std::memcpy(copy, data, size);
  XFree(data);
  return copy;
}

}  // namespace

extern "C" {

__attribute__((noinline)) int __wrap_XGetWindowProperty(Display* display, Window window, Atom property, long offset,
                                                        long length, Bool remove, Atom type, Atom* actual_type,
                                                        int* actual_format, unsigned long* count,
                                                        unsigned long* bytes_after, unsigned char** data) {
  const int status = __real_XGetWindowProperty(display, window, property, offset, length, remove, type, actual_type,
                                               actual_format, count, bytes_after, data);
  if (data == nullptr || *data == nullptr || actual_format == nullptr || count == nullptr) return status;
  // Xlib's size: the items at their client size (32-bit items as longs),
  // and one byte more that it sets to 0.
  const std::size_t item = *actual_format == 32 ? sizeof(long) : *actual_format == 16 ? sizeof(short) : 1;
  *data = OwnCopy(*data, *count * item + 1);
  return status;
}

__attribute__((noinline)) Status __wrap_XQueryTree(Display* display, Window window, Window* root, Window* parent,
                                                   Window** children, unsigned int* count) {
  const Status status = __real_XQueryTree(display, window, root, parent, children, count);
  if (status != 0 && children != nullptr && *children != nullptr && count != nullptr) {
    *children = OwnCopy(*children, *count * sizeof(Window));
  }
  return status;
}

__attribute__((noinline)) XRectangle* __wrap_XShapeGetRectangles(Display* display, Window window, int kind, int* count,
                                                                 int* ordering) {
  XRectangle* rectangles = __real_XShapeGetRectangles(display, window, kind, count, ordering);
  if (rectangles == nullptr || count == nullptr || *count < 0) return rectangles;
  return OwnCopy(rectangles, static_cast<std::size_t>(*count) * sizeof(XRectangle));
}

// The image and its pixels, each a block of our caller's; XDestroyImage
// frees both as it frees Xlib's (its pixels, then the image).
__attribute__((noinline)) XImage* __wrap_XGetImage(Display* display, Drawable drawable, int x, int y,
                                                   unsigned int width, unsigned int height, unsigned long plane_mask,
                                                   int format) {
  XImage* image = __real_XGetImage(display, drawable, x, y, width, height, plane_mask, format);
  if (image == nullptr || image->data == nullptr || image->obdata != nullptr || image->f.destroy_image == nullptr) {
    return image;
  }
  const std::size_t planes = image->format == XYPixmap ? static_cast<std::size_t>(image->depth) : 1;
  const std::size_t size = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(image->height) *
                           planes;
  auto* copy = static_cast<XImage*>(std::malloc(sizeof(XImage)));
  auto* pixels = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
  if (copy == nullptr || pixels == nullptr) {
    std::free(copy);
    std::free(pixels);
    return image;
  }
  std::memcpy(copy, image, sizeof(XImage));
  std::memcpy(pixels, image->data, size);
  copy->data = pixels;
  XDestroyImage(image);
  return copy;
}

}  // extern "C"
#endif
