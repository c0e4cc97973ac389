/*
 * Runs the profit-and-loss period screen: two framed rows of month and year lists, a layout list
 * and Refresh and Print buttons. The constructor fills the layout list and calls Lsub_ResetPeriod,
 * which sets the lists to a default period worked out from the finance start month and today's
 * year. A click on any of the four period lists checks the period again through
 * ProfitLossPrintEnabled and turns Print on or off. Print builds a two- or five-year statement
 * from the period. A refusal shows a box; otherwise its values go into the application's shared
 * report request and the report window opens.
 */
#include "finance/frm_ProfitAndLoss.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/InputRoutines.h"
#include "core/ScreenLook.h"
#include "core/frm_Report.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"

namespace finance {

using platform::ui::ComboBox;
using platform::ui::TrapErrors;

namespace {

// A frame holding a caption and a month and a year list side by side.
QGroupBox* PeriodFrame(QWidget* parent, const QString& name, QLabel* caption, ComboBox* month, ComboBox* year)
{
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(name);
    auto* row = new QHBoxLayout(frame);
    // Both frames give their caption the same minimum width, so the From and To month lists start
    // at the same place and line up.
    caption->setMinimumWidth(platform::ui::TwipsToPixels(600));
    row->addWidget(caption);
    row->addWidget(month);
    row->addWidget(year);
    row->addStretch();
    return frame;
}

int YearOf(const ComboBox* year)
{
    // The year comes from the number at the start of the list's text, not from its index, because
    // the year list holds year numbers.
    return int(core::LeadingNumber(year->currentText()));
}

} // namespace

frm_ProfitAndLoss::frm_ProfitAndLoss(QWidget* parent) : QWidget(parent)
{
    core::SetUpWorkingScreen(this, QStringLiteral("frm_ProfitAndLoss"), QStringLiteral("Profit & Loss"));
    buildPeriod();
    connectHandlers();
    // The two items go in this order because cmd_Print_Click reads index 0 as the two-year layout
    // and any other index as five years.
    TrapErrors([this] {
        cmb_Print->clear();
        cmb_Print->addItem(QStringLiteral("Two years"));
        cmb_Print->addItem(QStringLiteral("Five Years"));
        Lsub_ResetPeriod();
    });
}

void frm_ProfitAndLoss::buildPeriod()
{
    lbl_from_date = new QLabel(QStringLiteral("From"), this);
    lbl_from_date->setObjectName(QStringLiteral("lbl_from_date"));
    cmb_MonthFrom = core::MakeCombo(this, QStringLiteral("cmb_MonthFrom"), {.widthTwips = 1700});
    cmb_YearFrom = core::MakeCombo(this, QStringLiteral("cmb_YearFrom"), {.widthTwips = 1000});
    fra_DateFrom = PeriodFrame(this, QStringLiteral("fra_DateFrom"), lbl_from_date, cmb_MonthFrom, cmb_YearFrom);

    lbl_to_date = new QLabel(QStringLiteral("To"), this);
    lbl_to_date->setObjectName(QStringLiteral("lbl_to_date"));
    cmb_MonthTo = core::MakeCombo(this, QStringLiteral("cmb_MonthTo"), {.widthTwips = 1700});
    cmb_YearTo = core::MakeCombo(this, QStringLiteral("cmb_YearTo"), {.widthTwips = 1000});
    Frame2 = PeriodFrame(this, QStringLiteral("Frame2"), lbl_to_date, cmb_MonthTo, cmb_YearTo);

    // These day lists stay hidden; they are only there because FillDateCombos fills a day list
    // along with each month and year list.
    cmb_Day1 = core::MakeCombo(this, QStringLiteral("cmb_Day1"));
    cmb_Day2 = core::MakeCombo(this, QStringLiteral("cmb_Day2"));
    cmb_Day1->hide();
    cmb_Day2->hide();

    Label2 = new QLabel(QStringLiteral("Print"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    cmb_Print = core::MakeCombo(this, QStringLiteral("cmb_Print"), {.widthTwips = 1700});
    // "&&" in the caption shows as one ampersand.
    Label1 = new QLabel(QStringLiteral("Maximum Five years P&L Can Print"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);

    cmd_Add =
        core::MakeBoldButton(this, QStringLiteral("Refresh"), QStringLiteral("cmd_Add"), core::ButtonColour::AddEdit);
    cmd_Print =
        core::MakeBoldButton(this, QStringLiteral("Print"), QStringLiteral("cmd_Print"), core::ButtonColour::Print);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fra_DateFrom);
    layout->addWidget(Frame2);
    auto* printRow = new QHBoxLayout;
    printRow->addWidget(Label2);
    printRow->addWidget(cmb_Print);
    printRow->addSpacing(platform::ui::TwipsToPixels(300));
    printRow->addWidget(Label1);
    printRow->addStretch();
    layout->addLayout(printRow);
    layout->addSpacing(platform::ui::TwipsToPixels(120));
    layout->addLayout(core::ButtonRow({cmd_Add, cmd_Print}));
}

void frm_ProfitAndLoss::connectHandlers()
{
    connect(cmd_Add, &QPushButton::clicked, this, &frm_ProfitAndLoss::cmd_Add_Click);
    connect(cmd_Print, &QPushButton::clicked, this, &frm_ProfitAndLoss::cmd_Print_Click);
    for (ComboBox* list : {cmb_MonthFrom, cmb_YearFrom, cmb_MonthTo, cmb_YearTo})
        connect(list, &ComboBox::clicked, this, [this] { TrapErrors([this] { Lsub_RefreshPrintButton(); }); });
}

ProfitLossPeriod frm_ProfitAndLoss::period() const
{
    // Months are list index plus one, so January at index 0 gives month 1; years come from the
    // list text.
    return {cmb_MonthFrom->currentIndex() + 1, YearOf(cmb_YearFrom), cmb_MonthTo->currentIndex() + 1,
            YearOf(cmb_YearTo)};
}

void frm_ProfitAndLoss::Lsub_ResetPeriod()
{
    const ProfitLossPeriod defaults =
        DefaultProfitLossPeriod(core::App().FinanceStartMonth, platform::sys::Today().year());
    // Refresh also puts the layout back to "Two years".
    cmb_Print->setListIndex(0);
    core::FillDateCombos(cmb_Day1, cmb_MonthFrom, cmb_YearFrom, QString());
    core::FillDateCombos(cmb_Day2, cmb_MonthTo, cmb_YearTo, QString());
    // The From day goes to the first item and the To day to the last, and only when the list has
    // items.
    if (cmb_Day1->count() > 0)
        cmb_Day1->setListIndex(0);
    cmb_MonthFrom->setListIndex(defaults.fromMonth - 1);
    if (cmb_Day2->count() > 0)
        cmb_Day2->setListIndex(cmb_Day2->count() - 1);
    cmb_MonthTo->setListIndex(defaults.toMonth - 1);
    // Years are found by their text, because a year's place in the list does not follow from its
    // number.
    cmb_YearFrom->setListIndex(cmb_YearFrom->findText(QString::number(defaults.fromYear)));
    cmb_YearTo->setListIndex(cmb_YearTo->findText(QString::number(defaults.toYear)));
}

void frm_ProfitAndLoss::Lsub_RefreshPrintButton()
{
    // Print is enabled or disabled from the period as the four lists show it now.
    cmd_Print->setEnabled(ProfitLossPrintEnabled(period()));
}

void frm_ProfitAndLoss::cmd_Add_Click()
{
    TrapErrors([this] { Lsub_ResetPeriod(); });
}

void frm_ProfitAndLoss::cmd_Print_Click()
{
    TrapErrors([this] {
        const int layout = cmb_Print->currentIndex();
        // With no layout chosen, nothing is built or shown.
        if (layout < 0)
            return;
        const int currentYear = platform::sys::Today().year();
        ProfitLossStatement statement;
        if (layout == 0) {
            statement = Lsub_PrintTwoYears(period(), currentYear);
        } else {
            // Only the five-year statement shows the wait cursor; the catch puts the cursor back
            // before rethrowing, so a failure does not leave the hourglass up, and TrapErrors
            // still gets the error.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            try {
                statement = Lsub_PrintFiveYears(period(), currentYear);
            } catch (...) {
                QApplication::restoreOverrideCursor();
                throw;
            }
            QApplication::restoreOverrideCursor();
        }
        // A refused statement opens no report.
        if (statement.refusal != StatementRefusal::None) {
            refuse(statement.refusal);
            return;
        }
        core::ReportRequest& request = core::App().Report;
        // The request is cleared first so nothing from an earlier report is carried over; then
        // statement values 1 to 9 fill formula values 1 to 9, and index 0 is not set.
        request.clear();
        request.ReportType = core::Number(core::Report::ProfitAndLoss);
        for (int value = 1; value <= 9; ++value)
            request.ReportFormulaValues[value] = statement.values[value];
        core::frm_Report::ShowReport();
    });
}

void frm_ProfitAndLoss::refuse(StatementRefusal refusal)
{
    platform::ui::inform(RefusalText(refusal));
    cmb_YearFrom->setFocus();
}

} // namespace finance
