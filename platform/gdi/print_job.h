// The document a printer DC is printing: where its pages go and the PDF
// being written. Internal to platform/gdi (printing.cpp fills it in).
#pragma once

#include <cairo.h>

#include <cstdio>
#include <string>

namespace Zav::gdi {

struct PrintJob {
  enum class Mode { Png, Pdf, Lp } mode = Mode::Png;
  std::string png_base;    // pages: png_base + "-<page>.png"
  std::string pdf_path;    // the finished PDF
  std::string pdf_temp;    // the PDF while it is written
  std::string queue;       // lp
  cairo_surface_t* pdf = nullptr;
  int page = 0;
  bool in_page = false;

  ~PrintJob() { Discard(); }
  void Discard() {
    if (pdf) {
      cairo_surface_finish(pdf);
      cairo_surface_destroy(pdf);
      pdf = nullptr;
    }
    if (!pdf_temp.empty()) std::remove(pdf_temp.c_str());
    pdf_temp.clear();
  }
};

}  // namespace Zav::gdi
