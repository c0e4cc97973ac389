#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include "platform/report/Expression.h"
#include "platform/report/Rendered.h"
#include "platform/report/Template.h"

// An opened report: a template with its formula fields, record-selection
// formula, paper size and object geometry, which the report window sets
// before it has the report drawn. Every failure throws ReportError with a
// description for the user.
namespace platform::report {

class Report {
public:
    // Opens a template file (missing, unreadable or invalid: ReportError).
    static std::unique_ptr<Report> Open(const QString& path);
    // A template from its text; source names it in errors.
    static std::unique_ptr<Report> FromJson(const QByteArray& json, const QString& source);

    const Template& definition() const { return template_; }

    // Formula fields by position, counting from 1.
    int formulaCount() const { return static_cast<int>(template_.formulas.size()); }
    QString formulaText(int position) const;
    // Sets the formula text of a field: a quoted text ('' for a quote), a
    // number, a date or another constant. A position the template lacks, a
    // text that does not parse or that names a field throws.
    void setFormula(int position, const QString& text);

    // The record-selection formula; empty selects every record. Fields it
    // names are checked against the report's data when it is drawn.
    QString selectionFormula() const { return selection_.text(); }
    void setSelectionFormula(const QString& text);

    bool hasSubreport(const QString& name) const;

    // Paper size by the printer codes of the report window: 9 = A4, 8 = A3.
    int paperSize() const;
    void setPaperSize(int code);

    // Position and size of a named object of the main report, in twips:
    // "Left", "Top", "Width", "Height" and "Right" (a line's end, another
    // object's right edge).
    bool hasObject(const QString& name) const;
    int objectProperty(const QString& name, const QString& property) const;
    void setObjectProperty(const QString& name, const QString& property, int twips);

    // Reads the data through db and lays the report out on pages.
    std::shared_ptr<const RenderedReport> render(const QSqlDatabase& db) const;

private:
    Report(Template definition, QString source);
    const ReportObject& object(const QString& name) const;

    Template template_;
    QString source_;
    std::vector<Expression> formulas_;
    Expression selection_;
};

} // namespace platform::report
