#pragma once

#include <memory>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QSqlDatabase>

#include "platform/report/Expression.h"
#include "platform/report/Rendered.h"
#include "platform/report/Template.h"

// The report engine: reads a template's queries and look-ups, picks the rows
// the selection formula lets through, groups, sorts and totals them, runs the
// sub-reports and lays every band out on pages. It works on the parsed
// template alone and knows nothing of the Report that holds it.
namespace platform::report {

// Reads the data (the main query, the look-ups and every sub-report's rows,
// in one read of the database), picks, sorts and groups the rows and lays the
// first page out; the other pages are laid out from that data alone as they
// are asked for, and counted by
// RenderedReport::countPages (or at once by pageCount()). formulas are the
// parsed formula fields of definition, in its order; an empty selection takes
// every row. Every failure throws ReportError.
std::shared_ptr<const RenderedReport> RenderTemplate(const Template& definition,
                                                     const std::vector<Expression>& formulas,
                                                     const Expression& selection, const QSqlDatabase& db);

// The font an object's text is drawn in, its pixel size in twips as the
// pages measure it.
QFont ReportFont(const FontSpec& spec);

// A report font's metrics as the pages draw it: on a device of kPageDpi,
// the resolution of the PDF and the printer.
QFontMetricsF PageFontMetrics(const QFont& font);

// Every font an object may print in: its own and those its styles turn to.
std::vector<FontSpec> ObjectFonts(const ReportObject& object);

// The texts measured with their fonts (shaped and broken into lines) since
// the program started; a text measured once before, in the same font and
// box, is not measured again.
long long TextsMeasured();

} // namespace platform::report
