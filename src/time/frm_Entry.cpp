/*
 * Builds the modal arrival dialog and opens the employee's day from it. The constructor lays out
 * three read-only fields, the late-for group and Start, wires the handlers and then calls
 * InitEntry, which fills the fields from the clock and the app state and decides whether the
 * arrival is late. UpdateStartButton is rerun after each change to the late kind or reason.
 * cmd_Start_Click hands the fields to StartDay, stores the returned attendance in the app state
 * and sets started_, the only flag closeEvent lets through, while reject swallows Esc.
 */
#include "time/frm_Entry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "core/ScreenLook.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "time/Attendance.h"

namespace worktime {

namespace {

// A disabled field, so the employee can read the values the day opens with but cannot change them;
// the minimum width leaves room for the long date text.
QLineEdit* ShownField(QWidget* parent, const QString& name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEnabled(false);
    field->setMinimumWidth(220);
    return field;
}

} // namespace

frm_Entry::frm_Entry(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_Entry"));
    setWindowTitle(QStringLiteral("Entry"));
    // No close box and no system menu: only Start ends the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    txt_Date = ShownField(this, QStringLiteral("txt_Date"));
    txt_OfficeTime = ShownField(this, QStringLiteral("txt_OfficeTime"));
    txt_LoginTime = ShownField(this, QStringLiteral("txt_LoginTime"));

    fra_LateFor = new QGroupBox(QStringLiteral("Late For"), this);
    fra_LateFor->setObjectName(QStringLiteral("fra_LateFor"));
    cmb_LateFor = new platform::ui::ComboBox(fra_LateFor);
    cmb_LateFor->setObjectName(QStringLiteral("cmb_LateFor"));
    txt_Reason = new QLineEdit(fra_LateFor);
    txt_Reason->setObjectName(QStringLiteral("txt_Reason"));
    txt_Reason->setEnabled(false);
    auto* reasonCaption = new QLabel(QStringLiteral("Reason"), fra_LateFor);
    // The star beside Reason marks it as required; InitEntry shows it only when the arrival is
    // late.
    QWidget* reasonLabel = core::StarredCaption(fra_LateFor, reasonCaption, lbl_Star, QStringLiteral("lbl_Star"));
    auto* lateLayout = new QFormLayout(fra_LateFor);
    lateLayout->addRow(cmb_LateFor);
    lateLayout->addRow(reasonLabel, txt_Reason);

    cmd_Start = core::MakeBoldButton(this, QStringLiteral("Start"), QStringLiteral("cmd_Start"));

    auto* fields = new QFormLayout;
    fields->addRow(new QLabel(QStringLiteral("Date"), this), txt_Date);
    fields->addRow(new QLabel(QStringLiteral("Office Time"), this), txt_OfficeTime);
    fields->addRow(new QLabel(QStringLiteral("Login Time"), this), txt_LoginTime);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_Start);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(fra_LateFor);
    layout->addLayout(buttons);
    // Fixes the dialog at the size of its laid-out contents, so it cannot be resized.
    setFixedSize(sizeHint());

    connect(cmb_LateFor, &platform::ui::ComboBox::clicked, this, &frm_Entry::cmb_LateFor_Click);
    connect(txt_Reason, &QLineEdit::textChanged, this, &frm_Entry::txt_Reason_Change);
    connect(cmd_Start, &QPushButton::clicked, this, &frm_Entry::cmd_Start_Click);

    core::PlaceForm(this, true, nullptr, true);
    // Runs last, once every widget it fills and every handler it may trigger exists.
    InitEntry();
}

void frm_Entry::InitEntry()
{
    // Until the test below says otherwise the day starts as on time.
    late_ = false;
    fra_LateFor->setEnabled(false);
    lbl_Star->setVisible(false);
    // If a step in here fails before the lateness test, late_ keeps the false set above and the
    // group stays disabled, so Start remains usable.
    platform::ui::TrapErrors([this] {
        const QDateTime now = platform::sys::Now();
        // The English locale keeps day and month names the same whatever the system language is.
        txt_Date->setText(QLocale(QLocale::English).toString(now.date(), QStringLiteral("dddd MMMM dd,yyyy")));
        txt_OfficeTime->setText(core::App().OfficeStartTime);
        txt_LoginTime->setText(platform::db::TimeText(now.time()));
        // The "Select" placeholder takes index 0, so a count above one means at least one real
        // reason is offered.
        core::FillComboFromQuery(cmb_LateFor, LateReasonsQuery(), QStringLiteral("Select"), 0, 0);
        // The test uses the two texts just shown, so the decision matches what the employee sees.
        late_ = IsLateArrival(txt_OfficeTime->text(), txt_LoginTime->text());
        fra_LateFor->setEnabled(late_);
        lbl_Star->setVisible(late_);
    });
    // Outside the trap, so the button state is set even when the block above failed.
    UpdateStartButton();
}

void frm_Entry::UpdateStartButton()
{
    // With no late-arrival reason to choose from a late employee can still start.
    const bool reasonsOffered = cmb_LateFor->count() > 1;
    // Example: late with three reasons (count 4) and Select still chosen gives disabled; choosing
    // a reason and typing text enables it; text of spaces only does not, because of the trim.
    cmd_Start->setEnabled(!late_ || !reasonsOffered ||
                          (cmb_LateFor->currentIndex() > 0 && !txt_Reason->text().trimmed().isEmpty()));
}

void frm_Entry::cmb_LateFor_Click()
{
    platform::ui::TrapErrors([this] {
        // The reason becomes editable only once a real kind is chosen; going back to Select keeps
        // the text but disables Start again.
        txt_Reason->setEnabled(cmb_LateFor->currentIndex() > 0);
        UpdateStartButton();
    });
}

void frm_Entry::txt_Reason_Change()
{
    platform::ui::TrapErrors([this] { UpdateStartButton(); });
}

void frm_Entry::cmd_Start_Click()
{
    platform::ui::TrapErrors([this] {
        core::AppState& app = core::App();
        ArrivalInput input;
        input.empId = app.Login.CurrentEmpId;
        input.day = platform::sys::Today();
        input.officeTime = txt_OfficeTime->text();
        input.loginTime = txt_LoginTime->text();
        input.late = late_;
        // Kind 0 is sent when Select is still chosen, as for an on-time arrival or when no reasons
        // are offered.
        input.reasonKind = cmb_LateFor->currentIndex() > 0 ? cmb_LateFor->currentCode() : 0;
        input.reason = txt_Reason->text();
        // If StartDay throws, the lines after it are skipped: started_ stays false and the dialog
        // stays open for another try.
        const Arrival arrival = StartDay(input);
        app.TodayAttendanceId = arrival.attendanceId;
        app.TodayInTime = arrival.todayInTime;
        // Set before accept, so any close request that follows is let through by closeEvent.
        started_ = true;
        accept();
    });
}

void frm_Entry::reject()
{
    // Esc and every other request to cancel are ignored.
}

// Window-close requests before a successful Start are ignored.
void frm_Entry::closeEvent(QCloseEvent* event)
{
    if (started_)
        event->accept();
    else
        event->ignore();
}

void ShowArrivalEntry()
{
    frm_Entry dialog(QApplication::activeWindow());
    // Blocks until Start succeeds, since that is the only way the dialog ends.
    dialog.exec();
}

} // namespace worktime
