// The sales-call planner and its dialog driven as a user drives them: a drag
// over free slots, the dialog that opens on it, the call in the grid after
// it closes, edits, follow-ups, the clash boxes and the print.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/ScreenSwitcher.h"
#include "core/frm_Report.h"
#include "customers/frm_apps.h"
#include "customers/frm_appointments.h"
#include "platform/db/Db.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"
#include "support/CompanyRows.h"
#include "support/Controls.h"
#include "support/CutText.h"
#include "support/OtherUser.h"
#include "support/ScreenFixture.h"

using customers::frm_appointments;
using customers::frm_apps;
using platform::ui::ComboBox;
using platform::ui::FlexGrid;

namespace {

const QDate kToday(2026, 3, 10);

// Runs `steps` on the sales-call dialog once it is shown modally; the
// dialog is closed by its box afterwards when the steps left it open.
void WhenDialogOpens(std::function<void(frm_appointments*)> steps, bool* ran)
{
    testsupport::WhenModalOpens(
        [steps](QWidget* modal) {
            auto* dialog = qobject_cast<frm_appointments*>(modal);
            ASSERT_TRUE(dialog);
            steps(dialog);
        },
        ran);
}

class PlannerWindow : public testsupport::ScreenFixture<frm_apps> {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        core::App().MaxAppEmployees = 5;
        core::App().Login.CurrentRightsId = 2;
        core::App().Login.CurrentRights = QString(32, QLatin1Char('1'));
        exec("insert into employees (emp_id, emp_firstname, emp_lastname, emp_order) values "
             "(2, 'Ann', 'Lee', 1), (3, 'Bob', 'Ray', 2), (4, 'Cy', 'Moss', 0)");
        exec("insert into customers (customer_id, customer_name, customer_phone, customer_file, customer_status) "
             "values (1, 'Acme', '555', 'F-1', 1), (2, 'Baker', '556', 'F-2', 1)");
        exec("insert into service_category (srv_cat_id, srv_cat_name, srv_cat_parentid, srv_cat_status) "
             "values (1, 'Repair', 0, 1)");
        exec("insert into services (service_id, service_name, service_parentid) values (1, 'Boiler', 1)");
        // Ann: Acme from 10:00 to 11:00 (slots 3 and 4).
        addCall(1, 1, 2, 3, 5, kToday, 1);
    }

    void TearDown() override
    {
        closeScreen();
        core::UnregisterScreenWindow(8);
        area.reset();
        ScreenFixture::TearDown();
    }

    void addCall(int id, int customer, int employee, int from, int to, const QDate& day, int status)
    {
        exec("insert into appointments (app_id, app_customer_id, app_employee_id, app_service_id, app_time_from, "
             "app_time_to, app_date, app_status) values (:id, :c, :e, 1, :f, :t, :d, :s)",
             {{":id", id},
              {":c", customer},
              {":e", employee},
              {":f", from},
              {":t", to},
              {":d", day.toString(Qt::ISODate)},
              {":s", status}});
    }

    QString row(int appId)
    {
        return scalar("select app_customer_id||'|'||app_employee_id||'|'||app_service_id||'|'||app_time_from||'|'||"
                      "app_time_to||'|'||app_date||'|'||app_status from appointments where app_id=:id",
                      {{":id", appId}})
            .toString();
    }

    // The main window's area, for a test that opens a screen through the switcher.
    std::optional<testsupport::ScreenArea> area;
};

} // namespace

TEST_F(PlannerWindow, ShowsTheDaysCallsOfThePlacedEmployees)
{
    addCall(2, 2, 3, 1, 2, kToday, 4);            // Bob: Baker, cancelled
    addCall(3, 2, 4, 1, 2, kToday, 1);            // Cy has no place
    addCall(4, 2, 2, 1, 2, kToday.addDays(1), 1); // tomorrow
    frm_apps* planner = open();
    FlexGrid* grid = planner->grd_Apps;
    EXPECT_EQ(grid->rows(), 18);
    EXPECT_EQ(grid->cols(), 3);
    EXPECT_EQ(grid->textMatrix(0, 0), "Timing");
    EXPECT_EQ(grid->textMatrix(3, 0), "10:00");
    EXPECT_EQ(grid->textMatrix(0, 1), "Ann Lee\r\n( 1 )");
    EXPECT_EQ(grid->textMatrix(0, 2), "Bob Ray\r\n( 1 )");
    EXPECT_EQ(grid->cellForeColor(0, 1), QColor(0, 0, 128));
    for (int r : {3, 4}) {
        EXPECT_EQ(grid->textMatrix(r, 1), "Acme\r\n Phone : 555");
        EXPECT_EQ(grid->cellBackColor(r, 1), QColor(128, 255, 128));
    }
    EXPECT_EQ(grid->textMatrix(5, 1), "");
    EXPECT_EQ(grid->cellBackColor(1, 2), QColor(255, 128, 128));
    EXPECT_TRUE(grid->mergeCells());
    EXPECT_TRUE(grid->mergeCol(1));
    EXPECT_FALSE(grid->mergeCol(0));

    // The arrows move Ann to the second column and back.
    planner->imgRight->click();
    EXPECT_EQ(grid->textMatrix(0, 2), "Ann Lee\r\n( 1 )");
    EXPECT_EQ(grid->textMatrix(3, 2), "Acme\r\n Phone : 555");
    planner->imgLeft->click();
    EXPECT_EQ(grid->textMatrix(0, 1), "Ann Lee\r\n( 1 )");

    // Another day shows its own calls when its calendar closes or with Enter.
    planner->s_app_date->setValue(kToday.addDays(1));
    emit planner->s_app_date->closeUp();
    EXPECT_EQ(grid->textMatrix(1, 1), "Baker\r\n Phone : 556");
    EXPECT_EQ(grid->textMatrix(3, 1), "");
    planner->s_app_date->setValue(kToday);
    EXPECT_EQ(grid->textMatrix(3, 1), "");
    QTest::keyClick(planner->s_app_date, Qt::Key_Return);
    EXPECT_EQ(grid->textMatrix(3, 1), "Acme\r\n Phone : 555");
}

TEST_F(PlannerWindow, ADragOverFreeSlotsEntersANewCallForATypedCustomer)
{
    frm_apps* planner = open();
    bool ran = false;
    WhenDialogOpens(
        [&](frm_appointments* dialog) {
            EXPECT_FALSE(dialog->editMode());
            EXPECT_EQ(dialog->cmb_TimeFrom->currentText(), "11:00");
            EXPECT_EQ(dialog->cmb_TimeTo->currentText(), "12:30");
            EXPECT_EQ(dialog->cmb_Employees->currentText(), "Bob Ray");
            EXPECT_EQ(dialog->dtp_Date->value(), kToday);
            EXPECT_EQ(dialog->cmb_Status->currentText(), "Call");
            // A refresh while the dialog is open keeps what it was handed.
            QMetaObject::invokeMethod(planner->Timer1, "timeout");
            EXPECT_EQ(planner->handOver().SelAppTimeFrom, 5);
            EXPECT_EQ(planner->handOver().SelAppTimeTo, 8);

            QTest::keyClicks(dialog->txt_CustomerName, "corner  shop");
            EXPECT_FALSE(dialog->grd_Customers->isVisible());
            QTest::keyClicks(dialog->txt_PhoneNo, "7x77");
            EXPECT_EQ(dialog->txt_PhoneNo->text(), "777");
            EXPECT_FALSE(dialog->cmd_Save->isEnabled());
            testsupport::Choose(dialog->cmb_ServiceCategory, "Repair-Boiler");
            EXPECT_TRUE(dialog->cmd_Save->isEnabled());
            EXPECT_FALSE(dialog->cmd_Modify->isEnabled());
            EXPECT_FALSE(dialog->cmd_followup->isEnabled());
            dialog->cmd_Save->click();
            EXPECT_FALSE(dialog->isVisible());
        },
        &ran);
    testsupport::DragGridCells(planner->grd_Apps, 7, 2, 5); // 12:00 up to 11:00 in Bob's column
    ASSERT_TRUE(ran);
    EXPECT_TRUE(messages.boxes().empty());
    EXPECT_EQ(scalar("select customer_name||'|'||customer_phone||'|'||ifnull(customer_file,'none') from customers "
                     "where customer_id=3")
                  .toString(),
              "Corner Shop|777|none");
    EXPECT_EQ(count("customers"), 3);
    EXPECT_EQ(row(2), "3|3|1|5|8|2026-03-10|1");
    // The grid shows it once the dialog has closed; the hand-over keeps the
    // selection until the next rebuild, but not the call.
    EXPECT_EQ(planner->grd_Apps->textMatrix(6, 2), "Corner Shop\r\n Phone : 777");
    EXPECT_EQ(planner->grd_Apps->textMatrix(0, 2), "Bob Ray\r\n( 1 )");
    EXPECT_FALSE(planner->handOverPending());
    EXPECT_EQ(planner->handOver().SelAppId, 0);
    EXPECT_EQ(planner->handOver().SelAppTimeFrom, 5);
    QMetaObject::invokeMethod(planner->Timer1, "timeout");
    EXPECT_EQ(planner->handOver().SelAppTimeFrom, 0);
}

TEST_F(PlannerWindow, APickedCustomerMakesNoNewCustomer)
{
    frm_apps* planner = open();
    bool ran = false;
    WhenDialogOpens(
        [&](frm_appointments* dialog) {
            QTest::keyClicks(dialog->txt_CustomerName, "bak");
            ASSERT_TRUE(dialog->grd_Customers->isVisible());
            EXPECT_EQ(dialog->grd_Customers->rows(), 2);
            testsupport::ClickGridCell(dialog->grd_Customers, 1, 2);
            EXPECT_EQ(dialog->txt_CustomerName->text(), "Baker");
            EXPECT_EQ(dialog->txt_PhoneNo->text(), "556");
            EXPECT_TRUE(dialog->txt_PhoneNo->isReadOnly());
            EXPECT_FALSE(dialog->grd_Customers->isVisible());
            testsupport::Choose(dialog->cmb_ServiceCategory, "Repair-Boiler");
            dialog->cmd_Save->click();
        },
        &ran);
    testsupport::ClickGridCell(planner->grd_Apps, 17, 1); // the last slot of the day
    ASSERT_TRUE(ran);
    // The end of the last slot is not in the Time To list: nothing stored.
    EXPECT_EQ(count("appointments"), 1);

    WhenDialogOpens(
        [&](frm_appointments* dialog) {
            QTest::keyClicks(dialog->txt_CustomerName, "bak");
            testsupport::ClickGridCell(dialog->grd_Customers, 1, 2);
            testsupport::Choose(dialog->cmb_ServiceCategory, "Repair-Boiler");
            dialog->cmd_Save->click();
        },
        &ran);
    testsupport::ClickGridCell(planner->grd_Apps, 1, 1);
    EXPECT_EQ(count("customers"), 2);
    EXPECT_EQ(row(2), "2|2|1|1|2|2026-03-10|1");
}

TEST_F(PlannerWindow, AClickOnACallOpensItForEditAndFollowUp)
{
    frm_apps* planner = open();
    bool ran = false;
    // Edit moves the call an hour later.
    WhenDialogOpens(
        [&](frm_appointments* dialog) {
            EXPECT_TRUE(dialog->editMode());
            EXPECT_EQ(dialog->txt_CustomerName->text(), "Acme");
            EXPECT_EQ(dialog->cmb_TimeFrom->currentText(), "10:00");
            EXPECT_EQ(dialog->cmb_TimeTo->currentText(), "11:00");
            EXPECT_EQ(dialog->cmb_ServiceCategory->currentText(), "Repair-Boiler");
            EXPECT_FALSE(dialog->cmd_Save->isEnabled());
            EXPECT_TRUE(dialog->cmd_Modify->isEnabled());
            EXPECT_TRUE(dialog->cmd_followup->isEnabled());
            testsupport::Choose(dialog->cmb_TimeTo, "12:00");
            testsupport::Choose(dialog->cmb_TimeFrom, "11:00");
            testsupport::Choose(dialog->cmb_Status, "Meeting");
            dialog->cmd_Modify->click();
        },
        &ran);
    testsupport::ClickGridCell(planner->grd_Apps, 4, 1);
    ASSERT_TRUE(ran);
    EXPECT_EQ(row(1), "1|2|1|5|7|2026-03-10|3");
    EXPECT_EQ(planner->grd_Apps->textMatrix(6, 1), "Acme\r\n Phone : 555");
    EXPECT_EQ(planner->grd_Apps->cellBackColor(6, 1), QColor(255, 192, 128));

    // Follow Up in the call's own slots clashes with it; on a later day it
    // stores a copy with the status "Follow up"; an earlier day is refused.
    WhenDialogOpens(
        [&](frm_appointments* dialog) {
            messages.expectOk();
            dialog->cmd_followup->click();
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(messages.last().text, "The Employee already have an Sales Call at this time!!!");
            EXPECT_EQ(messages.last().icon, platform::ui::Icon::Exclamation);
            dialog->dtp_Date->setValue(kToday.addDays(-1));
            EXPECT_FALSE(dialog->cmd_followup->isEnabled());
            dialog->dtp_Date->setValue(kToday.addDays(7));
            EXPECT_TRUE(dialog->cmd_followup->isEnabled());
            dialog->cmd_followup->click();
        },
        &ran);
    testsupport::ClickGridCell(planner->grd_Apps, 5, 1);
    EXPECT_EQ(row(1), "1|2|1|5|7|2026-03-10|3");
    EXPECT_EQ(row(2), "1|2|1|5|7|2026-03-17|2");
    EXPECT_EQ(messages.pending(), 0);
}

TEST_F(PlannerWindow, ADragIntoACallIsRefusedAndAHeaderClickOpensTheEmployees)
{
    frm_apps* planner = open();
    messages.expectOk();
    testsupport::DragGridCells(planner->grd_Apps, 2, 1, 3); // a free slot down into Acme's call
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.last().text, "The doctor already have an appointment at this time!!!");
    EXPECT_EQ(messages.last().title, "Hesper");
    EXPECT_EQ(planner->handOver().SelAppTimeFrom, 0);

    area.emplace();
    core::RegisterScreenWindow(8, [] { return new QWidget; });
    // Without right 8 the employees screen stays shut.
    core::App().Login.CurrentRights[7] = QLatin1Char('0');
    messages.expectOk();
    testsupport::ClickGridCell(planner->grd_Apps, 0, 2);
    EXPECT_EQ(messages.last().text, "You are not authorised to open this module");
    EXPECT_EQ(core::ScreenWindow(8), nullptr);
    core::App().Login.CurrentRights[7] = QLatin1Char('1');
    testsupport::ClickGridCell(planner->grd_Apps, 0, 2);
    EXPECT_NE(core::ScreenWindow(8), nullptr);
    EXPECT_EQ(messages.boxes().size(), 2u);
}

TEST_F(PlannerWindow, PrintSendsTheSalesCallsOfTheRange)
{
    ASSERT_TRUE(installTemplates({"CRT_APPOINTMENTS.rpt"}));
    addCall(2, 2, 3, 1, 2, kToday.addDays(-3), 2); // Bob: Baker, a follow-up
    addCall(3, 1, 3, 6, 8, kToday.addDays(1), 3);  // tomorrow: beyond the range
    frm_apps* planner = open();
    EXPECT_EQ(planner->cmb_Type->itemText(0), "Customer");
    EXPECT_EQ(planner->cmb_Value->itemText(0), "All");
    EXPECT_EQ(planner->cmb_Value->count(), 3);
    testsupport::Choose(planner->cmb_Type, "Employee");
    testsupport::Choose(planner->cmb_Value, "Bob Ray");
    testsupport::Choose(planner->cmb_s_MonthFrom, "March");
    testsupport::Choose(planner->cmb_s_DayFrom, "1");
    testsupport::Choose(planner->cmb_s_YearFrom, "2026");
    // A rebuild leaves a range chosen by hand.
    QMetaObject::invokeMethod(planner->Timer1, "timeout");
    EXPECT_EQ(planner->cmb_s_DayFrom->currentText(), "1");
    planner->cmd_applist->click();
    core::frm_Report* report = core::frm_Report::Instance();
    ASSERT_TRUE(report && report->report());
    EXPECT_EQ(core::App().Report.ReportType, 19);
    EXPECT_EQ(report->windowTitle(), "SALES CALLS");
    EXPECT_EQ(report->report()->selectionFormula(),
              "{appointments.app_employee_id}=3 and {appointments.app_date}>=#1-Mar-2026 00:00:00# and "
              "{appointments.app_date}<=#10-Mar-2026 23:59:59#");
    const QStringList texts = report->CRT_VIEWER->report()->pageTexts(0);
    for (const char* text : {"SALES CALLS", "From Mar 01, 2026 to Mar 10, 2026", "Baker", "Bob Ray", "Follow up"})
        EXPECT_TRUE(texts.contains(text)) << text;
    EXPECT_FALSE(texts.contains("Acme"));

    // A To day before the From day prints nothing.
    report->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::App().Report.ReportType = 0;
    testsupport::Choose(planner->cmb_s_MonthTo, "February");
    messages.expectOk();
    planner->cmd_applist->click();
    EXPECT_EQ(messages.last().text, "From date should be earlier than the To date");
    EXPECT_EQ(core::App().Report.ReportType, 0);

    // The days follow the chosen month.
    EXPECT_EQ(planner->cmb_s_DayTo->count(), 28);
}

// A long name with a long phone in a call of one slot is drawn smaller until
// the whole text fits its cell: the phone is never cut at the cell's edge.
TEST_F(PlannerWindow, ALongPhoneIsDrawnWholeInItsCell)
{
    exec("update customers set customer_name='Baker Brothers International Trading',"
         " customer_phone='+971 4 555 1234 / +971 50 123 4567 extension 98' where customer_id=2");
    addCall(2, 2, 3, 1, 2, kToday, 1); // Bob: Baker at 09:00, one slot
    frm_apps* planner = open();
    FlexGrid* grid = planner->grd_Apps;
    QString text = grid->textMatrix(1, 2);
    ASSERT_TRUE(text.endsWith("Phone : +971 4 555 1234 / +971 50 123 4567 extension 98"));
    text.replace("\r\n", "\n");
    const QRect cell = grid->cellRect(1, 2).adjusted(2, 1, -2, -2);
    const auto fits = [&](const QFont& font) {
        const QRect needed =
            QFontMetrics(font).boundingRect(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
        return needed.height() <= cell.height() && needed.width() <= cell.width();
    };
    ASSERT_FALSE(fits(grid->font())) << "the case needs a text that the grid's font cannot show whole";
    const QFont shown = grid->shownFont(1, 2);
    EXPECT_TRUE(fits(shown));
    EXPECT_LT(shown.pointSizeF(), grid->font().pointSizeF());
    // A short entry keeps the grid's font.
    EXPECT_EQ(grid->shownFont(3, 1).pointSizeF(), grid->font().pointSizeF());
}

// A call one or two slots high keeps its phone on one line: the groups of
// the number are never parted by a line break ("+11 9" over "1259071"); a
// phone wider than its cell is drawn smaller instead.
TEST_F(PlannerWindow, APhoneIsNeverBrokenInTheMiddleOfItsNumber)
{
    const QString phone = QStringLiteral("+11 9 1259071 4488 2231 77");
    exec("update customers set customer_name='Baker Brothers', customer_phone=:p where customer_id=2", {{":p", phone}});
    const struct {
        const char* name;
        int to; // the call runs from slot 1 to this slot
    } cases[] = {{"one slot", 2}, {"two slots", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from appointments");
        addCall(2, 2, 3, 1, c.to, kToday, 1); // Bob: Baker from 09:00
        frm_apps* planner = open();
        FlexGrid* grid = planner->grd_Apps;
        ASSERT_TRUE(grid->textMatrix(1, 2).endsWith(phone)) << "the stored phone is shown as stored";
        const QRect cell = grid->cellRect(1, 2).adjusted(2, 1, -2, -2);
        ASSERT_GT(QFontMetrics(grid->font()).horizontalAdvance(phone), cell.width())
            << "the case needs a phone wider than its cell in the grid's font";
        EXPECT_LE(QFontMetrics(grid->shownFont(1, 2)).horizontalAdvance(phone), cell.width());
    }
}

// The dialog on its own, over the hand-over the planner would give it.
class SalesCallDialog : public PlannerWindow {
protected:
    frm_appointments* openDialog(int appId, int from, int to, int employee, const QDate& day = kToday)
    {
        handOver.SelAppId = appId;
        handOver.SelAppTimeFrom = from;
        handOver.SelAppTimeTo = to;
        handOver.SelAppEmployeeId = employee;
        handOver.SelAppDate = day;
        dialog = openAnother<frm_appointments>(handOver);
        return dialog.get();
    }

    void TearDown() override
    {
        dialog.reset();
        PlannerWindow::TearDown();
    }

    customers::SalesCallHandOver handOver;
    std::unique_ptr<frm_appointments> dialog;
};

// The pick list shows a File # made with a prefix and a suffix and a long
// phone whole, and the name beside them (which alone may be cut with "…").
TEST_F(SalesCallDialog, ThePickListShowsWholeFileNumbers)
{
    exec("insert into customers (customer_id, customer_name, customer_phone, customer_file, customer_status) "
         "values (20, 'Hooft Trading', '+44 20 7946 0958 extension 12', 'CF-00001/26', 1)");
    frm_appointments* d = openDialog(0, 4, 4, 3);
    QTest::keyClicks(d->txt_CustomerName, "hooft");
    ASSERT_TRUE(d->grd_Customers->isVisible());
    using customers::CustomerPickCol::Column;
    EXPECT_EQ(d->grd_Customers->shownText(1, Column::FileNo), "CF-00001/26");
    EXPECT_EQ(d->grd_Customers->shownText(1, Column::Phone), "+44 20 7946 0958 extension 12");
    // The list stays inside the dialog.
    EXPECT_LE(d->grd_Customers->geometry().right(), d->width());
    const QString name = d->grd_Customers->shownText(1, Column::Name);
    EXPECT_TRUE(name == "Hooft Trading" || testsupport::IsCutInTheMiddle(name, "Hooft Trading", 0))
        << name.toStdString();
}

TEST_F(SalesCallDialog, TheCustomersOtherCallIsAskedAboutAndNoWritesNothing)
{
    // Acme with Bob at 10:30, while Ann sees Acme from 10:00 to 11:00.
    frm_appointments* d = openDialog(0, 4, 4, 3);
    EXPECT_EQ(d->cmb_TimeFrom->currentText(), "10:30");
    EXPECT_EQ(d->cmb_TimeTo->currentText(), "11:00");
    QTest::keyClicks(d->txt_CustomerName, "acme");
    testsupport::ClickGridCell(d->grd_Customers, 1, 2);
    testsupport::Choose(d->cmb_ServiceCategory, "Repair-Boiler");
    messages.expectNo();
    d->cmd_Save->click();
    EXPECT_EQ(messages.last().text,
              "The customer already have an Sales Call at this time with other Employee. Do you want to save?");
    EXPECT_TRUE(messages.last().yesNo);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(count("appointments"), 1);
    messages.expectYes();
    d->cmd_Save->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(row(2), "1|3|1|4|5|2026-03-10|1");
    EXPECT_EQ(handOver.SelAppCustomerId, 1);
}

TEST_F(SalesCallDialog, TheEmployeesOtherCallStopsTheSaveButAnEditPassesItsOwnSlots)
{
    frm_appointments* d = openDialog(0, 2, 4, 2); // Ann from 09:30, into her call at 10:00
    QTest::keyClicks(d->txt_CustomerName, "walk in");
    QTest::keyClicks(d->txt_PhoneNo, "1");
    testsupport::Choose(d->cmb_ServiceCategory, "Repair-Boiler");
    messages.expectOk();
    d->cmd_Save->click();
    EXPECT_EQ(messages.last().text, "The Employee already have an Sales Call at this time!!!");
    EXPECT_EQ(count("appointments"), 1);
    EXPECT_EQ(count("customers"), 2);
    EXPECT_TRUE(d->cmb_TimeFrom->hasFocus());
    dialog.reset();

    // The call itself, moved half an hour earlier, clashes with nothing; a
    // name typed over the picked one makes its bare customer.
    d = openDialog(1, 3, 5, 2);
    testsupport::Choose(d->cmb_TimeFrom, "09:30");
    testsupport::Choose(d->cmb_TimeTo, "10:30");
    d->txt_CustomerName->setText("Acme North");
    d->cmd_Modify->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(row(1), "3|2|1|2|4|2026-03-10|1");
    EXPECT_EQ(scalar("select customer_name from customers where customer_id=3").toString(), "Acme North");
}

// An Edit of a call that another user deleted, after which its time was
// booked again, is told that the call is gone: not the employee's clash, and
// no question about the customer's other call first. Nothing is written.
TEST_F(SalesCallDialog, AStaleEditOfADeletedCallIsToldGoneBeforeItsTimeIsTaken)
{
    struct Case {
        const char* name;
        const char* booking; // the other user's call in the deleted call's time
    };
    const Case cases[] = {
        {"Ann's time, for Baker", "(2, 2, 2, 1, 3, 5, '2026-03-10', 1)"},
        {"Acme's time, with Bob", "(2, 1, 3, 1, 3, 5, '2026-03-10', 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from appointments");
        addCall(1, 1, 2, 3, 5, kToday, 1);
        frm_appointments* d = openDialog(1, 3, 5, 2);
        ASSERT_TRUE(d->cmd_Modify->isEnabled());
        ASSERT_TRUE(testsupport::WriteWithoutWaiting(
            databasePath(), QStringLiteral("delete from appointments where app_id=1; insert into appointments "
                                           "(app_id, app_customer_id, app_employee_id, app_service_id, "
                                           "app_time_from, app_time_to, app_date, app_status) values ") +
                                QString::fromUtf8(c.booking)));
        const QString before = testsupport::Rows("select * from appointments");
        messages.clear();
        messages.expectOk();
        d->cmd_Modify->click();
        EXPECT_EQ(messages.texts(), QStringList{platform::db::kRecordGone});
        EXPECT_EQ(testsupport::Rows("select * from appointments"), before);
        EXPECT_EQ(count("customers"), 2);
        dialog.reset();
    }
}

// Another user deletes the customer, the employee or the service the dialog
// names and books the employee's time: a Save of a new call and an Edit are
// both told which record is gone, not that the time is taken, and write nothing.
TEST_F(SalesCallDialog, ACallWhoseCustomerEmployeeOrServiceIsGoneIsToldSoBeforeItsTakenTime)
{
    using core::NamedRecord;
    struct Case {
        const char* name;
        bool edit;
        const char* deletion;
        NamedRecord gone;
    };
    const Case cases[] = {
        {"Save, customer", false, "delete from customers where customer_id=2", NamedRecord::Customer},
        {"Save, service", false, "delete from services where service_id=1", NamedRecord::Service},
        {"Save, employee", false, "delete from employees where emp_id=3", NamedRecord::Employee},
        {"Edit, customer", true, "delete from customers where customer_id=1", NamedRecord::Customer},
        {"Edit, service", true, "delete from services where service_id=1", NamedRecord::Service},
        {"Edit, employee", true, "delete from employees where emp_id=2", NamedRecord::Employee},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows the fixture made, as they were before the last case.
        exec("delete from appointments");
        exec("insert or ignore into employees (emp_id, emp_firstname, emp_lastname, emp_order) values "
             "(2, 'Ann', 'Lee', 1), (3, 'Bob', 'Ray', 2)");
        exec("insert or ignore into customers (customer_id, customer_name, customer_phone, customer_file, "
             "customer_status) values (1, 'Acme', '555', 'F-1', 1), (2, 'Baker', '556', 'F-2', 1)");
        exec("insert or ignore into services (service_id, service_name, service_parentid) values (1, 'Boiler', 1)");
        addCall(1, 1, 2, 3, 5, kToday, 1);
        frm_appointments* d = nullptr;
        QString booking;
        if (c.edit) {
            d = openDialog(1, 3, 5, 2); // Ann's call with Acme, 10:00 to 11:00
            booking = "(9, 2, 2, 1, 3, 5, '2026-03-10', 1)";
        } else {
            d = openDialog(0, 4, 5, 3); // Bob, 10:30 to 11:00, for Baker
            QTest::keyClicks(d->txt_CustomerName, "baker");
            testsupport::ClickGridCell(d->grd_Customers, 1, 2);
            testsupport::Choose(d->cmb_ServiceCategory, "Repair-Boiler");
            booking = "(9, 1, 3, 1, 4, 5, '2026-03-10', 1)";
        }
        ASSERT_TRUE(testsupport::WriteWithoutWaiting(
            databasePath(), QString::fromUtf8(c.deletion) +
                                QStringLiteral("; insert into appointments (app_id, app_customer_id, app_employee_id, "
                                               "app_service_id, app_time_from, app_time_to, app_date, app_status) "
                                               "values ") +
                                booking));
        const QString before = testsupport::Rows("select * from appointments");
        const int customers = count("customers");
        messages.clear();
        messages.expectOk();
        (c.edit ? d->cmd_Modify : d->cmd_Save)->click();
        EXPECT_EQ(messages.texts(), QStringList{core::RecordGoneMessage(c.gone)});
        EXPECT_EQ(testsupport::Rows("select * from appointments"), before);
        EXPECT_EQ(count("customers"), customers);
        EXPECT_TRUE(d->isVisible());
        dialog.reset();
    }
}

// Another user books Bob at 10:30 while this dialog asks about Acme's other
// call: the question holds no lock, and the store, testing Bob's slots again
// inside its transaction, refuses.
TEST_F(SalesCallDialog, AnotherUsersCallMeanwhileStopsTheSave)
{
    frm_appointments* d = openDialog(0, 3, 5, 3); // Bob, 10:00 to 11:00
    QTest::keyClicks(d->txt_CustomerName, "acme");
    testsupport::ClickGridCell(d->grd_Customers, 1, 2);
    testsupport::Choose(d->cmb_ServiceCategory, "Repair-Boiler");
    testsupport::OtherUser booking(databasePath(),
                                   "insert into appointments (app_id, app_customer_id, app_employee_id, "
                                   "app_service_id, app_time_from, app_time_to, app_date, app_status) "
                                   "values (9, 2, 3, 1, 4, 5, '2026-03-10', 1)");
    ASSERT_TRUE(booking.holding());
    messages.expectYes();
    messages.expectOk();
    d->cmd_Save->click();
    EXPECT_EQ(messages.texts(), (QStringList{customers::kCustomerClash, customers::kEmployeeClash}));
    EXPECT_TRUE(booking.toldToCommit());
    ASSERT_TRUE(booking.finish());
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->cmb_TimeFrom->hasFocus());
    EXPECT_EQ(testsupport::Rows("select app_id, app_employee_id from appointments order by app_id"), "1 2 | 9 3");
}

TEST_F(SalesCallDialog, EscClosesThePickListFirstThenCancelsTheDialog)
{
    frm_appointments* d = openDialog(0, 4, 4, 3);
    QApplication::setActiveWindow(d);
    d->txt_CustomerName->setFocus();
    QTest::keyClicks(d->txt_CustomerName, "acme");
    ASSERT_TRUE(d->grd_Customers->isVisible());
    QTest::keyClick(d->txt_CustomerName, Qt::Key_Escape);
    EXPECT_FALSE(d->grd_Customers->isVisible());
    EXPECT_TRUE(d->isVisible());
    QTest::keyClick(d->txt_CustomerName, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(count("appointments"), 1);
}

TEST_F(SalesCallDialog, TheSlotBoxesKeepTimeFromBeforeTimeTo)
{
    frm_appointments* d = openDialog(0, 6, 4, 2);
    EXPECT_EQ(d->cmb_TimeFrom->currentText(), "10:00"); // slot 3
    EXPECT_EQ(d->cmb_TimeTo->currentText(), "12:00");   // slot 7
    messages.expectOk();
    testsupport::Choose(d->cmb_TimeFrom, "13:00");
    EXPECT_EQ(messages.texts(), QStringList{"The Time From should be earlier than Time To!!!"});
    EXPECT_EQ(d->cmb_TimeFrom->currentText(), "11:30");
    EXPECT_EQ(d->cmb_TimeTo->currentText(), "12:00");
    EXPECT_EQ(handOver.SelAppTimeFrom, 6);
    messages.expectOk();
    testsupport::Choose(d->cmb_TimeTo, "09:00");
    EXPECT_EQ(messages.last().text, "The Time To should be later than Time From!!!");
    EXPECT_EQ(d->cmb_TimeTo->currentText(), "12:00");
    EXPECT_TRUE(d->cmb_TimeTo->hasFocus());

    // Without a planner place nobody can be chosen, so nothing can be saved.
    exec("update employees set emp_order=0");
    dialog.reset();
    d = openDialog(0, 1, 2, 2);
    EXPECT_EQ(d->cmb_Employees->count(), 1);
    QTest::keyClicks(d->txt_CustomerName, "x");
    QTest::keyClicks(d->txt_PhoneNo, "1");
    testsupport::Choose(d->cmb_ServiceCategory, "Repair-Boiler");
    EXPECT_FALSE(d->cmd_Save->isEnabled());
}

TEST_F(SalesCallDialog, AFailedSaveKeepsTheDialogAndMakesNoCustomer)
{
    exec("create trigger no_calls before insert on appointments begin select raise(abort, 'calls refused'); end");
    frm_appointments* d = openDialog(0, 6, 7, 3);
    QTest::keyClicks(d->txt_CustomerName, "walk in");
    QTest::keyClicks(d->txt_PhoneNo, "12");
    testsupport::Choose(d->cmb_ServiceCategory, "Repair-Boiler");
    messages.expectOk();
    d->cmd_Save->click();
    EXPECT_EQ(messages.last().text, "calls refused");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(count("customers"), 2);
    EXPECT_EQ(handOver.SelAppCustomerId, 0);

    // Once the store works again, the second Save makes one customer and its call.
    exec("drop trigger no_calls");
    d->cmd_Save->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(count("customers"), 3);
    EXPECT_EQ(row(2), "3|3|1|6|7|2026-03-10|1");
}
