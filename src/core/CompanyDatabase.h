#pragma once

#include <QString>

// Making a company database from the program's schema.
namespace core {

// The schema and look-up contents of every company database.
QString SchemaText();

// The number of rights positions: one per row of the modules table.
int ModuleCount(const QString& connectionName);

// Creates a new company database at path from the schema, with the sample
// company's seed rows and the administrator's row: login "Admin", the
// default password of setting 16 (hashed), every right, discount 100.
// Refuses to overwrite an existing file.
void CreateSampleCompanyDatabase(const QString& path);

} // namespace core
