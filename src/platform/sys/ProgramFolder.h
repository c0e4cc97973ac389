#pragma once

#include <QString>

// The folder of the program's executable, beside which Database/, Reports/
// and the record files lie. Tests point it at a temporary folder.
namespace platform::sys {

QString ProgramFolder();
// The program's database folder: ProgramFolder() + "/Database".
QString ProgramDatabaseFolder();
// Sets the folder; an empty text restores the executable's folder.
void SetProgramFolder(const QString& folder);

} // namespace platform::sys
