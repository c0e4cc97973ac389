#pragma once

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

// Draws every page on a printer that is set up already (SetupPrinter).
void PaintReport(QPrinter& printer, const RenderedReport& report);

// Writes the report to a PDF file. Throws ReportError when the file cannot
// be written.
void WriteReportPdf(const RenderedReport& report, const QString& path);

} // namespace platform::report
