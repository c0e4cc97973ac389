/*
 * Runs the approval screen for time entries. The upper box picks one pending entry by employee,
 * date and start time. The lower box searches entries into a list with tick boxes. A chosen
 * decision, with manager comments, is saved for either the ticked rows or the picked entry.
 * ResetApproval refills the combos and reloads the search; it runs at start, after Add and after
 * each successful save. List row i always shows entries_[i], and ticking, showing and saving all
 * rely on that. The From, To and Reason combos are filled side by side, so one index names one
 * entry in all three.
 */
#include "time/frm_AttendanceApproval.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "core/ScreenLook.h"
#include "core/frm_Report.h"
#include "core/TextBoxKeys.h"
#include "masters/Lookups.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"
#include "time/Attendance.h"

namespace worktime {

using platform::ui::ComboBox;
using platform::ui::ListView;
using platform::ui::TrapErrors;
using platform::ui::TwipsToPixels;

namespace {

// Builds a row key of "E" followed by the id in decimal, with a minus sign for negatives: 305
// gives "E305" and -7 gives "E-7". Digits are collected lowest first, then copied back in reverse.
QString TimeEntryKey(int timeEntryId)
{
    // Made in one piece: the list keys every row.
    char16_t text[16];
    int size = 0;
    char16_t digits[12];
    int count = 0;
    // Negating in 64 bits keeps the smallest int from overflowing. Its ten digits, the letter and
    // the sign still fit the sixteen-place buffer.
    qint64 rest = timeEntryId < 0 ? -qint64(timeEntryId) : timeEntryId;
    do {
        digits[count++] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    text[size++] = u'E';
    if (timeEntryId < 0)
        text[size++] = u'-';
    while (count > 0)
        text[size++] = digits[--count];
    // QChar holds one UTF-16 unit, the same as char16_t, so the buffer is read as size characters
    // without conversion.
    return QString(reinterpret_cast<const QChar*>(text), size);
}

} // namespace

// Both boxes are built before handlers are connected, so every connected widget exists. The Group
// By items go in before ResetApproval selects the first of them. Their order is the index that
// cmd_Print_Click turns into a report kind.
frm_AttendanceApproval::frm_AttendanceApproval(QWidget* parent) : QWidget(parent)
{
    core::SetUpWorkingScreen(this, QStringLiteral("frm_AttendanceApproval"), QStringLiteral("Approval"));
    buildEntry();
    buildSearch();
    connectHandlers();
    cmb_GroupBy->addItem(QStringLiteral("None"));
    cmb_GroupBy->addItem(QStringLiteral("Employee"));
    cmb_GroupBy->addItem(QStringLiteral("Applied For"));
    ResetApproval();
}

void frm_AttendanceApproval::buildEntry()
{
    fra_Entry = new QGroupBox(this);
    fra_Entry->setObjectName(QStringLiteral("fra_Entry"));
    cmb_Employee = core::MakeCombo(fra_Entry, QStringLiteral("cmb_Employee"), {.widthTwips = 2500});
    cmb_Date = core::MakeCombo(fra_Entry, QStringLiteral("cmb_Date"), {.widthTwips = 1600});
    cmb_TimeFrom = core::MakeCombo(fra_Entry, QStringLiteral("cmb_TimeFrom"), {.widthTwips = 1350});
    cmb_TimeTo = core::MakeCombo(fra_Entry, QStringLiteral("cmb_TimeTo"), {.widthTwips = 1350});
    // To, Applied for and Reason stay disabled here. cmb_TimeFrom_Click moves them to the entry
    // chosen by its start time.
    cmb_TimeTo->setEnabled(false);
    cmb_AppliedFor = core::MakeCombo(fra_Entry, QStringLiteral("cmb_AppliedFor"), {.widthTwips = 1600});
    cmb_AppliedFor->setEnabled(false);
    cmb_Reason = core::MakeCombo(fra_Entry, QStringLiteral("cmb_Reason"), {.widthTwips = 4000});
    cmb_Reason->setEnabled(false);
    txt_HRComments = core::MakeTextBox(fra_Entry, QStringLiteral("txt_HRComments"));
    txt_HRComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_HRComments->setFixedHeight(TwipsToPixels(700));
    cmb_Approval = core::MakeCombo(fra_Entry, QStringLiteral("cmb_Approval"), {.widthTwips = 1600});
    cmd_Add = core::MakeBoldButton(fra_Entry, QStringLiteral("Add"), QStringLiteral("cmd_Add"));
    cmd_Save = core::MakeBoldButton(fra_Entry, QStringLiteral("Save"), QStringLiteral("cmd_Save"));

    auto* grid = new QGridLayout(fra_Entry);
    grid->setHorizontalSpacing(12);
    // Captions belong to fra_Entry. The flag marks a field that must be filled, and here it is
    // used only for Approval.
    const auto caption = [this](const QString& text, bool required = false) {
        return core::EntryCaption(fra_Entry, text, required);
    };
    grid->addWidget(caption(QStringLiteral("Employee")), 0, 0);
    grid->addWidget(caption(QStringLiteral("Date")), 0, 1);
    grid->addWidget(caption(QStringLiteral("From")), 0, 2);
    grid->addWidget(caption(QStringLiteral("To")), 0, 3);
    grid->addWidget(caption(QStringLiteral("Applied for")), 0, 4);
    grid->addWidget(cmb_Employee, 1, 0);
    grid->addWidget(cmb_Date, 1, 1);
    grid->addWidget(cmb_TimeFrom, 1, 2);
    grid->addWidget(cmb_TimeTo, 1, 3);
    grid->addWidget(cmb_AppliedFor, 1, 4);
    grid->addWidget(caption(QStringLiteral("Reason")), 2, 0);
    grid->addWidget(cmb_Reason, 2, 1, 1, 4);
    grid->addWidget(caption(QStringLiteral("Manager Comments")), 3, 0);
    grid->addWidget(txt_HRComments, 3, 1, 1, 4);
    grid->addWidget(caption(QStringLiteral("Approval"), true), 4, 0);
    grid->addWidget(cmb_Approval, 4, 1);
    grid->addLayout(core::ButtonRow({cmd_Add, cmd_Save}), 4, 2, 1, 3);
    // Column 5 takes the spare width, so the fields keep their set widths at the left.
    grid->setColumnStretch(5, 1);
}

void frm_AttendanceApproval::buildSearch()
{
    fra_Search = new QGroupBox(this);
    fra_Search->setObjectName(QStringLiteral("fra_Search"));
    cmb_s_Employee = core::MakeCombo(fra_Search, QStringLiteral("cmb_s_Employee"), {.widthTwips = 2500});
    // Editable so that a name can be typed to search by. NoInsert keeps a typed name out of the
    // items, and readSearch compares the text with the chosen item to tell the two apart.
    cmb_s_Employee->setEditable(true);
    cmb_s_Employee->setInsertPolicy(QComboBox::NoInsert);
    cmb_s_AppliedFor = core::MakeCombo(fra_Search, QStringLiteral("cmb_s_AppliedFor"), {.widthTwips = 1600});
    cmb_GroupBy = core::MakeCombo(fra_Search, QStringLiteral("cmb_GroupBy"), {.widthTwips = 1400});
    const core::DateLists from = core::MakeDateLists(fra_Search, QStringLiteral("cmb_s_"), QStringLiteral("From"),
                                                     {.dayTwips = 650, .monthTwips = 1750, .yearTwips = 850});
    cmb_s_DayFrom = from.day;
    cmb_s_MonthFrom = from.month;
    cmb_s_YearFrom = from.year;
    const core::DateLists to = core::MakeDateLists(fra_Search, QStringLiteral("cmb_s_"), QStringLiteral("To"),
                                                   {.dayTwips = 650, .monthTwips = 1750, .yearTwips = 850});
    cmb_s_DayTo = to.day;
    cmb_s_MonthTo = to.month;
    cmb_s_YearTo = to.year;
    // searchRange_ holds the six date combos, from-date first, so readSearch can read both dates
    // through it alone.
    searchRange_ = {cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom, cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo};
    chk_SelectAll = new QCheckBox(QStringLiteral("Select All"), fra_Search);
    chk_SelectAll->setObjectName(QStringLiteral("chk_SelectAll"));
    cmd_Search = core::MakeBoldButton(fra_Search, QStringLiteral("Search"), QStringLiteral("cmd_Search"),
                                      core::ButtonColour::Search);
    cmd_Print = core::MakeBoldButton(fra_Search, QStringLiteral("Print"), QStringLiteral("cmd_Print"),
                                     core::ButtonColour::Print);

    auto* grid = new QGridLayout(fra_Search);
    grid->setHorizontalSpacing(12);
    grid->addWidget(new QLabel(QStringLiteral("Employee"), fra_Search), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Applied for"), fra_Search), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Group By"), fra_Search), 0, 2);
    grid->addWidget(cmb_s_Employee, 1, 0);
    grid->addWidget(cmb_s_AppliedFor, 1, 1);
    grid->addWidget(cmb_GroupBy, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Date From"), fra_Search), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Date To"), fra_Search), 2, 1);
    grid->addWidget(core::Beside(fra_Search, {cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom}), 3, 0);
    grid->addWidget(core::Beside(fra_Search, {cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo}), 3, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8); // a row inside the grid does not take the grid's spacing: the buttons would touch
    buttons->addWidget(chk_SelectAll);
    buttons->addStretch();
    buttons->addWidget(cmd_Search);
    buttons->addWidget(cmd_Print);
    grid->addLayout(buttons, 4, 0, 1, 4);
    grid->setColumnStretch(3, 1);

    lsv_Entry = new ListView(this);
    lsv_Entry->setObjectName(QStringLiteral("lsv_Entry"));
    lsv_Entry->setCheckBoxes(true);
    // This column order must match the order in which LoadTimeEntries appends texts. The positions
    // passed to NamesTakeRoom also refer to it. The last four columns have width 0: they are
    // hidden but carried by every row.
    const struct {
        const char* title;
        int width;
    } columns[kTimeEntryColumnCount] = {
        {"Date", 1700}, {"Employee", 2000},   {"From", 1000},         {"To", 1000},
        {"For", 1200},  {"Reason", 2500},     {"Approval", 1000},     {"attendance_id", 0},
        {"emp_id", 0},  {"timing_status", 0}, {"approval_status", 0},
    };
    for (const auto& column : columns)
        lsv_Entry->addColumn(QString::fromLatin1(column.title), column.width);
    lsv_Entry->setMinimumHeight(TwipsToPixels(3500));
    core::GivesWayToRoom(lsv_Entry, 1500);
    core::NamesTakeRoom(lsv_Entry, {kEntryEmployee, kEntryReason});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fra_Entry);
    layout->addWidget(fra_Search);
    // Stretch 1 gives the list all spare height, while the two boxes keep their own.
    layout->addWidget(lsv_Entry, 1);
    // The list shows every column whole, its last ("Approval") included, beside a vertical scroll bar.
    int listTwips = 0;
    // The visible widths add up to 10400 twips. Adding the scroll bar, both list frames, the
    // layout margins and 4 more pixels gives the least width, which is never under 10500 twips.
    for (const auto& column : columns)
        listTwips += column.width;
    const QMargins margins = layout->contentsMargins();
    setMinimumWidth(
        std::max(TwipsToPixels(10500), TwipsToPixels(listTwips) + style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                                           2 * lsv_Entry->frameWidth() + margins.left() + margins.right() + 4));
}

void frm_AttendanceApproval::connectHandlers()
{
    connect(cmb_Employee, &ComboBox::clicked, this, &frm_AttendanceApproval::cmb_Employee_Click);
    connect(cmb_Date, &ComboBox::clicked, this, &frm_AttendanceApproval::cmb_Date_Click);
    connect(cmb_TimeFrom, &ComboBox::clicked, this, &frm_AttendanceApproval::cmb_TimeFrom_Click);
    connect(cmb_Approval, &ComboBox::clicked, this, &frm_AttendanceApproval::cmb_Approval_Click);
    connect(lsv_Entry, &ListView::itemCheck, this, &frm_AttendanceApproval::lsv_Entry_ItemCheck);
    connect(chk_SelectAll, &QCheckBox::clicked, this, &frm_AttendanceApproval::chk_SelectAll_Click);
    connect(cmd_Add, &QPushButton::clicked, this, &frm_AttendanceApproval::cmd_Add_Click);
    connect(cmd_Save, &QPushButton::clicked, this, &frm_AttendanceApproval::cmd_Save_Click);
    connect(cmd_Search, &QPushButton::clicked, this, &frm_AttendanceApproval::cmd_Search_Click);
    connect(cmd_Print, &QPushButton::clicked, this, &frm_AttendanceApproval::cmd_Print_Click);
    // A month or year chosen offers only that month's days.
    core::DaysFollowMonth(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom);
    core::DaysFollowMonth(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo);
}

// All steps run inside one TrapErrors call, and a failing step ends the refill there.
void frm_AttendanceApproval::ResetApproval()
{
    TrapErrors([this] {
        // The employees are read once and fill both the entry combo and the search combo, each
        // under its own first row. The attendance kinds are filled the same way.
        const std::vector<core::CodeName> employees = masters::EmployeeNamesWithBlanks();
        core::FillComboFromRows(cmb_Employee, employees, QStringLiteral("[Selected]"), 0, 0);
        core::FillComboFromRows(cmb_s_Employee, employees, QStringLiteral("All"), 0, 0);
        const core::SqlQuery kinds = AttendanceKindsQuery();
        core::FillComboFromQuery(cmb_AppliedFor, kinds, QStringLiteral("Select"), 0, 0);
        core::FillComboFromQuery(cmb_s_AppliedFor, kinds, QStringLiteral("All"), 0, 0);
        cmb_Approval->clear();
        // This order matters because cmd_Save_Click stores the index plus one. Approved is saved
        // as 2 and Rejected as 3, and Select at 0 keeps Save disabled.
        cmb_Approval->addItem(QStringLiteral("Select"));
        cmb_Approval->addItem(QStringLiteral("Approved"));
        cmb_Approval->addItem(QStringLiteral("Rejected"));
        cmb_Approval->setListIndex(0);
        core::FillDateCombos(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom, QString());
        core::FillDateCombos(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo, QString());
        cmb_s_DayFrom->setListIndex(0);
        TimeEntrySearch search;
        // A range that cannot be read leaves the list as it was. Otherwise the list is refilled,
        // which also unticks every row.
        if (readSearch(search))
            LoadTimeEntries(search);
        // Called after the reload, since the ticked count it reads changes when the list is
        // refilled.
        UpdateApprovalSaveButton();
        cmb_GroupBy->setListIndex(0);
    });
}

// Returns false only when the date range cannot be read in order, before the employee and kind are
// read. Callers then load or print nothing.
bool frm_AttendanceApproval::readSearch(TimeEntrySearch& search)
{
    if (!searchRange_.readInOrder(search.from, search.to))
        return false;
    // The employee chosen from the list, by its code: two employees may share
    // a name. A name typed over the list counts only when none is chosen.
    const int index = cmb_s_Employee->currentIndex();
    // Worked case: choose the employee at row 3, then edit the text so it no longer equals that
    // row's text. The texts then differ, so empId is 0 and the edited text becomes typedName.
    const bool chosen = index > 0 && cmb_s_Employee->itemText(index) == cmb_s_Employee->currentText();
    search.empId = chosen ? cmb_s_Employee->itemCode(index) : 0;
    // Whenever no employee is chosen, the combo's current text travels as typedName.
    search.typedName = search.empId > 0 ? QString() : cmb_s_Employee->currentText();
    // Row 0 is the "All" row that ResetApproval puts first. It, like no choice at all, searches
    // every kind as 0.
    search.kind = cmb_s_AppliedFor->currentIndex() > 0 ? cmb_s_AppliedFor->currentCode() : 0;
    return true;
}

// The entries are read before the list is cleared, so a read that throws leaves the list and
// entries_ still matching each other.
void frm_AttendanceApproval::LoadTimeEntries(const TimeEntrySearch& search)
{
    // Qualified so the call reaches the namespace function, not this member of the same name,
    // which would hide it.
    std::vector<TimeEntryRow> entries = worktime::LoadTimeEntries(search);
    lsv_Entry->clear();
    entries_ = std::move(entries);
    // A list filled afresh has no row ticked, and the Select All box says so.
    chk_SelectAll->setCheckState(Qt::Unchecked);
    const QLocale english(QLocale::English);
    // The entries come by date: each date's text is made once, and the small
    // numbers of the hidden columns come back row after row.
    QDate shownDate;
    QString dateText;
    std::vector<QString> numbers;
    // Values 0 to 4095 are kept as texts, indexed by value; other values are made each time. The
    // cache grows to the larger of value+1 and double its size. From empty, 37 grows it to 38,
    // then 100 grows it to 101, then 150 grows it to 202.
    const auto number = [&numbers](int value) {
        constexpr int kKept = 4096;
        if (value < 0 || value >= kKept)
            return QString::number(value);
        if (size_t(value) >= numbers.size())
            numbers.resize(std::max(size_t(value) + 1, numbers.size() * 2));
        QString& text = numbers[size_t(value)];
        // A null text marks a slot not yet made. QString::number never gives a null text, so each
        // slot is made once.
        if (text.isNull())
            text = QString::number(value);
        return text;
    };
    std::vector<ListView::KeyedTexts> rows;
    rows.reserve(entries_.size());
    for (const TimeEntryRow& entry : entries_) {
        if (entry.date != shownDate || dateText.isNull()) {
            shownDate = entry.date;
            dateText = english.toString(entry.date, QStringLiteral("MMM dd, yyyy"));
        }
        // Appended one by one: a list built from braces copies every text twice.
        QStringList texts;
        texts.reserve(kTimeEntryColumnCount);
        texts.append(dateText);
        texts.append(entry.employee);
        texts.append(entry.from);
        texts.append(entry.to);
        texts.append(entry.kind);
        texts.append(entry.reason);
        texts.append(ApprovalText(entry.approvalStatus));
        texts.append(QString::number(entry.attendanceId));
        texts.append(number(entry.empId));
        texts.append(number(entry.timingStatus));
        texts.append(number(entry.approvalStatus));
        // Each row is keyed by its time-entry id through TimeEntryKey.
        rows.push_back({TimeEntryKey(entry.timeEntryId), std::move(texts)});
    }
    lsv_Entry->addItems(std::move(rows));
    core::FitNameColumns(lsv_Entry);
}

// Save needs a decision other than Select, and something to apply it to. That is either a ticked
// row, or an employee past row 0, a date past Select and a start time all chosen above. For
// example, Approved with no ticks and the date still on Select leaves Save disabled.
void frm_AttendanceApproval::UpdateApprovalSaveButton()
{
    const bool entryChosen =
        cmb_TimeFrom->currentIndex() >= 0 && cmb_Date->currentIndex() > 0 && cmb_Employee->currentIndex() > 0;
    cmd_Save->setEnabled(cmb_Approval->currentIndex() > 0 && (lsv_Entry->checkedCount() > 0 || entryChosen));
}

// Empties the three parallel combos together with dayEntries_ and puts Applied for back on its
// first row.
void frm_AttendanceApproval::clearDayEntries()
{
    cmb_TimeFrom->clear();
    cmb_TimeTo->clear();
    cmb_Reason->clear();
    dayEntries_.clear();
    if (cmb_AppliedFor->count() > 0) // empty while the screen first fills its lists
        cmb_AppliedFor->setListIndex(0);
}

// The dates offered are those PendingDatesQuery gives for the employee's code, under a Select row.
// The date combo is enabled only when at least one date follows that row.
void frm_AttendanceApproval::cmb_Employee_Click()
{
    TrapErrors([this] {
        // Row 0 also passes this test, so choosing the top row queries with that row's code.
        if (cmb_Employee->currentIndex() >= 0)
            core::FillComboFromQuery(cmb_Date, PendingDatesQuery(cmb_Employee->currentCode()), QStringLiteral("Select"),
                                     0, 0);
        cmb_Date->setEnabled(cmb_Date->count() >= 2);
        UpdateApprovalSaveButton();
    });
}

// cmb_Date's codes are attendance ids: EntriesOfDay reads the day by one, and showRow selects a
// date by entry.attendanceId. Each entry adds one item to each of the three combos in the same
// order, so index i is entry i in all of them. From carries the time-entry id and To carries the
// timing status.
void frm_AttendanceApproval::cmb_Date_Click()
{
    TrapErrors([this] {
        clearDayEntries();
        if (cmb_Date->currentIndex() > 0) {
            dayEntries_ = EntriesOfDay(cmb_Date->currentCode());
            for (const TimeEntryRow& entry : dayEntries_) {
                cmb_TimeFrom->addItem(entry.from, entry.timeEntryId);
                cmb_TimeTo->addItem(entry.to, entry.timingStatus);
                cmb_Reason->addItem(entry.reason);
            }
        }
        // With no entries the start-time combo is disabled, and Save can then only use ticked
        // rows.
        if (cmb_TimeFrom->count() == 0) {
            cmb_TimeFrom->setEnabled(false);
        } else {
            cmb_TimeFrom->setListIndex(0);
            cmb_TimeFrom->setEnabled(true);
        }
        UpdateApprovalSaveButton();
    });
}

// Moves To and Reason to From's index, then picks the Applied for row whose code equals the timing
// status stored with To's item. With nothing chosen, To and Reason are emptied and Applied for
// goes back to its first row.
void frm_AttendanceApproval::cmb_TimeFrom_Click()
{
    TrapErrors([this] {
        const int index = cmb_TimeFrom->currentIndex();
        if (index < 0) {
            cmb_TimeTo->setListIndex(-1);
            cmb_Reason->setListIndex(-1);
            if (cmb_AppliedFor->count() > 0)
                cmb_AppliedFor->setListIndex(0);
        } else {
            cmb_TimeTo->setListIndex(index);
            cmb_Reason->setListIndex(index);
            core::SelectComboItem(cmb_AppliedFor, cmb_TimeTo->currentCode(), QString());
        }
        UpdateApprovalSaveButton();
    });
}

void frm_AttendanceApproval::cmb_Approval_Click()
{
    UpdateApprovalSaveButton();
}

// checking_ is set for the whole handler, so chk_SelectAll_Click does nothing while the box is
// updated from here.
void frm_AttendanceApproval::lsv_Entry_ItemCheck(QTreeWidgetItem* row)
{
    checking_ = true;
    TrapErrors([this, row] {
        const int checked = lsv_Entry->checkedCount();
        const int all = lsv_Entry->count();
        // The entry part shows the row whose mark changed when it is the only one ticked.
        const auto showRow = [this, row] {
            // The row's index in the list is also its index into entries_. An index outside
            // entries_ is ignored.
            const int index = lsv_Entry->indexOf(row);
            if (index < 0 || index >= int(entries_.size()))
                return;
            const TimeEntryRow& entry = entries_[size_t(index)];
            core::SelectComboItem(cmb_Employee, entry.empId, QString());
            core::SelectComboItem(cmb_Date, entry.attendanceId, QString());
            // The start time is looked up by time-entry id among the items cmb_TimeFrom holds
            // after the date is selected. If it is absent, the start time stays as it was.
            const int position = platform::ui::FindComboCode(cmb_TimeFrom, entry.timeEntryId);
            if (position >= 0)
                cmb_TimeFrom->setListIndex(position);
        };
        // Cases by ticked count. None unticks the box and resets the employee. All ticks the box.
        // Exactly one of several grays the box and shows that row. Two or more, but not all,
        // resets the employee and leaves the box as it was. A list of one ticked row counts as
        // both all and one, so the box is checked and the row shown.
        if (checked == 0) {
            chk_SelectAll->setCheckState(Qt::Unchecked);
            cmb_Employee->setListIndex(0);
        } else if (checked == all) {
            chk_SelectAll->setCheckState(Qt::Checked);
            if (checked == 1)
                showRow();
            else
                cmb_Employee->setListIndex(0);
        } else if (checked == 1) {
            chk_SelectAll->setCheckState(Qt::PartiallyChecked);
            showRow();
        } else {
            cmb_Employee->setListIndex(0);
        }
        UpdateApprovalSaveButton();
    });
    checking_ = false;
}

// Ticks or unticks every list row to match the box, then updates Save.
void frm_AttendanceApproval::chk_SelectAll_Click()
{
    if (checking_)
        return;
    // Only the ticks of the list gray the box; a click goes between unchecked and checked.
    if (chk_SelectAll->checkState() == Qt::PartiallyChecked)
        chk_SelectAll->setCheckState(Qt::Checked);
    // Setting PartiallyChecked from lsv_Entry_ItemCheck makes the box tristate. Turning that off
    // here keeps a later click from stepping from unchecked to grayed.
    chk_SelectAll->setTristate(false);
    // A click on a grayed box goes on to checked: every row is then ticked.
    const bool tick = chk_SelectAll->checkState() != Qt::Unchecked;
    const int rows = lsv_Entry->count();
    for (int i = 0; i < rows; ++i)
        lsv_Entry->setChecked(lsv_Entry->item(i), tick);
    UpdateApprovalSaveButton();
}

void frm_AttendanceApproval::cmd_Add_Click()
{
    // Add refills the combos and reloads the search as at start.
    ResetApproval();
}

void frm_AttendanceApproval::cmd_Save_Click()
{
    bool saved = false;
    TrapErrors([this, &saved] {
        std::vector<int> ids;
        // Ticked rows win over the entry picked above. With any row ticked, only the ticked rows'
        // time-entry ids are saved, taken by position in entries_. Otherwise the start time's id
        // is used when it is above 0.
        const bool fromList = lsv_Entry->checkedCount() > 0;
        if (!fromList) {
            const int index = cmb_TimeFrom->currentIndex();
            if (index >= 0 && cmb_TimeFrom->itemCode(index) > 0)
                ids.push_back(cmb_TimeFrom->itemCode(index));
        } else {
            const int rows = lsv_Entry->count();
            // The loop stops at the shorter of the list and entries_.
            for (int i = 0; i < rows && i < int(entries_.size()); ++i)
                if (ListView::isChecked(lsv_Entry->item(i)))
                    ids.push_back(entries_[size_t(i)].timeEntryId);
        }
        // The status is the Approval index plus one (Approved 2, Rejected 3), and the manager
        // comments are sent as typed.
        SaveDecisions(ids, cmb_Approval->currentIndex() + 1, txt_HRComments->toPlainText());
        // saved turns true only when SaveDecisions returns. A failure therefore shows no message
        // and leaves the screen as it is.
        saved = true;
    });
    if (!saved)
        return;
    platform::ui::inform(kStored);
    // Resetting after the message reloads the combos and the search results.
    ResetApproval();
}

void frm_AttendanceApproval::cmd_Search_Click()
{
    // Uses the same read and load as ResetApproval; a range that cannot be read leaves the list
    // unchanged.
    TrapErrors([this] {
        TimeEntrySearch search;
        if (readSearch(search))
            LoadTimeEntries(search);
    });
}

void frm_AttendanceApproval::cmd_Print_Click()
{
    // Fills the shared report request from the same search the list uses, then opens the report; a
    // search that cannot be read opens nothing.
    TrapErrors([this] {
        TimeEntrySearch search;
        if (!readSearch(search))
            return;
        core::ReportRequest& request = core::App().Report;
        // Group By's index, 0 to 2 in the order the constructor added the items, picks the report
        // kind. Formula values 1 and 2 carry the from and to dates.
        request.ReportType = ApprovalReportKind(cmb_GroupBy->currentIndex());
        request.ReportSelectionFormula = ApprovalSelectionFormula(search);
        request.ReportFormulaValues[1] = ReportDateValue(search.from);
        request.ReportFormulaValues[2] = ReportDateValue(search.to);
        core::frm_Report::ShowReport();
    });
}

} // namespace worktime
