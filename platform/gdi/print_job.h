// The document a printer DC is printing: where its pages go and the PDF
// being written. Internal to platform/gdi (printing.cpp fills it in).
#pragma once

#include "platform/win32/file_replacement.h"

#include <cairo.h>

#include <memory>
#include <string>

namespace Zav::gdi {

struct PrintJob {
  enum class Mode { Png, Pdf, Lp } mode = Mode::Png;
  std::string png_base;    // pages: png_base + "-<page>.png"
  std::string pdf_path;    // the finished PDF
  // The PDF while it is written: beside the file pdf_path's links lead to,
  // put in place at the end of the document, removed when it is given up.
  std::unique_ptr<Zav::platform::FileReplacement> pdf_file;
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
    pdf_file.reset();
  }
};

}  // namespace Zav::gdi
