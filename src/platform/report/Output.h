#pragma once

#include <functional>

#include <QString>

#include "platform/report/Rendered.h"

class QPainter;
class QPrinter;

// Drawing a laid-out report on paint devices.
namespace platform::report {

// Draws one page with the painter, whose device has the given resolution
// (dots per inch); the page's top left corner is the device's origin.
void PaintPage(QPainter& painter, const RenderedReport& report, int page, double dpi);

// Sets paper size, orientation and a full-page layout without margins (the
// report draws its own margins).
void SetupPrinter(QPrinter& printer, const RenderedReport& report);

// Told before each page is drawn (page counted from 0, of count pages);
// returning false stops the output.
using PageProgress = std::function<bool(int page, int count)>;

// Draws every page on a printer that is set up already (SetupPrinter), or
// the printer's from-to pages. Returns false when progress stopped it (the
// printer's job is aborted).
bool PaintReport(QPrinter& printer, const RenderedReport& report, const PageProgress& progress = {});

// Writes the report to a PDF file. Throws ReportError when the file cannot
// be written. Returns false when progress stopped it; no file is left then.
bool WriteReportPdf(const RenderedReport& report, const QString& path, const PageProgress& progress = {});

} // namespace platform::report
