#pragma once

#include <QWidget>

#include "core/CompanyDatabase.h"

class QLabel;

namespace core {

// The small window that stands while a company file of an earlier version
// is brought up to date, a step that takes seconds on a large company: the
// user sees what the program is doing instead of a blank screen.
class frm_Upgrade : public QWidget {
    Q_OBJECT
public:
    explicit frm_Upgrade(const QString& path, QWidget* parent = nullptr);

    QLabel* lbl_Message = nullptr;
    QLabel* lbl_File = nullptr;

    // Shows the window and lets it be drawn before the caller goes on with
    // work that holds the event loop.
    void showDrawn();
};

// Opens the company database at path as OpenCompanyDatabase does; while a
// file of an earlier version is brought up to date, frm_Upgrade says so
// (after the steps' own beforeUpgrade). False when the file was damaged and
// the user would not restore it.
bool OpenCompanyDatabaseSayingUpgrade(const QString& path, OpenSteps steps = {});

} // namespace core
