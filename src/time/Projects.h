#pragma once

#include <QString>

#include "masters/SingleNameLists.h"

// The projects list: project names stored with a capital at each word, the
// same name (trimmed, any case) never twice, and a project deleted only while
// it has no tasks.
namespace worktime {

inline const QString kProjectExists = QStringLiteral("The project already exists");
inline const QString kProjectHasTasks = QStringLiteral("This project liked with Employee(s). Can not delete");

// The list's table, statements and texts, for the shared name-list routines
// (masters::InsertName, RenameName, NameExists, NameInUse, DeleteName).
const masters::SingleNameList& ProjectsList();

} // namespace worktime
