#pragma once

#include <QString>
#include <QVariant>

// Rows the tests add to the fixture's company, written as the program writes them.
namespace testsupport {

// An employee in department 1 with designation 1, without title or planner place.
void AddEmployee(int id, const QVariant& firstName, const QVariant& lastName);
// A login: the password hashed, the rights string scrambled.
void AddLogin(int rightsId, int empId, const QString& login, const QString& password, const QString& rights,
              double discount);

// A company file of an earlier version at path, made from today's schema
// without the part that later versions added (core::SchemaPart; none when
// empty), holding what the statements write, and marked with that version.
void WriteEarlierCompanyFile(const QString& path, const QString& partLeftOut, const QString& statements, int version);

// The statements that give a company file the document totals' refresh of
// the files before version 7, rounded by the database's own round(), for
// WriteEarlierCompanyFile.
QString TotalsRoundedByTheDatabase();

// Empties the sales documents' tables: documents, lines, payments and gross totals.
void ClearSalesDocuments();

// The rows of a query on the shared connection, columns joined by blanks and
// rows by " | ": one text that a check compares whole.
QString Rows(const QString& sql);

} // namespace testsupport
