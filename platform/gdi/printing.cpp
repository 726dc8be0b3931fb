// The printer stand-in: printer DCs draw on an A4 page at 300 dpi, and the
// pages become PNG files or one PDF written with cairo, each saved in place
// as every file of the system is (a temporary file beside the file the
// path's links lead to, renamed over it).
#include "platform/gdi/printing.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "platform/gdi/dc_internal.h"
#include "platform/gdi/print_job.h"
#include "platform/win32/code_page.h"
#include "platform/win32/object_notices.h"
#include "platform/win32/file_system.h"

extern char** environ;

using namespace Zav::gdi;

namespace {

enum class PrinterTarget { None, TempPng, Png, Pdf, Lp };

struct Choice {
  PrinterTarget target = PrinterTarget::TempPng;
  std::string value;
};

Choice DefaultPrinter() {
  const char* value = std::getenv("ZAV_DEFAULT_PRINTER");
  if (!value || !*value) return {PrinterTarget::TempPng, {}};
  const std::string v(value);
  auto ends_with = [&](const char* tail) {
    const std::string t(tail);
    if (v.size() < t.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(v[v.size() - t.size() + i])) != t[i]) return false;
    }
    return true;
  };
  if (v.rfind("lp:", 0) == 0 && v.size() > 3) return {PrinterTarget::Lp, v.substr(3)};
  if (ends_with(".png")) return {PrinterTarget::Png, v.substr(0, v.size() - 4)};
  if (ends_with(".pdf")) return {PrinterTarget::Pdf, v};
  return {PrinterTarget::None, v};
}

std::string TempFolder() {
  char buffer[4096];
  const DWORD n = GetTempPathA(sizeof buffer, buffer);
  std::string folder = n > 0 && n < sizeof buffer ? Zav::platform::AnsiToUtf8(std::string(buffer, n)) : "/tmp/";
  for (char& c : folder) {
    if (c == '\\') c = '/';
  }
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

std::string SafeName(LPCSTR name) {
  std::string out = name && *name ? Zav::platform::AnsiToUtf8(name) : std::string("Document");
  for (char& c : out) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == ':') c = '_';
  }
  return out;
}

std::string Stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Whether a file can be saved at `path` (the probe is removed again).
bool Writable(const std::string& path) {
  const Zav::platform::FileReplacement probe(path);
  return probe.error() == 0;
}

// cairo's stream writer into a replacement's temporary file.
cairo_status_t WriteToReplacement(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<Zav::platform::FileReplacement*>(closure);
  const int error = file->write(std::string_view(reinterpret_cast<const char*>(data), length));
  return error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

cairo_surface_t* PageSurface(BitmapObject& page) {
  Surface& s = page.surface;
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(s.row(0)), CAIRO_FORMAT_RGB24, s.width(),
                                             s.height(), static_cast<int>(s.stride() * 4));
}

std::shared_ptr<DeviceContext> PrinterDc(HDC dc) {
  auto d = FindDc(dc);
  if (!d || d->dc_kind != DcKind::Printer) return nullptr;
  return d;
}

// Hands `file` to `lp -d<queue>` and waits for it, at most
// kPrintSpoolerWaitMs: a spooler that hangs (a queue that blocks its client)
// is ended then, and the line that says so names it.
bool RunLp(const std::string& queue, const std::string& file) {
  std::string destination = "-d" + queue;
  std::string program = "lp";
  std::string path = file;
  char* argv[] = {program.data(), destination.data(), path.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "lp", nullptr, nullptr, argv, environ) != 0) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::platform::kPrintSpoolerWaitMs);
  int status = 0;
  for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
    const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
    if (reaped == pid) break;
    if (reaped < 0 && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= end) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      Zav::platform::SayNotice("GDI: lp " + destination + " " + file + " did not end within " +
                               std::to_string(Zav::platform::kPrintSpoolerWaitMs) +
                               " ms; it was ended and the job given up");
      return false;
    }
    std::this_thread::sleep_for(pause);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

namespace Zav::platform {

bool HasDefaultPrinter() { return DefaultPrinter().target != PrinterTarget::None; }

HDC CreateDefaultPrinterDC() {
  if (!HasDefaultPrinter()) return nullptr;
  auto dc = std::make_shared<DeviceContext>();
  dc->dc_kind = DcKind::Printer;
  dc->width = kPrinterPageWidth;
  dc->height = kPrinterPageHeight;
  dc->page = std::make_shared<BitmapObject>();
  dc->page->surface = Surface(kPrinterPageWidth, kPrinterPageHeight, false, kWhitePixel);
  InitialiseDc(*dc);
  return static_cast<HDC>(InsertObject(std::move(dc)));
}

}  // namespace Zav::platform

int StartDocA(HDC dc, const DOCINFOA* info) {
  auto d = PrinterDc(dc);
  if (!d || d->job) return SP_ERROR;
  const Choice choice = DefaultPrinter();
  auto job = std::make_unique<PrintJob>();
  switch (choice.target) {
    case PrinterTarget::None: return SP_ERROR;
    case PrinterTarget::TempPng:
      job->mode = PrintJob::Mode::Png;
      job->png_base = TempFolder() + SafeName(info ? info->lpszDocName : nullptr) + "-" + Stamp();
      break;
    case PrinterTarget::Png: job->mode = PrintJob::Mode::Png, job->png_base = choice.value; break;
    case PrinterTarget::Pdf: job->mode = PrintJob::Mode::Pdf, job->pdf_path = choice.value; break;
    case PrinterTarget::Lp:
      job->mode = PrintJob::Mode::Lp;
      job->queue = choice.value;
      job->pdf_path = TempFolder() + SafeName(info ? info->lpszDocName : nullptr) + "-" + Stamp() + ".pdf";
      break;
  }
  if (job->mode == PrintJob::Mode::Png) {
    if (!Writable(job->png_base + "-1.png")) return SP_ERROR;
  } else {
    job->pdf_file = std::make_unique<Zav::platform::FileReplacement>(job->pdf_path);
    if (job->pdf_file->error() != 0) return SP_ERROR;
    const double points_per_pixel = 72.0 / Zav::platform::kPrinterDpi;
    job->pdf = cairo_pdf_surface_create_for_stream(WriteToReplacement, job->pdf_file.get(),
                                                   Zav::platform::kPrinterPageWidth * points_per_pixel,
                                                   Zav::platform::kPrinterPageHeight * points_per_pixel);
    if (cairo_surface_status(job->pdf) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(job->pdf);
      job->pdf = nullptr;
      return SP_ERROR;
    }
  }
  d->job = std::move(job);
  return 1;
}

int StartPage(HDC dc) {
  auto d = PrinterDc(dc);
  if (!d || !d->job || d->job->in_page) return SP_ERROR;
  d->page->surface.Fill(d->page->surface.bounds(), kWhitePixel);
  d->job->in_page = true;
  ++d->job->page;
  return 1;
}

int EndPage(HDC dc) {
  auto d = PrinterDc(dc);
  if (!d || !d->job || !d->job->in_page) return SP_ERROR;
  PrintJob& job = *d->job;
  job.in_page = false;
  cairo_surface_t* image = PageSurface(*d->page);
  bool ok = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
  if (ok && job.mode == PrintJob::Mode::Png) {
    Zav::platform::FileReplacement file(job.png_base + "-" + std::to_string(job.page) + ".png");
    ok = file.error() == 0 && cairo_surface_write_to_png_stream(image, WriteToReplacement, &file) == CAIRO_STATUS_SUCCESS &&
         file.commit() == 0;
  } else if (ok) {
    cairo_t* cr = cairo_create(job.pdf);
    const double scale = 72.0 / Zav::platform::kPrinterDpi;
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_show_page(cr);
    ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
  }
  cairo_surface_destroy(image);
  return ok ? 1 : SP_ERROR;
}

int EndDoc(HDC dc) {
  auto d = PrinterDc(dc);
  if (!d || !d->job) return SP_ERROR;
  std::unique_ptr<PrintJob> job = std::move(d->job);
  if (job->in_page) EndPage(dc);
  if (job->mode == PrintJob::Mode::Png) return 1;
  cairo_surface_finish(job->pdf);
  const bool written = cairo_surface_status(job->pdf) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(job->pdf);
  job->pdf = nullptr;
  if (!written || job->pdf_file->commit() != 0) return SP_ERROR;
  if (job->mode == PrintJob::Mode::Lp && !RunLp(job->queue, job->pdf_path)) {
    Zav::platform::SayNotice("GDI: lp could not print " + job->pdf_path + " on queue " + job->queue);
    return SP_ERROR;
  }
  return 1;
}

int AbortDoc(HDC dc) {
  auto d = PrinterDc(dc);
  if (!d || !d->job) return SP_ERROR;
  d->job.reset();
  return 1;
}
