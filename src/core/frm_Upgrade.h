#pragma once

#include <chrono>

#include <QWidget>

#include "core/CompanyDatabase.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace core {

// The small window that stands while a company file of an earlier version
// is brought up to date, a step that takes seconds on a large company: the
// user sees what the program is doing and how far it has come instead of a
// blank screen, and a copy that waits for another copy's upgrade says so and
// may give the wait up (Cancel, shown only while it waits).
class frm_Upgrade : public QWidget {
    Q_OBJECT
public:
    explicit frm_Upgrade(const QString& path, QWidget* parent = nullptr);

    QLabel* lbl_Message = nullptr;
    QLabel* lbl_File = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* cmd_Cancel = nullptr;

    // Shows the window and lets it be drawn before the caller goes on with
    // work that holds the event loop.
    void showDrawn();
    // The share of the upgrade done (0 to 1) on the bar, drawn at once.
    void showProgress(double done);
    // The time waited so far for another copy that holds the file, with
    // Cancel; the user's input to this window is handled meanwhile.
    void showWaiting(std::chrono::milliseconds waited);
    // Whether the user gave the wait up.
    bool cancelled() const { return cancelled_; }

protected:
    // Esc and the window's close give the wait up as Cancel does; otherwise
    // the window stays until the open ends.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void cmd_Cancel_Click();
    // Draws what changed, without taking the user's input meanwhile.
    void drawNow();

    bool cancelled_ = false;
};

// Opens the company database at path as OpenCompanyDatabase does; while a
// file of an earlier version is brought up to date, frm_Upgrade says so and
// shows its progress (after the steps' own beforeUpgrade). False when the
// file was damaged and the user would not restore it, or when the user gave
// up waiting for another copy that holds the file (nothing written to it).
bool OpenCompanyDatabaseSayingUpgrade(const QString& path, OpenSteps steps = {});

} // namespace core
