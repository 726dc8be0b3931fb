// A screenshot the driver or a test wrote as PNG, read back with cairo for
// the tests of this folder; pixels as 0xRRGGBB.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace marivane_process {

class Screenshot {
public:
    explicit Screenshot(const std::string& path) : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Screenshot() { cairo_surface_destroy(surface_); }
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;
    bool Ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(surface_); }
    int Height() const { return cairo_image_surface_get_height(surface_); }
    std::uint32_t At(int x, int y) const
    {
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, sizeof pixel);
        return pixel & 0xFFFFFFu;
    }

private:
    cairo_surface_t* surface_;
};

} // namespace marivane_process
