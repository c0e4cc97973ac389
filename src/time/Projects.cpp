/*
 * Describes the projects table to the shared masters::SingleNameList routines: its key and name
 * columns, date stamps, grid header and widths, messages, and the tasks.project_id reference that
 * blocks deleting a project still in use.
 */
#include "time/Projects.h"

namespace worktime {

const masters::SingleNameList& ProjectsList()
{
    // Built on the first call and kept for the rest of the run; C++ runs a function-local static's
    // initialisation only once, even with concurrent callers.
    static const masters::SingleNameList list = [] {
        masters::SingleNameList l;
        l.generation = masters::Generation::Second;
        l.table = QStringLiteral("projects");
        l.keyColumn = QStringLiteral("project_id");
        l.nameColumn = QStringLiteral("project_name");
        l.createdColumn = QStringLiteral("date_created");
        l.modifiedColumn = QStringLiteral("date_modified");
        l.header = QStringLiteral("Sl|project_id|Project");
        l.widths = QStringLiteral("500|0|5000");
        // Tasks join their project by its row; a project that still has tasks stays.
        l.references = {{QStringLiteral("tasks"), QStringLiteral("project_id")}};
        l.duplicateMessage = kProjectExists;
        l.storedMessage = QStringLiteral("Stored Successfully");
        l.editedMessage = QStringLiteral("Edited Successfully");
        l.deletedMessage = QStringLiteral("Deleted Successfully");
        l.inUseMessage = kProjectHasTasks;
        return l;
    }();
    return list;
}

} // namespace worktime
