/*
 * Runs the attendance screen. The entry group builds an application from dates, times, a kind and
 * a reason, and shows the leave days counted for it. The search group picks an employee and a date
 * range that fill the list. A hidden details frame over the list shows one day's details on a
 * double-click. The resetting_ flag stops picker_Change from recounting days while code sets
 * several pickers, so the count runs once afterwards. days_ holds the loaded rows in the same
 * order as the list items, and the click handlers map a list index to a row through it. Each
 * handler runs its work inside TrapErrors.
 */
#include "time/frm_Attendance.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/FigureColumns.h"
#include "core/InputRoutines.h"
#include "core/Numbers.h"
#include "core/ScreenLook.h"
#include "core/WorkingDay.h"
#include "core/frm_Report.h"
#include "masters/Lookups.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"

namespace worktime {

using platform::ui::ComboBox;
using platform::ui::TrapErrors;
using platform::ui::TwipsToPixels;

namespace {

// The employee column takes this width when all employees are listed and 0 when one employee is
// chosen, since every row would then show the same name.
constexpr int kEmployeeColumnWidth = 2000; // twips

} // namespace

frm_Attendance::frm_Attendance(QWidget* parent) : QWidget(parent)
{
    core::SetUpWorkingScreen(this, QStringLiteral("frm_Attendance"), QStringLiteral("Attendance"));
    buildEntry();
    buildSearch();
    connectHandlers();

    // The time ranges come from the stored office times. Wrapping them in TrapErrors lets a
    // failure there be reported while the window is still built.
    TrapErrors([this] {
        const core::AppState& app = core::App();
        dtp_TimeFrom->setTimeRange(OfficeTime(app.OfficeStartTime), OfficeTime(app.OfficeEndTime));
        dtp_TimeTo->setTimeRange(OfficeTime(app.OfficeStartTime), OfficeTime(app.OfficeEndTime));
    });
    // These are set outside TrapErrors, so the pickers hold today's date even when the reset's
    // block fails before it reaches them.
    dtp_DateFrom->setValue(platform::sys::Today());
    dtp_DateTo->setValue(platform::sys::Today());
    // true: the search lists are filled as well, then the list is loaded and the days are counted.
    ResetAttendanceEntry(true);
}

void frm_Attendance::buildEntry()
{
    fra_Entry = new QGroupBox(this);
    fra_Entry->setObjectName(QStringLiteral("fra_Entry"));
    // The #fra_Entry selector confines the background to this box itself, so its child widgets
    // keep their own look.
    fra_Entry->setStyleSheet(QStringLiteral("QGroupBox#fra_Entry { background: #E0E0E0; }"));
    dtp_DateFrom = core::MakeDatePicker(fra_Entry, QStringLiteral("dtp_DateFrom"), 1800);
    dtp_DateTo = core::MakeDatePicker(fra_Entry, QStringLiteral("dtp_DateTo"), 1800);
    dtp_TimeFrom = new platform::ui::TimePicker(fra_Entry);
    dtp_TimeFrom->setObjectName(QStringLiteral("dtp_TimeFrom"));
    dtp_TimeTo = new platform::ui::TimePicker(fra_Entry);
    dtp_TimeTo->setObjectName(QStringLiteral("dtp_TimeTo"));
    for (platform::ui::TimePicker* picker : {dtp_TimeFrom, dtp_TimeTo}) {
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        picker->setFixedWidth(TwipsToPixels(1170));
    }
    txt_Days = new QLineEdit(fra_Entry);
    txt_Days->setObjectName(QStringLiteral("txt_Days"));
    // Read-only, because ComputeLeaveDays alone fills this field from the pickers and the check
    // box.
    txt_Days->setReadOnly(true);
    txt_Days->setFixedWidth(TwipsToPixels(870));
    chk_IncludeOffDays = new QCheckBox(QStringLiteral("Include Off Days"), fra_Entry);
    chk_IncludeOffDays->setObjectName(QStringLiteral("chk_IncludeOffDays"));
    cmb_ApplyFor = core::MakeCombo(fra_Entry, QStringLiteral("cmb_ApplyFor"), {.widthTwips = 1590});
    txt_Reason = new QLineEdit(fra_Entry);
    txt_Reason->setObjectName(QStringLiteral("txt_Reason"));
    txt_Reason->setMinimumWidth(TwipsToPixels(5055));
    // The button named cmd_Clear is captioned "Add"; its handler resets the whole entry.
    cmd_Clear =
        core::MakeScreenButton(fra_Entry, QStringLiteral("Add"), QStringLiteral("cmd_Clear"), 0xE0E0E0, 1245, 495);
    cmd_Apply =
        core::MakeScreenButton(fra_Entry, QStringLiteral("Apply"), QStringLiteral("cmd_Apply"), 0xE0E0E0, 1455, 495);
    // Apply starts disabled; UpdateApplyButton enables it once an employee, a kind and a reason
    // are present.
    cmd_Apply->setEnabled(false);

    auto* grid = new QGridLayout(fra_Entry);
    grid->setHorizontalSpacing(12);
    // The first From/To pair captions the dates in columns 0 and 1; the second pair captions the
    // times in columns 2 and 3.
    grid->addWidget(core::EntryCaption(fra_Entry, QStringLiteral("From"), true), 0, 0);
    grid->addWidget(core::EntryCaption(fra_Entry, QStringLiteral("To"), true), 0, 1);
    grid->addWidget(core::EntryCaption(fra_Entry, QStringLiteral("From"), true), 0, 2);
    grid->addWidget(core::EntryCaption(fra_Entry, QStringLiteral("To"), true), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Number of Days"), fra_Entry), 0, 4);
    grid->addWidget(dtp_DateFrom, 1, 0);
    grid->addWidget(dtp_DateTo, 1, 1);
    grid->addWidget(dtp_TimeFrom, 1, 2);
    grid->addWidget(dtp_TimeTo, 1, 3);
    grid->addWidget(txt_Days, 1, 4);
    grid->addWidget(chk_IncludeOffDays, 2, 4);
    grid->addWidget(core::EntryCaption(fra_Entry, QStringLiteral("Apply For"), true), 2, 0);
    grid->addWidget(core::EntryCaption(fra_Entry, QStringLiteral("Reason"), true), 2, 1);
    grid->addWidget(cmb_ApplyFor, 3, 0);
    grid->addWidget(txt_Reason, 3, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmd_Clear);
    buttons->addSpacing(TwipsToPixels(2200));
    buttons->addWidget(cmd_Apply);
    buttons->addStretch();
    grid->addLayout(buttons, 4, 0, 1, 5);
    // The empty column 5 takes up the spare width, so the fields keep their own widths at the
    // left.
    grid->setColumnStretch(5, 1);
}

void frm_Attendance::buildSearch()
{
    fra_Search = new QGroupBox(this);
    fra_Search->setObjectName(QStringLiteral("fra_Search"));
    fra_Search->setStyleSheet(QStringLiteral("QGroupBox#fra_Search { background: #C0C0C0; }"));
    cmb_s_Employee = core::MakeCombo(fra_Search, QStringLiteral("cmb_s_Employee"), {.widthTwips = 2500});
    // monthFirst builds the month list ahead of the day list, matching the month, day, year order
    // that Beside lays them out in.
    const core::DateLists from =
        core::MakeDateLists(fra_Search, QStringLiteral("cmb_s_"), QStringLiteral("From"),
                            {.dayTwips = 650, .monthTwips = 1750, .yearTwips = 850, .monthFirst = true});
    cmb_s_MonthFrom = from.month;
    cmb_s_DayFrom = from.day;
    cmb_s_YearFrom = from.year;
    const core::DateLists to =
        core::MakeDateLists(fra_Search, QStringLiteral("cmb_s_"), QStringLiteral("To"),
                            {.dayTwips = 650, .monthTwips = 1750, .yearTwips = 850, .monthFirst = true});
    cmb_s_MonthTo = to.month;
    cmb_s_DayTo = to.day;
    cmb_s_YearTo = to.year;
    // The range is read through these six lists by searchRange, for both the list and the print.
    searchRange_ = {cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom, cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo};
    cmd_Search = core::MakeBoldButton(fra_Search, QStringLiteral("Search"), QStringLiteral("cmd_Search"),
                                      core::ButtonColour::Search);
    cmd_Print = core::MakeBoldButton(fra_Search, QStringLiteral("Print"), QStringLiteral("cmd_Print"),
                                     core::ButtonColour::Print);

    auto* grid = new QGridLayout(fra_Search);
    grid->setHorizontalSpacing(16);
    grid->addWidget(new QLabel(QStringLiteral("Employee"), fra_Search), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Date From"), fra_Search), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Date To"), fra_Search), 0, 2);
    grid->addWidget(cmb_s_Employee, 1, 0);
    grid->addWidget(core::Beside(fra_Search, {cmb_s_MonthFrom, cmb_s_DayFrom, cmb_s_YearFrom}), 1, 1);
    grid->addWidget(core::Beside(fra_Search, {cmb_s_MonthTo, cmb_s_DayTo, cmb_s_YearTo}), 1, 2);
    grid->addLayout(core::ButtonRow({cmd_Search, cmd_Print}), 2, 0, 1, 4);
    grid->setColumnStretch(3, 1);

    lvw_Attendance = new platform::ui::ListView(this);
    lvw_Attendance->setObjectName(QStringLiteral("lvw_Attendance"));
    lvw_Attendance->setForeColor(QColor(0, 0, 255));
    lvw_Attendance->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Sized by kAttendanceColumnCount, so the entries must follow the order of the list's column
    // constants. The status_code and attendance_id columns have width 0 and carry values for the
    // code rather than for reading.
    const struct {
        const char* title;
        int width;
        Qt::Alignment alignment;
    } columns[kAttendanceColumnCount] = {
        {"Date", 1500, Qt::AlignLeft},       {"Day", 1000, Qt::AlignLeft},      {"Employee", 0, Qt::AlignLeft},
        {"In", 1000, Qt::AlignHCenter},      {"Out", 1000, Qt::AlignHCenter},   {"Duration", 1000, Qt::AlignHCenter},
        {"Status", 1200, Qt::AlignLeft},     {"Approval", 3000, Qt::AlignLeft}, {"status_code", 0, Qt::AlignLeft},
        {"attendance_id", 0, Qt::AlignLeft},
    };
    for (int i = 0; i < kAttendanceColumnCount; ++i) {
        lvw_Attendance->addColumn(QString::fromLatin1(columns[i].title), columns[i].width);
        lvw_Attendance->setColumnAlignment(i, columns[i].alignment);
    }
    // Every column shows beside the scroll bar, the employees and the approvals taking what room is left.
    lvw_Attendance->setMinimumWidth(core::WidthForColumns(lvw_Attendance));
    core::NamesTakeRoom(lvw_Attendance, {kColEmployee, kColApproval});
    lvw_Attendance->setMinimumHeight(TwipsToPixels(4440));
    core::GivesWayToRoom(lvw_Attendance, 3300); // the details still lie within it

    // The details lie over the list, hidden until a day is double-clicked.
    fra_ViewDetails = new QFrame(lvw_Attendance);
    fra_ViewDetails->setObjectName(QStringLiteral("fra_ViewDetails"));
    fra_ViewDetails->setFrameShape(QFrame::Box);
    // Positioned in twips relative to the list, which is its parent, so it moves with the list.
    fra_ViewDetails->setGeometry(TwipsToPixels(1320), TwipsToPixels(820), TwipsToPixels(6315), TwipsToPixels(2385));
    grd_Details = new platform::ui::FlexGrid(fra_ViewDetails);
    grd_Details->setObjectName(QStringLiteral("grd_Details"));
    auto* detailsLayout = new QVBoxLayout(fra_ViewDetails);
    detailsLayout->setContentsMargins(1, 1, 1, 1);
    detailsLayout->addWidget(grd_Details);
    fra_ViewDetails->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fra_Entry);
    layout->addWidget(fra_Search);
    layout->addWidget(lvw_Attendance, 1);
    layout->addWidget(new QLabel(QStringLiteral("Double Click to view the details"), this));
    setMinimumWidth(TwipsToPixels(9990));
}

void frm_Attendance::connectHandlers()
{
    // The four pickers and the check box share picker_Change, which recounts the days unless a
    // reset is in progress.
    connect(cmb_ApplyFor, &ComboBox::clicked, this, &frm_Attendance::cmb_ApplyFor_Click);
    connect(txt_Reason, &QLineEdit::textChanged, this, &frm_Attendance::txt_Reason_Change);
    connect(dtp_DateFrom, &QDateEdit::dateChanged, this, &frm_Attendance::picker_Change);
    connect(dtp_DateTo, &QDateEdit::dateChanged, this, &frm_Attendance::picker_Change);
    connect(dtp_TimeFrom, &QTimeEdit::timeChanged, this, &frm_Attendance::picker_Change);
    connect(dtp_TimeTo, &QTimeEdit::timeChanged, this, &frm_Attendance::picker_Change);
    connect(chk_IncludeOffDays, &QCheckBox::clicked, this, &frm_Attendance::picker_Change);
    connect(cmd_Clear, &QPushButton::clicked, this, &frm_Attendance::cmd_Clear_Click);
    connect(cmd_Apply, &QPushButton::clicked, this, &frm_Attendance::cmd_Apply_Click);
    connect(cmd_Search, &QPushButton::clicked, this, &frm_Attendance::cmd_Search_Click);
    connect(cmd_Print, &QPushButton::clicked, this, &frm_Attendance::cmd_Print_Click);
    connect(lvw_Attendance, &platform::ui::ListView::itemClick, this, &frm_Attendance::lvw_Attendance_ItemClick);
    connect(lvw_Attendance, &platform::ui::ListView::dblClick, this, &frm_Attendance::lvw_Attendance_DblClick);
    connect(grd_Details, &platform::ui::FlexGrid::mouseMove, this, &frm_Attendance::grd_Details_MouseMove);
    // A month or year chosen offers only that month's days.
    core::DaysFollowMonth(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom);
    core::DaysFollowMonth(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo);
    // WidgetWithChildrenShortcut makes Escape work while focus is anywhere in this window, hiding
    // the details frame.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, &frm_Attendance::escape);
}

// Bundles the office start, the office end and the week-off pattern that the leave-day count
// needs.
OfficeHours frm_Attendance::officeHours() const
{
    const core::AppState& app = core::App();
    return OfficeHours{app.OfficeStartTime, app.OfficeEndTime, app.WeekOffPattern};
}

void frm_Attendance::ResetAttendanceEntry(bool resetSearch)
{
    // Each picker set below would fire picker_Change. With the flag raised, none of them recounts,
    // and ComputeLeaveDays runs once at the end.
    resetting_ = true;
    TrapErrors([this, resetSearch] {
        const core::AppState& app = core::App();
        dtp_TimeFrom->setValue(platform::db::ParseTime(app.OfficeStartTime));
        dtp_TimeTo->setValue(platform::db::ParseTime(app.OfficeEndTime));
        dtp_DateFrom->setValue(platform::sys::Today());
        dtp_DateTo->setValue(platform::sys::Today());
        txt_Reason->clear();
        // "Select" takes index 0, so UpdateApplyButton's test currentIndex() > 0 means a real kind
        // has been chosen.
        core::FillComboFromQuery(cmb_ApplyFor, ApplyKindsQuery(), QStringLiteral("Select"), 0, 0);
        if (resetSearch) {
            core::FillComboFromRows(cmb_s_Employee, masters::EmployeeNamesWithBlanks(), QStringLiteral("All"), 0, 0);
            // The login's own employee is preselected; when that employee is not in the list, the
            // index falls back to 0, which is "All".
            core::SelectComboItem(cmb_s_Employee, app.Login.CurrentEmpId, QString());
            if (cmb_s_Employee->currentIndex() < 0)
                cmb_s_Employee->setListIndex(0);
            // Only rights id 1 may choose another employee; any other login stays on its own
            // employee.
            cmb_s_Employee->setEnabled(app.Login.CurrentRightsId == 1);
            core::FillDateCombos(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom, QString());
            core::FillDateCombos(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo, QString());
            cmb_s_DayFrom->setListIndex(0);
        }
    });
    resetting_ = false;
    // The order is the Apply state for the refilled kind and the cleared reason, then the list for
    // the reset range, then one count of days.
    UpdateApplyButton();
    LoadAttendanceDays();
    ComputeLeaveDays();
}

void frm_Attendance::ComputeLeaveDays()
{
    TrapErrors([this] {
        txt_Days->setText(LeaveDaysText(worktime::ComputeLeaveDays(dtp_DateFrom->value(), dtp_DateTo->value(),
                                                                   dtp_TimeFrom->value(), dtp_TimeTo->value(),
                                                                   chk_IncludeOffDays->isChecked(), officeHours())));
    });
}

void frm_Attendance::UpdateApplyButton()
{
    // Applications are the logged-in employee's own: a login without one cannot apply.
    cmd_Apply->setEnabled(core::App().Login.CurrentEmpId > 0 && cmb_ApplyFor->currentIndex() > 0 &&
                          !txt_Reason->text().trimmed().isEmpty());
}

void frm_Attendance::cmb_ApplyFor_Click()
{
    TrapErrors([this] {
        // A leave sets the times to the full office day and locks them; any other kind unlocks
        // them.
        const bool leave = cmb_ApplyFor->currentText() == kLeaveKind;
        if (leave) {
            // The old value is saved and restored, so when this runs during a reset it does not
            // clear the reset's flag early.
            const bool wasResetting = resetting_;
            resetting_ = true; // the kind sets the times; it does not recount the days
            dtp_TimeFrom->setValue(platform::db::ParseTime(core::App().OfficeStartTime));
            dtp_TimeTo->setValue(platform::db::ParseTime(core::App().OfficeEndTime));
            resetting_ = wasResetting;
        }
        dtp_TimeFrom->setEnabled(!leave);
        dtp_TimeTo->setEnabled(!leave);
        UpdateApplyButton();
    });
}

void frm_Attendance::txt_Reason_Change()
{
    UpdateApplyButton();
}

void frm_Attendance::picker_Change()
{
    if (!resetting_)
        ComputeLeaveDays();
}

void frm_Attendance::cmd_Clear_Click()
{
    ResetAttendanceEntry(true);
}

void frm_Attendance::cmd_Apply_Click()
{
    // applied is set only for ApplyResult::Applied, and the reset runs after the block. A refusal
    // or a failure therefore keeps the entry as typed, so it can be corrected.
    bool applied = false;
    TrapErrors([this, &applied] {
        Application application;
        application.empId = core::App().Login.CurrentEmpId;
        application.from = dtp_DateFrom->value();
        application.to = dtp_DateTo->value();
        application.timeFrom = dtp_TimeFrom->value();
        application.timeTo = dtp_TimeTo->value();
        application.kind = cmb_ApplyFor->currentCode();
        application.reason = txt_Reason->text();
        // Each refusal shows its message and puts focus on the field to correct; return leaves
        // only the lambda.
        switch (ApplyForTime(application, core::App().WeekOffPattern)) {
        case ApplyResult::DateOrder:
            platform::ui::inform(kDateOrder);
            dtp_DateTo->setFocus();
            return;
        case ApplyResult::TimeOrder:
            platform::ui::inform(kTimeOrder);
            dtp_TimeFrom->setFocus();
            return;
        case ApplyResult::Overlap:
            platform::ui::inform(kOverlap);
            dtp_TimeFrom->setFocus();
            return;
        case ApplyResult::Applied: applied = true; return;
        }
    });
    if (applied)
        ResetAttendanceEntry(true);
}

bool frm_Attendance::searchRange(QDate& from, QDate& to)
{
    return searchRange_.readInOrder(from, to);
}

int frm_Attendance::searchEmployeeId() const
{
    // Index 0 is "All", so 0 here means every employee.
    return cmb_s_Employee->currentIndex() > 0 ? cmb_s_Employee->currentCode() : 0;
}

void frm_Attendance::LoadAttendanceDays()
{
    TrapErrors([this] {
        QDate from, to;
        // An unreadable or unordered range leaves the list as it was.
        if (!searchRange(from, to))
            return;
        const int empId = searchEmployeeId();
        // Applications need a single employee, so the entry is enabled only when one is chosen,
        // and the employee column is hidden then.
        fra_Entry->setEnabled(empId > 0);
        lvw_Attendance->setColumnWidthTwips(kColEmployee, empId > 0 ? 0 : kEmployeeColumnWidth);
        std::vector<AttendanceListRow> days = worktime::LoadAttendanceDays(from, to, empId, core::App().WeekOffPattern);
        // The list is cleared only after the load has succeeded, so a failure leaves the old items
        // and days_ still in step.
        lvw_Attendance->clear();
        days_ = std::move(days);
        const QLocale english(QLocale::English);
        // The days come by date: each date's texts are made once.
        QDate shownDate;
        QString dateText, dayText;
        // operator[] inserts an empty null QString for a new code, and isNull then fills it. Ten
        // rows with code 2 build its text only once.
        QHash<int, QString> statusCodes; // a handful of codes, on every row
        const auto statusCode = [&statusCodes](int code) {
            QString& text = statusCodes[code];
            if (text.isNull())
                text = QString::number(code);
            return text;
        };
        std::vector<QStringList> rows;
        rows.reserve(days_.size());
        for (const AttendanceListRow& day : days_) {
            // The isNull test makes the first row fill the texts even when its date equals the
            // still-unset shownDate.
            if (day.date != shownDate || dateText.isNull()) {
                shownDate = day.date;
                dateText = english.toString(day.date, QStringLiteral("MMM dd, yyyy"));
                dayText = english.toString(day.date, QStringLiteral("ddd"));
            }
            // Appended one by one: a list built from braces copies every text twice.
            QStringList texts;
            texts.reserve(kAttendanceColumnCount);
            texts.append(dateText);
            texts.append(dayText);
            texts.append(day.employee);
            texts.append(day.inTime);
            texts.append(day.outTime);
            texts.append(day.duration);
            texts.append(day.status);
            texts.append(day.approval);
            // A day without an attendance row (id 0) leaves both hidden columns empty.
            texts.append(day.attendanceId > 0 ? statusCode(day.statusCode) : QString());
            texts.append(day.attendanceId > 0 ? QString::number(day.attendanceId) : QString());
            rows.push_back(std::move(texts));
        }
        lvw_Attendance->addItems(std::move(rows));
        core::FitNameColumns(lvw_Attendance);
    });
}

void frm_Attendance::cmd_Search_Click()
{
    LoadAttendanceDays();
}

void frm_Attendance::cmd_Print_Click()
{
    TrapErrors([this] {
        QDate from, to;
        if (!searchRange(from, to))
            return;
        const int empId = searchEmployeeId();
        core::ReportRequest& request = core::App().Report;
        // Formula values 1 and 2 carry the range's from and to dates as the report's captions show
        // them.
        request.ReportType = core::Number(core::Report::Attendance);
        request.ReportSelectionFormula = AttendanceSelectionFormula(from, to, empId);
        request.ReportFormulaValues[1] = ReportDateValue(from);
        request.ReportFormulaValues[2] = ReportDateValue(to);
        core::frm_Report::ShowReport();
    });
}

void frm_Attendance::lvw_Attendance_ItemClick()
{
    TrapErrors([this] {
        platform::ui::ListItem* clicked = lvw_Attendance->currentItem();
        if (!clicked)
            return;
        const int index = lvw_Attendance->indexOf(clicked);
        // The index is checked because days_ and the list items are matched by position alone.
        if (index < 0 || index >= int(days_.size()))
            return;
        const AttendanceListRow& day = days_[size_t(index)];
        // A covered day or a day off is no day to apply for.
        if ((day.attendanceId > 0 && day.statusCode == core::kDayCovered && clicked->isSelected()) ||
            IsWeekOff(day.date, core::App().WeekOffPattern)) {
            clicked->setSelected(false);
            return;
        }
        QDate from, to;
        // to takes the date of the first selected item and from the date of the last. With items 2
        // and 5 selected, to is days_[2].date and from is days_[5].date.
        for (int i = 0; i < lvw_Attendance->count(); ++i) {
            if (!lvw_Attendance->item(i)->isSelected())
                continue;
            if (!to.isValid())
                to = days_[size_t(i)].date;
            from = days_[size_t(i)].date;
        }
        if (!to.isValid())
            return;
        // Both pickers are set under the flag, so the days are counted once, after both dates are
        // in place.
        resetting_ = true;
        dtp_DateTo->setValue(to);
        dtp_DateFrom->setValue(from);
        resetting_ = false;
        ComputeLeaveDays();
    });
}

void frm_Attendance::lvw_Attendance_DblClick()
{
    TrapErrors([this] {
        platform::ui::ListItem* row = lvw_Attendance->currentItem();
        // A double-click that leaves the current item unselected shows nothing.
        if (!row || !row->isSelected())
            return; // nothing chosen: nothing to show
        const int index = lvw_Attendance->indexOf(row);
        if (index < 0 || index >= int(days_.size()))
            return;
        core::FillGridFromQuery(grd_Details, AttendanceDetailsQuery(days_[size_t(index)].attendanceId), kDetailsHeader,
                                kDetailsWidths);
        // The times show whole; the comments give up the width they take.
        for (const int col : {kDetailsColFrom, kDetailsColTo})
            core::FitFigureColumn(grd_Details, col, QString(), kDetailsColComments);
        fra_ViewDetails->show();
        // raise() puts the frame above the list's own contents, which it lies inside.
        fra_ViewDetails->raise();
    });
}

void frm_Attendance::grd_Details_MouseMove()
{
    // The bounds test skips a pointer over no cell. The tool tip shows the whole text of the cell
    // under the pointer, even where the column cuts it short.
    const int row = grd_Details->mouseRow();
    const int col = grd_Details->mouseCol();
    if (row >= 0 && col >= 0 && row < grd_Details->rows() && col < grd_Details->cols())
        grd_Details->setToolTip(grd_Details->textMatrix(row, col));
}

void frm_Attendance::escape()
{
    // The details reopen only through another double-click, which refills the grid first.
    fra_ViewDetails->hide();
}

} // namespace worktime
