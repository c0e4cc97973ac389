#include "time/frm_Tasks.h"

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

const QString kModeAdd = QStringLiteral("Add");
const QString kModeEdit = QStringLiteral("Edit");
constexpr int kProjectsAndTasksScreen = 19;
constexpr int kKeyDigits = 1;  // key filter: digits
constexpr int kKeyDecimal = 3; // key filter: digits and "."
const QString kChooseAndStart = QStringLiteral("Select your Project/Task and click start");

QLineEdit* MakeField(QWidget* parent, const QString& name, int widthTwips)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFixedWidth(TwipsToPixels(widthTwips));
    return field;
}

ComboBox* MakeList(QWidget* parent, const QString& name, int widthTwips)
{
    auto* combo = new ComboBox(parent);
    combo->setObjectName(name);
    combo->setFixedWidth(TwipsToPixels(widthTwips));
    return combo;
}

QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    row->addStretch();
    return box;
}

QLineEdit* MakeTotal(QWidget* parent, const QString& name)
{
    auto* total = new QLineEdit(parent);
    total->setObjectName(name);
    total->setReadOnly(true);
    total->setAlignment(Qt::AlignRight);
    QFont font = total->font();
    font.setBold(true);
    total->setFont(font);
    return total;
}

// The date three lists show: day, month by position, year; invalid while
// one has no choice.
QDate ListDate(const ComboBox* day, const ComboBox* month, const ComboBox* year)
{
    if (day->currentIndex() < 0 || month->currentIndex() < 0 || year->currentIndex() < 0)
        return {};
    return QDate(int(core::LeadingNumber(year->currentText())), month->currentIndex() + 1,
                 int(core::LeadingNumber(day->currentText())));
}

// Shows a date in three lists. A year outside the lists (ten years either
// side of today) is added, so that any stored date can be shown.
void ShowListDate(ComboBox* day, ComboBox* month, ComboBox* year, const QDate& date)
{
    if (!date.isValid())
        return;
    day->setListIndex(std::min(date.day() - 1, day->count() - 1));
    month->setListIndex(date.month() - 1);
    const QString yearText = QString::number(date.year());
    int yearIndex = year->findText(yearText);
    if (yearIndex < 0) {
        const bool before = year->count() > 0 && date.year() < int(core::LeadingNumber(year->itemText(0)));
        yearIndex = before ? 0 : year->count();
        year->insertItem(yearIndex, yearText);
    }
    year->setListIndex(yearIndex);
    // The day list follows the month and year; the day is chosen again on it.
    day->setListIndex(date.day() - 1);
}

} // namespace

frm_Tasks::frm_Tasks(QWidget* parent) : QWidget(parent), entryMode_(kModeAdd)
{
    setObjectName(QStringLiteral("frm_Tasks"));
    setWindowTitle(QStringLiteral("Projects/Tasks"));
    QLayout* entry = buildEntry();
    buildSearch();
    buildList();

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    for (CommandButton* button : {cmd_Clear, cmd_Save, cmd_Edit, cmd_Delete})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(entry);
    layout->addLayout(buttons);
    layout->addWidget(fra_Search);
    layout->addWidget(lvw_Tasks);
    layout->addSpacing(-8);
    layout->addWidget(totalsRow_);
    auto* startRow = new QHBoxLayout;
    startRow->addStretch();
    startRow->addWidget(cmd_Start);
    layout->addLayout(startRow);

    quickAdd = new masters::QuickAddCaller([this] { LoadProjectCombos(); }, this);
    connectHandlers();
    TrapErrors([this] { Form_Load(); });
}

QLayout* frm_Tasks::buildEntry()
{
    cmb_Projects = MakeList(this, QStringLiteral("cmb_Projects"), 3300);
    const int fieldHeight = cmb_Projects->sizeHint().height();
    cmd_AddProject = new QToolButton(this);
    cmd_AddProject->setObjectName(QStringLiteral("cmd_AddProject"));
    cmd_AddProject->setText(QStringLiteral("+"));
    cmd_AddProject->setToolTip(QStringLiteral("Add a project"));
    cmd_AddProject->setFixedSize(fieldHeight, fieldHeight);
    txt_Task = MakeField(this, QStringLiteral("txt_Task"), 3300);
    txt_Task->setMaxLength(50);
    cmb_DayEstimatedStarting = MakeList(this, QStringLiteral("cmb_DayEstimatedStarting"), 750);
    cmb_MonthEstimatedStarting = MakeList(this, QStringLiteral("cmb_MonthEstimatedStarting"), 1500);
    cmb_YearEstimatedStarting = MakeList(this, QStringLiteral("cmb_YearEstimatedStarting"), 1000);
    cmb_DayEstimatedClosing = MakeList(this, QStringLiteral("cmb_DayEstimatedClosing"), 750);
    cmb_MonthEstimatedClosing = MakeList(this, QStringLiteral("cmb_MonthEstimatedClosing"), 1500);
    cmb_YearEstimatedClosing = MakeList(this, QStringLiteral("cmb_YearEstimatedClosing"), 1000);
    txt_EstimateHours = MakeField(this, QStringLiteral("txt_EstimateHours"), 1200);
    txt_EstimateHours->setAlignment(Qt::AlignRight);
    txt_EstimateHours->setMaxLength(9);
    core::InstallKeyFilter(txt_EstimateHours, kKeyDigits);
    txt_Worked = MakeField(this, QStringLiteral("txt_Worked"), 1200);
    txt_Worked->setAlignment(Qt::AlignRight);
    txt_Worked->setEnabled(false);
    cmd_WorkedDown = new QToolButton(this);
    cmd_WorkedDown->setObjectName(QStringLiteral("cmd_WorkedDown"));
    cmd_WorkedDown->setArrowType(Qt::DownArrow);
    cmd_WorkedDown->setToolTip(QStringLiteral("View Details"));
    cmd_WorkedDown->setFixedSize(fieldHeight, fieldHeight);
    txt_CostHour = MakeField(this, QStringLiteral("txt_CostHour"), 1200);
    txt_CostHour->setAlignment(Qt::AlignRight);
    txt_CostHour->setMaxLength(12);
    core::InstallKeyFilter(txt_CostHour, kKeyDecimal);

    // The worked time per employee drops down under the worked hours.
    lvw_ProjectLog = new ListView(this);
    lvw_ProjectLog->setObjectName(QStringLiteral("lvw_ProjectLog"));
    lvw_ProjectLog->addColumn(QStringLiteral("Employee"), 2400);
    lvw_ProjectLog->addColumn(QStringLiteral("Worked"), 1200);
    lvw_ProjectLog->setColumnAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    lvw_ProjectLog->setFixedSize(TwipsToPixels(3900), TwipsToPixels(1600));
    lvw_ProjectLog->hide();

    auto* entry = new QGridLayout;
    entry->setHorizontalSpacing(10);
    entry->setVerticalSpacing(6);
    entry->addWidget(core::EntryCaption(this, QStringLiteral("Project"), true), 0, 0);
    entry->addWidget(Row(this, {cmb_Projects, cmd_AddProject}), 0, 1);
    entry->addWidget(core::EntryCaption(this, QStringLiteral("Task"), true), 1, 0);
    entry->addWidget(txt_Task, 1, 1);
    entry->addWidget(core::EntryCaption(this, QStringLiteral("Estimated Starting"), true), 2, 0);
    entry->addWidget(Row(this, {cmb_DayEstimatedStarting, cmb_MonthEstimatedStarting, cmb_YearEstimatedStarting}), 2,
                     1);
    entry->addWidget(core::EntryCaption(this, QStringLiteral("Estimated Closing"), true), 3, 0);
    entry->addWidget(Row(this, {cmb_DayEstimatedClosing, cmb_MonthEstimatedClosing, cmb_YearEstimatedClosing}), 3, 1);
    entry->addWidget(core::EntryCaption(this, QStringLiteral("Estimated Hours")), 0, 3);
    entry->addWidget(txt_EstimateHours, 0, 4);
    entry->addWidget(core::EntryCaption(this, QStringLiteral("Worked Hours")), 1, 3);
    entry->addWidget(Row(this, {txt_Worked, cmd_WorkedDown}), 1, 4);
    entry->addWidget(core::EntryCaption(this, QStringLiteral("Cost/Hour")), 2, 3);
    entry->addWidget(txt_CostHour, 2, 4);
    entry->setColumnMinimumWidth(2, 30);
    entry->setColumnStretch(5, 1);

    cmd_Clear = core::MakeBoldButton(this, QStringLiteral("Add"), QStringLiteral("cmd_Clear"), QColor(128, 255, 255));
    cmd_Save = core::MakeBoldButton(this, QStringLiteral("Save"), QStringLiteral("cmd_Save"), QColor(255, 192, 128));
    cmd_Edit = core::MakeBoldButton(this, QStringLiteral("Edit"), QStringLiteral("cmd_Edit"), QColor(128, 255, 255));
    cmd_Delete =
        core::MakeBoldButton(this, QStringLiteral("Delete"), QStringLiteral("cmd_Delete"), QColor(255, 128, 128));
    for (CommandButton* button : {cmd_Save, cmd_Edit, cmd_Delete})
        button->setEnabled(false);
    return entry;
}

void frm_Tasks::buildSearch()
{
    fra_Search = new QGroupBox(QStringLiteral("Search"), this);
    fra_Search->setObjectName(QStringLiteral("fra_Search"));
    cmb_s_Projects = MakeList(fra_Search, QStringLiteral("cmb_s_Projects"), 3000);
    cmb_s_Tasks = MakeList(fra_Search, QStringLiteral("cmb_s_Tasks"), 3000);
    cmb_s_DayFrom = MakeList(fra_Search, QStringLiteral("cmb_s_DayFrom"), 750);
    cmb_s_MonthFrom = MakeList(fra_Search, QStringLiteral("cmb_s_MonthFrom"), 1500);
    cmb_s_YearFrom = MakeList(fra_Search, QStringLiteral("cmb_s_YearFrom"), 1000);
    cmb_s_DayTo = MakeList(fra_Search, QStringLiteral("cmb_s_DayTo"), 750);
    cmb_s_MonthTo = MakeList(fra_Search, QStringLiteral("cmb_s_MonthTo"), 1500);
    cmb_s_YearTo = MakeList(fra_Search, QStringLiteral("cmb_s_YearTo"), 1000);
    cmb_Print = MakeList(fra_Search, QStringLiteral("cmb_Print"), 2600);
    cmd_Search =
        core::MakeBoldButton(fra_Search, QStringLiteral("Search"), QStringLiteral("cmd_Search"), QColor(255, 128, 255));
    cmd_Print =
        core::MakeBoldButton(fra_Search, QStringLiteral("Print"), QStringLiteral("cmd_Print"), QColor(128, 255, 128));

    auto* search = new QGridLayout(fra_Search);
    search->setHorizontalSpacing(10);
    search->setVerticalSpacing(6);
    search->addWidget(new QLabel(QStringLiteral("Project"), fra_Search), 0, 0);
    search->addWidget(cmb_s_Projects, 0, 1);
    search->addWidget(new QLabel(QStringLiteral("Estimated Starting"), fra_Search), 0, 2);
    search->addWidget(Row(fra_Search, {cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom}), 0, 3);
    search->addWidget(new QLabel(QStringLiteral("Task"), fra_Search), 1, 0);
    search->addWidget(cmb_s_Tasks, 1, 1);
    search->addWidget(new QLabel(QStringLiteral("Estimated Closing"), fra_Search), 1, 2);
    search->addWidget(Row(fra_Search, {cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo}), 1, 3);
    search->addWidget(new QLabel(QStringLiteral("Print"), fra_Search), 2, 0);
    search->addWidget(cmb_Print, 2, 1);
    auto* searchButtons = new QHBoxLayout;
    searchButtons->setSpacing(8);
    searchButtons->addStretch();
    searchButtons->addWidget(cmd_Search);
    searchButtons->addWidget(cmd_Print);
    search->addLayout(searchButtons, 2, 2, 1, 2);
}

void frm_Tasks::buildList()
{
    lvw_Tasks = new ListView(this);
    lvw_Tasks->setObjectName(QStringLiteral("lvw_Tasks"));
    const struct {
        const char* title;
        int width;
    } columns[kTaskListColumnCount] = {{"Project", 1900},  {"Task", 2200},    {"Hours", 900}, {"Cost", 900},
                                       {"Starting", 1250}, {"Closing", 1250}, {"Days", 800},  {"project_id", 0}};
    for (const auto& column : columns)
        lvw_Tasks->addColumn(QString::fromLatin1(column.title), column.width);
    for (int column : {kColHours, kColCost, kColDays})
        lvw_Tasks->setColumnAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    lvw_Tasks->setFixedSize(TwipsToPixels(9300), TwipsToPixels(3000));
    totalsRow_ = new QWidget(this);
    totalsRow_->setObjectName(QStringLiteral("totalsRow"));
    txt_TotalHours = MakeTotal(totalsRow_, QStringLiteral("txt_TotalHours"));
    txt_TotalDays = MakeTotal(totalsRow_, QStringLiteral("txt_TotalDays"));
    totalsRow_->setFixedSize(lvw_Tasks->width(), txt_TotalDays->sizeHint().height());
    cmd_Start = core::MakeBoldButton(this, QStringLiteral("Start"), QStringLiteral("cmd_Start"), QColor(128, 255, 128));
    cmd_Start->setEnabled(false);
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
    const auto buttons = [this] { TrapErrors([this] { UpdateTaskButtons(); }); };
    connect(cmb_Projects, &ComboBox::clicked, this, buttons);
    connect(txt_Task, &QLineEdit::textChanged, this, buttons);
    connect(cmb_DayEstimatedStarting, &ComboBox::clicked, this, [this] { estimatedDateChanged(); });
    connect(cmb_DayEstimatedClosing, &ComboBox::clicked, this, [this] { estimatedDateChanged(); });
    // A new month or year refills its day list; on the estimated dates the
    // buttons and the estimate follow.
    const auto refillDays = [this](ComboBox* day, ComboBox* month, ComboBox* year, bool estimated) {
        TrapErrors([=, this] {
            if (month->currentIndex() >= 0)
                core::FillDayCombo(day, month->currentIndex() + 1, core::LeadingNumber(year->currentText()), QString());
            if (estimated)
                estimatedDateChanged();
        });
    };
    for (ComboBox* combo : {cmb_MonthEstimatedStarting, cmb_YearEstimatedStarting})
        connect(combo, &ComboBox::clicked, this, [this, refillDays] {
            refillDays(cmb_DayEstimatedStarting, cmb_MonthEstimatedStarting, cmb_YearEstimatedStarting, true);
        });
    for (ComboBox* combo : {cmb_MonthEstimatedClosing, cmb_YearEstimatedClosing})
        connect(combo, &ComboBox::clicked, this, [this, refillDays] {
            refillDays(cmb_DayEstimatedClosing, cmb_MonthEstimatedClosing, cmb_YearEstimatedClosing, true);
        });
    for (ComboBox* combo : {cmb_s_MonthFrom, cmb_s_YearFrom})
        connect(combo, &ComboBox::clicked, this,
                [this, refillDays] { refillDays(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom, false); });
    for (ComboBox* combo : {cmb_s_MonthTo, cmb_s_YearTo})
        connect(combo, &ComboBox::clicked, this,
                [this, refillDays] { refillDays(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo, false); });
    // The totals follow their columns when a column is resized or the list scrolls sideways.
    connect(lvw_Tasks->header(), &QHeaderView::sectionResized, this, [this] { placeTotals(); });
    connect(lvw_Tasks->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeTotals(); });
    for (QWidget* field : {txt_Task, txt_EstimateHours, txt_CostHour})
        core::InstallSelectOnFocus(field);
    // Esc anywhere on the screen folds the worked-time list away.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, lvw_ProjectLog, &QWidget::hide);
}

void frm_Tasks::Form_Load()
{
    const core::AppState& app = core::App();
    officeHoursPerDay_ = OfficeHoursPerDay(app.OfficeStartTime, app.OfficeEndTime);
    cmb_Print->clear();
    for (const char* kind : {"Project Days", "Project Hour Cost", "Project Employee Hour"})
        cmb_Print->addItem(QString::fromLatin1(kind));
    cmb_Print->setListIndex(0);
    setDefaultRange();
    txt_EstimateHours->setText(QString::number(officeHoursPerDay_));
    ResetTaskEntry();
    ComputeEstimatedHours();
    cmd_Start->setEnabled(false);
}

void frm_Tasks::setDefaultRange()
{
    core::FillDateCombos(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom, QString());
    core::FillDateCombos(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo, QString());
    ShowListDate(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom,
                 DefaultRangeStart(platform::sys::Today(), core::App().FinanceStartMonth));
}

bool frm_Tasks::event(QEvent* event)
{
    core::KeepFrameFixed(this, event);
    return QWidget::event(event);
}

void frm_Tasks::showEvent(QShowEvent* event)
{
    if (!loaded_) {
        loaded_ = true;
        // The mode is the one of the first show: a choice pending then makes
        // this window the choice, with check boxes and Start.
        choiceMode_ = core::App().ProjectChoicePending;
        lvw_Tasks->setCheckBoxes(choiceMode_);
        cmd_Start->setVisible(choiceMode_);
        // Opened for the choice by a login without the right to keep tasks:
        // the choice alone.
        if (choiceMode_ && !core::HasRight(kProjectsAndTasksScreen, core::RightTest::Granted))
            for (QWidget* keeping :
                 {static_cast<QWidget*>(cmd_Clear), static_cast<QWidget*>(cmd_Save), static_cast<QWidget*>(cmd_Edit),
                  static_cast<QWidget*>(cmd_Delete), static_cast<QWidget*>(cmd_Print), static_cast<QWidget*>(cmb_Print),
                  static_cast<QWidget*>(cmd_AddProject)})
                keeping->hide();
        // The frame takes the size of the mode's own layout.
        layout()->activate();
        adjustSize();
        QWidget::showEvent(event);
        core::FixFrameAndPlace(this);
    } else {
        QWidget::showEvent(event);
    }
    placeTotals();
}

void frm_Tasks::closeEvent(QCloseEvent* event)
{
    bool closes = false;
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
    return ListDate(cmb_DayEstimatedStarting, cmb_MonthEstimatedStarting, cmb_YearEstimatedStarting);
}

QDate frm_Tasks::estimatedClosing() const
{
    return ListDate(cmb_DayEstimatedClosing, cmb_MonthEstimatedClosing, cmb_YearEstimatedClosing);
}

QDate frm_Tasks::searchFrom() const
{
    return ListDate(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom);
}

QDate frm_Tasks::searchTo() const
{
    return ListDate(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo);
}

TaskSearch frm_Tasks::rangeOnly() const
{
    TaskSearch search;
    search.from = searchFrom();
    search.to = searchTo();
    return search;
}

TaskSearch frm_Tasks::searchFields() const
{
    TaskSearch search = rangeOnly();
    search.projectId = cmb_s_Projects->currentIndex() > 0 ? cmb_s_Projects->currentCode() : 0;
    search.taskId = cmb_s_Tasks->currentIndex() > 0 ? cmb_s_Tasks->currentCode() : 0;
    return search;
}

TaskEntry frm_Tasks::entryFields() const
{
    TaskEntry entry;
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
    resettingEntry_ = true;
    entryMode_ = kModeAdd;
    selectedTaskId_ = 0;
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
    LoadTaskList(rangeOnly());
    resettingEntry_ = false;
    UpdateTaskButtons();
}

void frm_Tasks::ComputeEstimatedHours()
{
    if (resettingEntry_)
        return;
    txt_EstimateHours->setText(
        QString::number(EstimatedHours(estimatedStarting(), estimatedClosing(), officeHoursPerDay_)));
}

void frm_Tasks::UpdateTaskButtons()
{
    if (resettingEntry_)
        return;
    const bool valid = cmb_Projects->currentIndex() > 0 && !txt_Task->text().trimmed().isEmpty() &&
                       IsClosingAfterStarting(estimatedStarting(), estimatedClosing());
    cmd_Save->setEnabled(valid && entryMode_ == kModeAdd);
    cmd_Edit->setEnabled(valid && entryMode_ == kModeEdit);
    cmd_Delete->setEnabled(valid && entryMode_ == kModeEdit);
}

void frm_Tasks::LoadTaskList(const TaskSearch& search)
{
    rows_ = LoadTaskRows(search, officeHoursPerDay_);
    lvw_Tasks->clear();
    for (const TaskListRow& row : rows_) {
        ListItem* item = lvw_Tasks->addItem(QStringLiteral("T") + QString::number(row.taskId), row.projectName);
        for (int column = kColTask; column < kTaskListColumnCount; ++column)
            ListView::setSubItem(item, column, row.columnText(TaskListColumn(column)));
    }
    const TaskTotals totals = SumTaskRows(rows_);
    txt_TotalHours->setText(ListNumber(totals.hours));
    txt_TotalDays->setText(ListNumber(totals.days));
    // No task is ticked in a fresh list, so there is nothing to start.
    cmd_Start->setEnabled(false);
    placeTotals();
}

void frm_Tasks::LoadProjectCombos()
{
    const QString projects =
        QStringLiteral("select project_id as code,project_name as name from projects order by project_name");
    core::FillComboFromQuery(cmb_Projects, projects, QStringLiteral("Select"));
    core::FillComboFromQuery(cmb_s_Projects, projects, QStringLiteral("All"));
}

void frm_Tasks::placeTotals()
{
    const int left = lvw_Tasks->x() - totalsRow_->x() + lvw_Tasks->viewport()->x();
    const auto place = [&](QLineEdit* total, int column) {
        const int x = left + lvw_Tasks->header()->sectionViewportPosition(column);
        const int width = lvw_Tasks->header()->sectionSize(column);
        total->setGeometry(x, 0, width, totalsRow_->height());
        total->setVisible(width > 0 && x >= left && x + width <= left + lvw_Tasks->viewport()->width());
    };
    place(txt_TotalHours, kColHours);
    place(txt_TotalDays, kColDays);
}

void frm_Tasks::estimatedDateChanged()
{
    TrapErrors([this] {
        UpdateTaskButtons();
        ComputeEstimatedHours();
    });
}

void frm_Tasks::showWorkedTime(int taskId)
{
    const std::vector<WorkedRow> worked = WorkedByEmployee(taskId);
    lvw_ProjectLog->clear();
    for (const WorkedRow& row : worked) {
        ListItem* item = lvw_ProjectLog->addItem(QStringLiteral("E") + QString::number(row.empId), row.empName);
        ListView::setSubItem(item, 1, core::SecondsToHms(row.seconds));
    }
    txt_Worked->setText(core::SecondsToHms(TotalWorkedSeconds(worked)));
}

void frm_Tasks::cmb_s_Projects_Click()
{
    TrapErrors([this] {
        core::FillComboFromQuery(cmb_s_Tasks,
                                 core::SqlQuery(QStringLiteral("select task_id as code,task_name as name from tasks"
                                                               " where project_id=:project order by task_name"),
                                                {{QStringLiteral(":project"), cmb_s_Projects->currentCode()}}),
                                 QStringLiteral("All"));
    });
}

void frm_Tasks::lvw_Tasks_ItemClick(QTreeWidgetItem* item)
{
    TrapErrors([this, item] {
        const int index = item ? lvw_Tasks->indexOf(item) : -1;
        if (index < 0 || index >= int(rows_.size()))
            return;
        const TaskListRow row = rows_[size_t(index)];
        entryMode_ = kModeEdit;
        selectedTaskId_ = row.taskId;
        core::SelectComboItem(cmb_Projects, row.projectId, QString());
        txt_Task->setText(row.taskName.trimmed());
        txt_CostHour->setText(ListNumber(row.costHour));
        ShowListDate(cmb_DayEstimatedStarting, cmb_MonthEstimatedStarting, cmb_YearEstimatedStarting, row.starting);
        ShowListDate(cmb_DayEstimatedClosing, cmb_MonthEstimatedClosing, cmb_YearEstimatedClosing, row.closing);
        // The stored estimate, not the one the dates give.
        txt_EstimateHours->setText(ListNumber(row.hours));
        UpdateTaskButtons();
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
    for (int i = 0; i < lvw_Tasks->count() && !choice; ++i) {
        ListItem* item = lvw_Tasks->item(i);
        if (ListView::isChecked(item))
            choice = TaskChoice{TaskIdFromKey(ListView::key(item)), item->text(kColProject),
                                ListView::subItem(item, kColTask)};
    }
    if (StartTask(choice))
        close();
}

void frm_Tasks::cmd_WorkedDown_Click()
{
    const QPoint under = txt_Worked->mapTo(this, QPoint(0, txt_Worked->height()));
    lvw_ProjectLog->move(under);
    lvw_ProjectLog->setVisible(!lvw_ProjectLog->isVisible());
    if (lvw_ProjectLog->isVisible())
        lvw_ProjectLog->raise();
}

void frm_Tasks::cmd_Clear_Click()
{
    TrapErrors([this] { ResetTaskEntry(); });
}

void frm_Tasks::cmd_Save_Click()
{
    TrapErrors([this] {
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
        if (UpdateTask(selectedTaskId_, entryFields()) == TaskSaveResult::DuplicateName) {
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
        if (TaskHasEmployees(selectedTaskId_)) {
            platform::ui::inform(kTaskLinked);
            cmb_Projects->setFocus();
            return;
        }
        if (!platform::ui::question(QStringLiteral("Are you sure to delete?")))
            return;
        DeleteTask(selectedTaskId_);
        ResetTaskEntry();
        platform::ui::inform(QStringLiteral("Deleted Successfully"));
    });
}

bool frm_Tasks::datesInOrder()
{
    const QDate from = searchFrom();
    const QDate to = searchTo();
    if (from.isValid() && to.isValid() && to < from) {
        platform::ui::inform(QStringLiteral("From date should be earlier than the To date"));
        cmb_s_DayFrom->setFocus();
        return false;
    }
    return true;
}

void frm_Tasks::cmd_Search_Click()
{
    TrapErrors([this] {
        if (datesInOrder())
            LoadTaskList(searchFields());
    });
}

void frm_Tasks::cmd_Print_Click()
{
    TrapErrors([this] {
        if (!datesInOrder())
            return;
        const TaskSearch search = searchFields();
        core::ReportRequest& request = core::App().Report;
        request.ReportType = ProjectReportKind(cmb_Print->currentIndex());
        request.ReportSelectionFormula = TasksSelectionFormula(search);
        request.ReportFormulaValues[1] = TaskReportDateValue(search.from);
        request.ReportFormulaValues[2] = TaskReportDateValue(search.to);
        core::frm_Report::ShowReport();
    });
}

void frm_Tasks::cmd_AddProject_Click()
{
    quickAdd->open([] { return static_cast<QWidget*>(ShowProjectsQuickAdd()); }, kProjectsAndTasksScreen, QString(),
                   cmb_Projects);
}

} // namespace worktime
