#pragma once

#include <stdexcept>

#include <QString>

namespace platform::report {

// A report that cannot be loaded, filled or drawn. what() is a description
// that the report window shows to the user as it stands.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& description) : std::runtime_error(description.toStdString()) {}
    QString description() const { return QString::fromUtf8(what()); }
};

} // namespace platform::report
