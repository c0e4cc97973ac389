/*
 * Runs the projects-and-tasks screen: an entry part that adds, edits and deletes tasks with
 * estimated dates, hours and cost; a search that filters and prints the task list; and, in choice
 * mode, ticks and Start to begin work on one task. Form_Load sets the print kinds, the default
 * range and the estimate, then ResetTaskEntry refills the project lists and the task list. A click
 * on the list copies the matching row of rows_ into the fields and switches to Edit. While
 * ResetTaskEntry refills the lists, resettingEntry_ holds back button and estimate updates.
 * closeEvent refuses while a project must still be chosen.
 */
#include "time/frm_Tasks.h"

#include <algorithm>
#include <cmath>

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QShortcut>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/FigureColumns.h"
#include "core/InputRoutines.h"
#include "core/Rights.h"
#include "core/ScreenLook.h"
#include "core/frm_Report.h"
#include "masters/QuickAdd.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"
#include "time/WorkPeriods.h"
#include "time/frm_Projects.h"

namespace worktime {

using platform::ui::ComboBox;
using platform::ui::CommandButton;
using platform::ui::ListItem;
using platform::ui::ListView;
using platform::ui::TrapErrors;
using platform::ui::TwipsToPixels;

namespace {

// Shown when a close is refused because the employee must still pick a task and start it.
const QString kChooseAndStart = QStringLiteral("Select your Project/Task and click start");

} // namespace

frm_Tasks::frm_Tasks(QWidget* parent) : QWidget(parent)
{
    // The mode is the one of the first show: a choice pending then makes this
    // window the choice, with check boxes and Start.
    core::SetUpWorkingScreen(this, QStringLiteral("frm_Tasks"), QStringLiteral("Projects/Tasks"),
                             {.beforeFirstShow = [this] { setMode(core::App().ProjectChoicePending); }});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    // The window takes the size of its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    buildEntry(layout);
    buildSearch(layout);
    buildList(layout);
    // LoadProjectCombos is handed to the quick-add caller, so a project added there can reach both
    // project lists.
    quickAdd = new masters::QuickAddCaller([this] { LoadProjectCombos(); }, this);
    connectHandlers();
    // Loaded last and inside the trap, so a failed load still leaves a fully built screen.
    TrapErrors([this] { Form_Load(); });
}

void frm_Tasks::buildEntry(QVBoxLayout* layout)
{
    cmb_Projects = core::MakeCombo(this, QStringLiteral("cmb_Projects"), {.widthTwips = 3300});
    cmd_AddProject = core::MakeSideButton(this, QStringLiteral("cmd_AddProject"), cmb_Projects, QStringLiteral("+"));
    cmd_AddProject->setToolTip(QStringLiteral("Add a project"));
    txt_Task =
        core::MakeField(this, QStringLiteral("txt_Task"), {.widthTwips = 3300, .maxLength = 50, .selectOnFocus = true});
    const core::DateLists starting =
        core::MakeDateLists(this, QStringLiteral("cmb_"), QStringLiteral("EstimatedStarting"));
    cmb_DayEstimatedStarting = starting.day;
    cmb_MonthEstimatedStarting = starting.month;
    cmb_YearEstimatedStarting = starting.year;
    const core::DateLists closing =
        core::MakeDateLists(this, QStringLiteral("cmb_"), QStringLiteral("EstimatedClosing"));
    cmb_DayEstimatedClosing = closing.day;
    cmb_MonthEstimatedClosing = closing.month;
    cmb_YearEstimatedClosing = closing.year;
    txt_EstimateHours = core::MakeField(
        this, QStringLiteral("txt_EstimateHours"),
        {.widthTwips = 1200, .keys = core::KeyFilter::Digits, .maxLength = 9, .selectOnFocus = true, .figure = true});
    txt_Worked = core::MakeField(this, QStringLiteral("txt_Worked"), {.widthTwips = 1200, .rightAligned = true});
    txt_Worked->setEnabled(false);
    cmd_WorkedDown = core::MakeSideButton(this, QStringLiteral("cmd_WorkedDown"), txt_Worked);
    cmd_WorkedDown->setToolTip(QStringLiteral("View Details"));
    txt_CostHour = core::MakeField(
        this, QStringLiteral("txt_CostHour"),
        {.widthTwips = 1200, .keys = core::KeyFilter::Decimal, .maxLength = 12, .selectOnFocus = true, .figure = true});
    // The check is on the magnitude of the leading number, so a negative cost is limited the same
    // way as a positive one.
    core::LimitFigureBox(
        txt_CostHour, [this] { return std::abs(core::LeadingNumber(txt_CostHour->text())) <= core::kLargestFigure; },
        kCostHourLimitMessage);

    // The worked time per employee drops down under the worked hours.
    lvw_ProjectLog = new ListView(this);
    lvw_ProjectLog->setObjectName(QStringLiteral("lvw_ProjectLog"));
    lvw_ProjectLog->addColumn(QStringLiteral("Employee"), 2400);
    lvw_ProjectLog->addColumn(QStringLiteral("Worked"), 1200);
    lvw_ProjectLog->setColumnAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // Fixed size and hidden; it appears only through its drop-down button.
    lvw_ProjectLog->setFixedSize(TwipsToPixels(3900), TwipsToPixels(1600));
    lvw_ProjectLog->hide();
    // It closes as every drop-down does; a press on its own button toggles it.
    core::HideWhenFocusLeaves(lvw_ProjectLog, [this] { return cmd_WorkedDown; });

    core::EntryForm form(this);
    form.add(0, 0, QStringLiteral("Project"), core::Beside(this, {cmb_Projects, cmd_AddProject}), core::Entry::Required)
        .add(1, 0, QStringLiteral("Task"), txt_Task, core::Entry::Required)
        .add(2, 0, QStringLiteral("Estimated Starting"),
             core::Beside(this, {cmb_DayEstimatedStarting, cmb_MonthEstimatedStarting, cmb_YearEstimatedStarting}),
             core::Entry::Required)
        .add(3, 0, QStringLiteral("Estimated Closing"),
             core::Beside(this, {cmb_DayEstimatedClosing, cmb_MonthEstimatedClosing, cmb_YearEstimatedClosing}),
             core::Entry::Required)
        .add(0, 1, QStringLiteral("Estimated Hours"), txt_EstimateHours)
        .add(1, 1, QStringLiteral("Worked Hours"), core::Beside(this, {txt_Worked, cmd_WorkedDown}))
        .add(2, 1, QStringLiteral("Cost/Hour"), txt_CostHour);
    layout->addLayout(form.grid());

    const core::EntryButtons buttons = core::MakeEntryButtons(this, {.editName = QStringLiteral("cmd_Edit")});
    // The standard add button serves as Clear here: it empties the entry part through
    // ResetTaskEntry.
    cmd_Clear = buttons.add;
    cmd_Clear->setObjectName(QStringLiteral("cmd_Clear"));
    cmd_Save = buttons.save;
    cmd_Edit = buttons.edit;
    cmd_Delete = buttons.remove;
    // UpdateTaskButtons is what enables these once the fields are valid.
    for (CommandButton* button : {cmd_Save, cmd_Edit, cmd_Delete})
        button->setEnabled(false);
    layout->addLayout(core::ButtonRow({cmd_Clear, cmd_Save, cmd_Edit, cmd_Delete}));
}

void frm_Tasks::buildSearch(QVBoxLayout* layout)
{
    fra_Search = new QGroupBox(QStringLiteral("Search"), this);
    fra_Search->setObjectName(QStringLiteral("fra_Search"));
    cmb_s_Projects = core::MakeCombo(fra_Search, QStringLiteral("cmb_s_Projects"), {.widthTwips = 3000});
    cmb_s_Tasks = core::MakeCombo(fra_Search, QStringLiteral("cmb_s_Tasks"), {.widthTwips = 3000});
    const core::DateLists from = core::MakeDateLists(fra_Search, QStringLiteral("cmb_s_"), QStringLiteral("From"));
    cmb_s_DayFrom = from.day;
    cmb_s_MonthFrom = from.month;
    cmb_s_YearFrom = from.year;
    const core::DateLists to = core::MakeDateLists(fra_Search, QStringLiteral("cmb_s_"), QStringLiteral("To"));
    cmb_s_DayTo = to.day;
    cmb_s_MonthTo = to.month;
    cmb_s_YearTo = to.year;
    // The six lists are kept together so inOrder can check From against To before a search or
    // print.
    searchRange_ = {cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom, cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo};
    cmb_Print = core::MakeCombo(fra_Search, QStringLiteral("cmb_Print"), {.widthTwips = 2600});
    cmd_Search = core::MakeBoldButton(fra_Search, QStringLiteral("Search"), QStringLiteral("cmd_Search"),
                                      core::ButtonColour::Search);
    cmd_Print = core::MakeBoldButton(fra_Search, QStringLiteral("Print"), QStringLiteral("cmd_Print"),
                                     core::ButtonColour::Print);

    auto* search = new QGridLayout(fra_Search);
    search->setHorizontalSpacing(10);
    search->setVerticalSpacing(6);
    search->addWidget(new QLabel(QStringLiteral("Project"), fra_Search), 0, 0);
    search->addWidget(cmb_s_Projects, 0, 1);
    search->addWidget(new QLabel(QStringLiteral("Estimated Starting"), fra_Search), 0, 2);
    search->addWidget(core::Beside(fra_Search, {cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom}), 0, 3);
    search->addWidget(new QLabel(QStringLiteral("Task"), fra_Search), 1, 0);
    search->addWidget(cmb_s_Tasks, 1, 1);
    search->addWidget(new QLabel(QStringLiteral("Estimated Closing"), fra_Search), 1, 2);
    search->addWidget(core::Beside(fra_Search, {cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo}), 1, 3);
    // Kept as a member so setMode can hide it together with the print list.
    printCaption_ = new QLabel(QStringLiteral("Print"), fra_Search);
    search->addWidget(printCaption_, 2, 0);
    search->addWidget(cmb_Print, 2, 1);
    search->addLayout(core::ButtonRow({cmd_Search, cmd_Print}), 2, 2, 1, 2);
    layout->addWidget(fra_Search);
}

void frm_Tasks::buildList(QVBoxLayout* layout)
{
    lvw_Tasks = new ListView(this);
    lvw_Tasks->setObjectName(QStringLiteral("lvw_Tasks"));
    // Project names run to thirty letters; hours, costs and dates need less than the project.
    const struct {
        const char* title;
        int width;
    } columns[kTaskListColumnCount] = {{"Project", 2500},  {"Task", 1800},    {"Hours", 800}, {"Cost", 700},
                                       {"Starting", 1300}, {"Closing", 1300}, {"Days", 800},  {"project_id", 0}};
    for (const auto& column : columns)
        lvw_Tasks->addColumn(QString::fromLatin1(column.title), column.width);
    // Hours, costs and days show whole, the list as wide as its columns and a scroll bar.
    for (int column : {kColHours, kColCost, kColDays}) {
        lvw_Tasks->setColumnAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        core::FitFigureColumn(lvw_Tasks, column, core::kWidestAmount);
    }
    // The list is at least 9500 twips wide, wider when its columns together need more.
    lvw_Tasks->setMinimumWidth(std::max(TwipsToPixels(9500), core::WidthForColumns(lvw_Tasks)));
    lvw_Tasks->setFixedHeight(TwipsToPixels(3000));
    totalsRow_ = new QWidget(this);
    totalsRow_->setObjectName(QStringLiteral("totalsRow"));
    txt_TotalHours = core::MakeTotalField(totalsRow_, QStringLiteral("txt_TotalHours"));
    txt_TotalDays = core::MakeTotalField(totalsRow_, QStringLiteral("txt_TotalDays"));
    // The totals row is exactly one total field high.
    totalsRow_->setFixedHeight(txt_TotalDays->sizeHint().height());
    core::NamesTakeRoom(lvw_Tasks, {kColProject, kColTask}, {totalsRow_});
    cmd_Start =
        core::MakeBoldButton(this, QStringLiteral("Start"), QStringLiteral("cmd_Start"), core::ButtonColour::Print);
    // Disabled until a task is ticked in choice mode.
    cmd_Start->setEnabled(false);
    layout->addWidget(lvw_Tasks);
    // Cancels the layout's 8-pixel spacing, so the totals sit right under the list.
    layout->addSpacing(-8);
    layout->addWidget(totalsRow_);
    layout->addLayout(core::ButtonRow({cmd_Start}));
}

void frm_Tasks::connectHandlers()
{
    connect(cmd_Clear, &QPushButton::clicked, this, &frm_Tasks::cmd_Clear_Click);
    connect(cmd_Save, &QPushButton::clicked, this, &frm_Tasks::cmd_Save_Click);
    connect(cmd_Edit, &QPushButton::clicked, this, &frm_Tasks::cmd_Edit_Click);
    connect(cmd_Delete, &QPushButton::clicked, this, &frm_Tasks::cmd_Delete_Click);
    connect(cmd_Search, &QPushButton::clicked, this, &frm_Tasks::cmd_Search_Click);
    connect(cmd_Print, &QPushButton::clicked, this, &frm_Tasks::cmd_Print_Click);
    connect(cmd_Start, &QPushButton::clicked, this, &frm_Tasks::cmd_Start_Click);
    connect(cmd_AddProject, &QToolButton::clicked, this, &frm_Tasks::cmd_AddProject_Click);
    connect(cmd_WorkedDown, &QToolButton::clicked, this, &frm_Tasks::cmd_WorkedDown_Click);
    connect(cmb_s_Projects, &ComboBox::clicked, this, &frm_Tasks::cmb_s_Projects_Click);
    connect(lvw_Tasks, &ListView::itemClick, this, &frm_Tasks::lvw_Tasks_ItemClick);
    connect(lvw_Tasks, &ListView::itemCheck, this, &frm_Tasks::lvw_Tasks_ItemCheck);
    // One handler for the project and the task text: each change re-checks which entry buttons
    // apply.
    const auto buttons = [this] { TrapErrors([this] { UpdateTaskButtons(); }); };
    connect(cmb_Projects, &ComboBox::clicked, this, buttons);
    connect(txt_Task, &QLineEdit::textChanged, this, buttons);
    // A new day needs no refill of its list, only the buttons and the estimate.
    connect(cmb_DayEstimatedStarting, &ComboBox::clicked, this, [this] { estimatedDateChanged(); });
    connect(cmb_DayEstimatedClosing, &ComboBox::clicked, this, [this] { estimatedDateChanged(); });
    // A new month or year refills its day list; on the estimated dates the
    // buttons and the estimate follow.
    const auto refillDays = [this](ComboBox* day, ComboBox* month, ComboBox* year) {
        TrapErrors([=, this] {
            // The month list is zero-based, so index 1 refills the days for month 2 of the year
            // shown; with no month chosen the refill is skipped.
            if (month->currentIndex() >= 0)
                core::FillDayCombo(day, month->currentIndex() + 1, core::LeadingNumber(year->currentText()), QString());
            estimatedDateChanged();
        });
    };
    for (ComboBox* combo : {cmb_MonthEstimatedStarting, cmb_YearEstimatedStarting})
        connect(combo, &ComboBox::clicked, this, [this, refillDays] {
            refillDays(cmb_DayEstimatedStarting, cmb_MonthEstimatedStarting, cmb_YearEstimatedStarting);
        });
    for (ComboBox* combo : {cmb_MonthEstimatedClosing, cmb_YearEstimatedClosing})
        connect(combo, &ComboBox::clicked, this, [this, refillDays] {
            refillDays(cmb_DayEstimatedClosing, cmb_MonthEstimatedClosing, cmb_YearEstimatedClosing);
        });
    // The search dates refill their day lists through the shared helper instead.
    core::DaysFollowMonth(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom);
    core::DaysFollowMonth(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo);
    // The totals follow their columns when a column is resized or the list scrolls sideways.
    connect(lvw_Tasks->header(), &QHeaderView::sectionResized, this, [this] { placeTotals(); });
    connect(lvw_Tasks->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeTotals(); });
    // Esc anywhere on the screen folds the worked-time list away.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut works while focus is on any child of the screen.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, lvw_ProjectLog, &QWidget::hide);
}

void frm_Tasks::Form_Load()
{
    const core::AppState& app = core::App();
    // Used as the default estimate and as the hours of one day when estimates and list rows are
    // computed.
    officeHoursPerDay_ = OfficeHoursPerDay(app.OfficeStartTime, app.OfficeEndTime);
    cmb_Print->clear();
    // The order matters: the chosen index is mapped to a report kind when printing.
    for (const char* kind : {"Project Days", "Project Hour Cost", "Project Employee Hour"})
        cmb_Print->addItem(QString::fromLatin1(kind));
    cmb_Print->setListIndex(0);
    setDefaultRange();
    txt_EstimateHours->setText(QString::number(officeHoursPerDay_));
    ResetTaskEntry();
    // Run after the reset, since the reset holds back estimate updates while it refills the dates.
    ComputeEstimatedHours();
    cmd_Start->setEnabled(false);
}

void frm_Tasks::setDefaultRange()
{
    // Both ranges are filled first; then only From is moved to the start DefaultRangeStart gives
    // for today and the finance start month.
    core::FillDateCombos(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom, QString());
    core::FillDateCombos(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo, QString());
    core::ShowListsDate(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom,
                        DefaultRangeStart(platform::sys::Today(), core::App().FinanceStartMonth));
}

void frm_Tasks::setMode(bool choice)
{
    choiceMode_ = choice;
    // Check boxes and Start exist only in choice mode.
    lvw_Tasks->setCheckBoxes(choice);
    cmd_Start->setVisible(choice);
    // Opened for the choice by a login without the right to keep tasks: the choice alone.
    if (choice && !core::HasRight(core::Number(core::Screen::ProjectsAndTasks), core::RightTest::Granted))
        for (QWidget* keeping : std::initializer_list<QWidget*>{cmd_Clear, cmd_Save, cmd_Edit, cmd_Delete, cmd_Print,
                                                                printCaption_, cmb_Print, cmd_AddProject})
            keeping->hide();
    core::FitNameColumns(lvw_Tasks); // a tick box beside each project
    placeTotals();
}

void frm_Tasks::closeEvent(QCloseEvent* event)
{
    bool closes = false;
    // Order matters: an open quick-add window must close first, then a required choice blocks;
    // only after both passes is the pending choice cleared. A failure in the trap leaves closes
    // false, so the screen stays open.
    TrapErrors([&] {
        core::AppState& app = core::App();
        if (app.MasterScreenOpen && !CloseProjectsQuickAdd())
            return;
        if (app.MustChooseProject) {
            platform::ui::inform(kChooseAndStart);
            cmb_Projects->setFocus();
            return;
        }
        app.ProjectChoicePending = false;
        closes = true;
    });
    if (closes)
        event->accept();
    else
        event->ignore();
}

QDate frm_Tasks::estimatedStarting() const
{
    return core::ListsDate(cmb_DayEstimatedStarting, cmb_MonthEstimatedStarting, cmb_YearEstimatedStarting);
}

QDate frm_Tasks::estimatedClosing() const
{
    return core::ListsDate(cmb_DayEstimatedClosing, cmb_MonthEstimatedClosing, cmb_YearEstimatedClosing);
}

TaskSearch frm_Tasks::searchFields() const
{
    TaskSearch search = rangeOnly();
    // Index 0 is the "All" entry, sent as 0.
    search.projectId = cmb_s_Projects->currentIndex() > 0 ? cmb_s_Projects->currentCode() : 0;
    search.taskId = cmb_s_Tasks->currentIndex() > 0 ? cmb_s_Tasks->currentCode() : 0;
    return search;
}

TaskEntry frm_Tasks::entryFields() const
{
    TaskEntry entry;
    // Read without an index check; UpdateTaskButtons enables Save and Edit only when a real
    // project is chosen.
    entry.projectId = cmb_Projects->currentCode();
    entry.typedName = txt_Task->text();
    entry.hours = core::LeadingNumber(txt_EstimateHours->text());
    entry.costHour = core::LeadingNumber(txt_CostHour->text());
    entry.starting = estimatedStarting();
    entry.closing = estimatedClosing();
    return entry;
}

void frm_Tasks::ResetTaskEntry()
{
    // Set before the refills below, whose change signals would otherwise recompute the estimate
    // and the buttons halfway through.
    resettingEntry_ = true;
    entryMode_ = core::EntryMode::Add;
    selectedTaskId_ = 0;
    // Clears the flag even if a step below throws.
    const auto done = qScopeGuard([this] { resettingEntry_ = false; });
    core::FillDateCombos(cmb_DayEstimatedStarting, cmb_MonthEstimatedStarting, cmb_YearEstimatedStarting, QString());
    core::FillDateCombos(cmb_DayEstimatedClosing, cmb_MonthEstimatedClosing, cmb_YearEstimatedClosing, QString());
    LoadProjectCombos();
    txt_Task->clear();
    txt_Task->setReadOnly(false);
    txt_EstimateHours->setText(QString::number(officeHoursPerDay_));
    txt_Worked->setText(QStringLiteral("00:00:00"));
    lvw_ProjectLog->clear();
    txt_CostHour->clear();
    // The list is reloaded on the date range alone, dropping any project or task filter of the
    // search.
    LoadTaskList(rangeOnly());
    // Cleared by hand here because the guard fires only on return, and UpdateTaskButtons would
    // otherwise return early.
    resettingEntry_ = false;
    UpdateTaskButtons();
}

void frm_Tasks::ComputeEstimatedHours()
{
    // During a reset the estimate is set directly from the office hours instead.
    if (resettingEntry_)
        return;
    txt_EstimateHours->setText(
        QString::number(EstimatedHours(estimatedStarting(), estimatedClosing(), officeHoursPerDay_)));
}

void frm_Tasks::UpdateTaskButtons()
{
    if (resettingEntry_)
        return;
    // Valid means a real project, a non-blank task and a closing after the starting date.
    const bool valid = cmb_Projects->currentIndex() > 0 && !txt_Task->text().trimmed().isEmpty() &&
                       IsClosingAfterStarting(estimatedStarting(), estimatedClosing());
    // Add mode enables only Save; Edit mode enables Edit and Delete. Example: in Edit mode with a
    // blank task name all three are off.
    cmd_Save->setEnabled(valid && entryMode_ == core::EntryMode::Add);
    cmd_Edit->setEnabled(valid && entryMode_ == core::EntryMode::Edit);
    cmd_Delete->setEnabled(valid && entryMode_ == core::EntryMode::Edit);
}

void frm_Tasks::LoadTaskList(const TaskSearch& search)
{
    // rows_ stays in the same order as the list items, which lvw_Tasks_ItemClick relies on to map
    // a clicked item back to its row.
    rows_ = LoadTaskRows(search, officeHoursPerDay_);
    lvw_Tasks->clear();
    for (const TaskListRow& row : rows_) {
        // The key is "T" and the task id, e.g. task 42 gives "T42"; cmd_Start_Click passes it to
        // TaskIdFromKey.
        ListItem* item = lvw_Tasks->addItem(QStringLiteral("T") + QString::number(row.taskId), row.projectName);
        // Column 0 is the item's own text, so the sub-items start at the task column.
        for (int column = kColTask; column < kTaskListColumnCount; ++column)
            ListView::setSubItem(item, column, row.columnText(TaskListColumn(column)));
    }
    const TaskTotals totals = SumTaskRows(rows_);
    txt_TotalHours->setText(ListNumber(totals.hours));
    txt_TotalDays->setText(ListNumber(totals.days));
    // No task is ticked in a fresh list, so there is nothing to start.
    cmd_Start->setEnabled(false);
    core::FitNameColumns(lvw_Tasks);
    placeTotals();
}

void frm_Tasks::LoadProjectCombos()
{
    const core::SqlQuery projects = ProjectsQuery();
    // One query feeds both lists, with "Select" or "All" as the placeholder at index 0.
    core::FillComboFromQuery(cmb_Projects, projects, QStringLiteral("Select"));
    core::FillComboFromQuery(cmb_s_Projects, projects, QStringLiteral("All"));
}

void frm_Tasks::placeTotals()
{
    // Each total is moved under its own column inside the totals row.
    core::PlaceTotalUnder(txt_TotalHours, lvw_Tasks, kColHours, totalsRow_);
    core::PlaceTotalUnder(txt_TotalDays, lvw_Tasks, kColDays, totalsRow_);
}

void frm_Tasks::estimatedDateChanged()
{
    TrapErrors([this] {
        // Both calls return at once while a reset is running.
        UpdateTaskButtons();
        ComputeEstimatedHours();
    });
}

void frm_Tasks::showWorkedTime(int taskId)
{
    const std::vector<WorkedRow> worked = WorkedByEmployee(taskId);
    lvw_ProjectLog->clear();
    for (const WorkedRow& row : worked) {
        // Keys are "E" and the employee id; the worked seconds are shown as hours, minutes and
        // seconds.
        ListItem* item = lvw_ProjectLog->addItem(QStringLiteral("E") + QString::number(row.empId), row.empName);
        ListView::setSubItem(item, 1, core::SecondsToHms(row.seconds));
    }
    core::FitFigureColumn(lvw_ProjectLog, 1);
    // The field shows the sum of the rows just listed.
    txt_Worked->setText(core::SecondsToHms(TotalWorkedSeconds(worked)));
}

void frm_Tasks::cmb_s_Projects_Click()
{
    TrapErrors([this] {
        // The task list is refilled for the chosen project, with "All" first.
        core::FillComboFromQuery(cmb_s_Tasks, ProjectTasksQuery(cmb_s_Projects->currentCode()), QStringLiteral("All"));
    });
}

void frm_Tasks::lvw_Tasks_ItemClick(QTreeWidgetItem* item)
{
    TrapErrors([this, item] {
        const int index = item ? lvw_Tasks->indexOf(item) : -1;
        // Guards against a null item and against an item without a matching row in rows_.
        if (index < 0 || index >= int(rows_.size()))
            return;
        const TaskListRow row = rows_[size_t(index)];
        entryMode_ = core::EntryMode::Edit;
        selectedTaskId_ = row.taskId;
        core::SelectComboItem(cmb_Projects, row.projectId, QString());
        txt_Task->setText(row.taskName.trimmed());
        txt_CostHour->setText(EntryNumber(row.costHour)); // as stored: Edit keeps it unless retyped
        core::ShowListsDate(cmb_DayEstimatedStarting, cmb_MonthEstimatedStarting, cmb_YearEstimatedStarting,
                            row.starting);
        core::ShowListsDate(cmb_DayEstimatedClosing, cmb_MonthEstimatedClosing, cmb_YearEstimatedClosing, row.closing);
        // The stored estimate, not the one the dates give.
        txt_EstimateHours->setText(ListNumber(row.hours));
        UpdateTaskButtons();
        // Fills the drop-down of worked time per employee for the chosen task.
        showWorkedTime(row.taskId);
    });
}

void frm_Tasks::lvw_Tasks_ItemCheck(QTreeWidgetItem* item)
{
    TrapErrors([this, item] {
        const bool ticked = item && ListView::isChecked(item);
        // One tick at a time: the item just ticked keeps it.
        for (int i = 0; i < lvw_Tasks->count(); ++i) {
            ListItem* other = lvw_Tasks->item(i);
            if (other != item && ListView::isChecked(other))
                lvw_Tasks->setChecked(other, false);
        }
        const core::AppState& app = core::App();
        // Outside a pending choice no tick may stay and nothing can be started.
        if (!app.ProjectChoicePending) {
            if (ticked)
                lvw_Tasks->setChecked(item, false);
            cmd_Start->setEnabled(false);
            return;
        }
        // Work is started by an employee: a login without one has nothing to start.
        cmd_Start->setEnabled(ticked && app.Login.CurrentEmpId > 0);
    });
}

void frm_Tasks::cmd_Start_Click()
{
    std::optional<TaskChoice> choice;
    // Takes the first ticked item; with none ticked the choice stays empty and StartTask receives
    // it as such.
    for (int i = 0; i < lvw_Tasks->count() && !choice; ++i) {
        ListItem* item = lvw_Tasks->item(i);
        if (ListView::isChecked(item))
            choice = TaskChoice{TaskIdFromKey(ListView::key(item)), item->text(kColProject),
                                ListView::subItem(item, kColTask)};
    }
    // The screen closes only on a true result from the trap, and the close still passes
    // closeEvent's rules.
    if (TrapErrors([&choice] { StartTask(choice); }))
        close();
}

void frm_Tasks::cmd_WorkedDown_Click()
{
    // Under the worked hours, kept inside the screen: where it would pass the
    // right edge it ends under the drop-down button instead, and where it
    // would pass the bottom it opens above the field.
    const QPoint field = txt_Worked->mapTo(this, QPoint(0, 0));
    const QSize size = lvw_ProjectLog->size();
    int x = field.x();
    // Example: screen 800 wide, field at x 600, list 260 wide: 860 passes the edge, so the list
    // ends at the right edge of the button.
    if (x + size.width() > width())
        x = cmd_WorkedDown->mapTo(this, QPoint(cmd_WorkedDown->width(), 0)).x() - size.width();
    // Clamps the list to the screen width even after the shift.
    x = std::max(0, std::min(x, width() - size.width()));
    int y = field.y() + txt_Worked->height();
    if (y + size.height() > height())
        y = std::max(0, field.y() - size.height());
    lvw_ProjectLog->move(x, y);
    // Toggles visibility; the position is computed even when the call hides the list.
    lvw_ProjectLog->setVisible(!lvw_ProjectLog->isVisible());
    if (lvw_ProjectLog->isVisible()) {
        lvw_ProjectLog->raise();
        lvw_ProjectLog->setFocus();
    }
}

void frm_Tasks::cmd_Clear_Click()
{
    TrapErrors([this] { ResetTaskEntry(); });
}

void frm_Tasks::cmd_Save_Click()
{
    TrapErrors([this] {
        // A duplicate name keeps the fields as typed for correction; a successful store resets the
        // entry and reloads the list.
        if (InsertTask(entryFields()) == TaskSaveResult::DuplicateName) {
            platform::ui::inform(kTaskExists);
            txt_Task->setFocus();
            return;
        }
        ResetTaskEntry();
        platform::ui::inform(QStringLiteral("Stored Successfully"));
    });
}

void frm_Tasks::cmd_Edit_Click()
{
    TrapErrors([this] {
        // Applies the fields to the task picked from the list.
        const TaskSaveResult result = UpdateTask(selectedTaskId_, entryFields());
        if (result == TaskSaveResult::DuplicateName) {
            platform::ui::inform(kTaskExists);
            txt_Task->setFocus();
            return;
        }
        ResetTaskEntry();
        platform::ui::inform(QStringLiteral("Edited Successfully"));
    });
}

void frm_Tasks::cmd_Delete_Click()
{
    TrapErrors([this] {
        const auto refuse = [this] {
            platform::ui::inform(kTaskLinked);
            cmb_Projects->setFocus();
        };
        // A task linked to employees is refused before the question is asked.
        if (TaskHasEmployees(selectedTaskId_))
            return refuse();
        if (!platform::ui::question(QStringLiteral("Are you sure to delete?")))
            return;
        // The delete tests again: another user may have started the task meanwhile.
        if (!DeleteTask(selectedTaskId_))
            return refuse();
        ResetTaskEntry();
        platform::ui::inform(QStringLiteral("Deleted Successfully"));
    });
}

void frm_Tasks::cmd_Search_Click()
{
    TrapErrors([this] {
        // The list is reloaded only when From does not come after To.
        if (searchRange_.inOrder())
            LoadTaskList(searchFields());
    });
}

void frm_Tasks::cmd_Print_Click()
{
    TrapErrors([this] {
        if (!searchRange_.inOrder())
            return;
        const TaskSearch search = searchFields();
        core::ReportRequest& request = core::App().Report;
        // The index of the print list picks the report kind, in the order Form_Load added them.
        request.ReportType = ProjectReportKind(cmb_Print->currentIndex());
        request.ReportSelectionFormula = TasksSelectionFormula(search);
        // Formula values 1 and 2 carry the From and To bounds of the search.
        request.ReportFormulaValues[1] = TaskReportDateValue(search.from);
        request.ReportFormulaValues[2] = TaskReportDateValue(search.to);
        core::frm_Report::ShowReport();
    });
}

void frm_Tasks::cmd_AddProject_Click()
{
    // The projects window opens through the quick-add caller, tied to this screen's number and the
    // project list it feeds.
    quickAdd->open([] { return static_cast<QWidget*>(ShowProjectsQuickAdd()); },
                   core::Number(core::Screen::ProjectsAndTasks), QString(), cmb_Projects);
}

} // namespace worktime
