// Tab walks every window from box to box in reading order: top to bottom,
// left to right, a framed group as one block, and each stop a box, a list or
// a button that the user can act on (never an arrow of a spin box, a box that
// only shows, or a control that takes keys nowhere).
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

#include "admin/FRM_BACK_UP.h"
#include "admin/FRM_RESTORE.h"
#include "admin/frm_CreateCompany.h"
#include "admin/frm_Numbering.h"
#include "admin/frm_Rights.h"
#include "admin/frm_Setup.h"
#include "core/AppState.h"
#include "core/MDIForm1.h"
#include "core/frmAbout.h"
#include "core/frm_Alerts.h"
#include "core/frm_Login.h"
#include "core/frm_Report.h"
#include "core/frm_Splash.h"
#include "core/frm_Upgrade.h"
#include "customers/SalesCalls.h"
#include "customers/frm_Customer_File.h"
#include "customers/frm_appointments.h"
#include "customers/frm_apps.h"
#include "finance/frm_ForeCast.h"
#include "finance/frm_ProfitAndLoss.h"
#include "finance/frm_expenses.h"
#include "masters/frm_Business_Fields.h"
#include "masters/frm_Departments.h"
#include "masters/frm_Designations.h"
#include "masters/frm_Service_Category.h"
#include "masters/frm_Services.h"
#include "masters/frm_Suppliers.h"
#include "masters/frm_employees.h"
#include "masters/frm_expense_category.h"
#include "platform/ui/FlexGrid.h"
#include "sales/frm_invoice.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "support/Controls.h"
#include "time/frm_Attendance.h"
#include "time/frm_AttendanceApproval.h"
#include "time/frm_Entry.h"
#include "time/frm_Projects.h"
#include "time/frm_Tasks.h"

namespace {

// A control the focus rests on: the spin box or list around an inner edit box.
QWidget* ControlOf(QWidget* widget)
{
    for (QWidget* up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(up) || qobject_cast<QComboBox*>(up))
            return up;
    return widget;
}

QString NameOf(const QWidget* widget)
{
    const QString name = widget->objectName();
    return (name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name) +
           (qobject_cast<const QAbstractButton*>(widget)
                ? QStringLiteral(" \"%1\"").arg(static_cast<const QAbstractButton*>(widget)->text())
                : QString());
}

// Why a stop is no box, list or button the user can act on; empty when it is one.
QString NotActionable(QWidget* stop)
{
    if (!stop->isVisible() || !stop->isEnabled() || stop->width() <= 0 || stop->height() <= 0)
        return QStringLiteral("hidden or disabled");
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(stop)) {
        const QLineEdit* edit = spin->findChild<QLineEdit*>();
        if (!edit || !edit->isVisible())
            return QStringLiteral("spin arrows without a box");
        return spin->isReadOnly() ? QStringLiteral("a read-only box") : QString();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(stop))
        return edit->isReadOnly() ? QStringLiteral("a read-only box") : QString();
    if (auto* edit = qobject_cast<QTextEdit*>(stop))
        return edit->isReadOnly() ? QStringLiteral("a read-only box") : QString();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(stop))
        return edit->isReadOnly() ? QStringLiteral("a read-only box") : QString();
    if (qobject_cast<QComboBox*>(stop) || qobject_cast<QAbstractItemView*>(stop) ||
        qobject_cast<platform::ui::FlexGrid*>(stop) || qobject_cast<QAbstractButton*>(stop) ||
        qobject_cast<QTabBar*>(stop) || qobject_cast<QAbstractScrollArea*>(stop))
        return QString();
    return QStringLiteral("not a box, list or button");
}

// The framed groups a widget lies in, outermost first, below the window.
std::vector<QWidget*> FramesAround(QWidget* widget, QWidget* window)
{
    std::vector<QWidget*> frames;
    for (QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        if (qobject_cast<QGroupBox*>(up))
            frames.insert(frames.begin(), up);
    return frames;
}

// Whether stop a must come before stop b in reading order. The blocks they
// differ in (the stop itself, or the outermost framed group that holds one and
// not the other) are compared by their place in the window: on one line the
// left one first; in one column (overlapping from left to right) the upper
// one first. Blocks apart in both (the second column of a form beside the
// first one's lower rows) may come in either order: a form is read row by row
// or column by column.
bool MustPrecede(QWidget* a, QWidget* b, QWidget* window)
{
    const std::vector<QWidget*> framesA = FramesAround(a, window);
    const std::vector<QWidget*> framesB = FramesAround(b, window);
    size_t level = 0;
    while (level < framesA.size() && level < framesB.size() && framesA[level] == framesB[level])
        ++level;
    QWidget* blockA = level < framesA.size() ? framesA[level] : a;
    QWidget* blockB = level < framesB.size() ? framesB[level] : b;
    const QRect ra(blockA->mapTo(window, QPoint(0, 0)), blockA->size());
    const QRect rb(blockB->mapTo(window, QPoint(0, 0)), blockB->size());
    const bool oneLine = (ra.center().y() >= rb.top() && ra.center().y() <= rb.bottom()) ||
                         (rb.center().y() >= ra.top() && rb.center().y() <= ra.bottom());
    if (oneLine)
        return ra.center().x() < rb.center().x();
    const bool oneColumn = ra.left() <= rb.right() && rb.left() <= ra.right();
    return oneColumn && ra.center().y() < rb.center().y();
}

// The stops Tab visits, from the first in the window's focus chain round to
// where it started (or until the focus leaves the window). A stop that one
// Tab does not leave (a date box stepping through its month, day and year)
// is added to `held`.
std::vector<QWidget*> TabStops(QWidget* window, QStringList& held)
{
    QWidget* first = nullptr;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            first = w;
            break;
        }
    std::vector<QWidget*> stops;
    if (!first)
        return stops;
    first->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 200; ++step) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != window)
            break;
        QWidget* stop = ControlOf(focus);
        if (std::find(stops.begin(), stops.end(), stop) != stops.end())
            break;
        stops.push_back(stop);
        int presses = 0;
        for (; presses < 8 && (presses == 0 || ControlOf(QApplication::focusWidget()) == stop); ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The only stop of its window keeps the focus however often Tab is pressed.
        if (presses > 1 && ControlOf(QApplication::focusWidget()) != stop)
            held << NameOf(stop) + QStringLiteral(": takes %1 Tabs to leave").arg(presses);
    }
    return stops;
}

// What is wrong with the ring of stops read from `start`: stops no user can
// act on, and every stop that comes after one it must precede.
QStringList ChainFaults(const std::vector<QWidget*>& stops, size_t start, QWidget* window)
{
    QStringList faults;
    const size_t count = stops.size();
    for (size_t k = 0; k < count; ++k) {
        QWidget* stop = stops[(start + k) % count];
        if (const QString why = NotActionable(stop); !why.isEmpty())
            faults << NameOf(stop) + QStringLiteral(": ") + why;
        for (size_t later = k + 1; later < count; ++later) {
            QWidget* next = stops[(start + later) % count];
            if (MustPrecede(next, stop, window))
                faults << NameOf(next) + QStringLiteral(" comes after ") + NameOf(stop);
        }
    }
    return faults;
}

// The ring's faults read from its best start (Tab comes round from the last
// stop to the first, so the ring may be read from any of its stops).
QStringList RingFaults(const std::vector<QWidget*>& stops, QWidget* window)
{
    QStringList fewest;
    for (size_t start = 0; start < stops.size(); ++start) {
        QStringList faults = ChainFaults(stops, start, window);
        if (start == 0 || faults.size() < fewest.size())
            fewest = std::move(faults);
        if (fewest.isEmpty())
            break;
    }
    return fewest;
}

QString Described(const std::vector<QWidget*>& stops, QWidget* window)
{
    QStringList walked;
    for (QWidget* stop : stops) {
        const QRect place(stop->mapTo(window, QPoint(0, 0)), stop->size());
        walked << QStringLiteral("%1 at (%2, %3) %4 x %5")
                      .arg(NameOf(stop))
                      .arg(place.x())
                      .arg(place.y())
                      .arg(place.width())
                      .arg(place.height());
    }
    return walked.join(QStringLiteral("\n  "));
}

class TabChains : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        core::App().FinanceStartMonth = 1;
        core::LoginState& login = core::App().Login;
        login.CurrentLogin = QStringLiteral("Admin");
        login.CurrentRightsId = 1;
        login.CurrentRights = QString(40, QLatin1Char('1'));
        login.CurrentDiscountLimit = 100;
        core::App().OfficeStartTime = QStringLiteral("09:00:00");
        core::App().OfficeEndTime = QStringLiteral("17:00:00");
    }
};

TEST_F(TabChains, TabWalksEveryWindowInReadingOrder)
{
    customers::SalesCallHandOver handOver;
    handOver.SelAppDate = QDate(2026, 3, 10);
    const struct {
        const char* name;
        std::function<QWidget*()> make;
    } windows[] = {
        {"MDIForm1", [] { return new core::MDIForm1; }},
        {"frm_Splash", [] { return new core::frm_Splash; }},
        {"frm_Upgrade", [] { return new core::frm_Upgrade(QStringLiteral("company.db")); }},
        {"frm_Login", [] { return new core::frm_Login; }},
        {"frmAbout", [] { return new core::frmAbout; }},
        {"frm_Alerts", [] { return new core::frm_Alerts; }},
        {"frm_Report", [] { return new core::frm_Report; }},
        {"frm_Setup", [] { return new admin::frm_Setup; }},
        {"frm_Numbering", [] { return new admin::frm_Numbering; }},
        {"frm_Rights", [] { return new admin::frm_Rights; }},
        {"frm_CreateCompany", [] { return new admin::frm_CreateCompany; }},
        {"FRM_BACK_UP", [] { return new admin::FRM_BACK_UP; }},
        {"FRM_RESTORE", [] { return new admin::FRM_RESTORE; }},
        {"frm_Business_Fields", [] { return new masters::frm_Business_Fields; }},
        {"frm_Departments", [] { return new masters::frm_Departments; }},
        {"frm_Designations", [] { return new masters::frm_Designations; }},
        {"frm_Suppliers", [] { return new masters::frm_Suppliers; }},
        {"frm_Service_Category", [] { return new masters::frm_Service_Category; }},
        {"frm_expense_category", [] { return new masters::frm_expense_category; }},
        {"frm_Services", [] { return new masters::frm_Services; }},
        {"frm_employees", [] { return new masters::frm_employees; }},
        {"frm_Customer_File", [] { return new customers::frm_Customer_File; }},
        {"frm_apps", [] { return new customers::frm_apps; }},
        {"frm_appointments", [&handOver] { return new customers::frm_appointments(handOver); }},
        {"frm_invoice", [] { return new sales::frm_invoice; }},
        {"frm_expenses", [] { return new finance::frm_expenses; }},
        {"frm_ForeCast", [] { return new finance::frm_ForeCast; }},
        {"frm_ProfitAndLoss", [] { return new finance::frm_ProfitAndLoss; }},
        {"frm_Attendance", [] { return new worktime::frm_Attendance; }},
        {"frm_AttendanceApproval", [] { return new worktime::frm_AttendanceApproval; }},
        {"frm_Entry", [] { return new worktime::frm_Entry; }},
        {"frm_Projects", [] { return new worktime::frm_Projects; }},
        {"frm_Tasks", [] { return new worktime::frm_Tasks; }},
    };
    for (const auto& windowCase : windows) {
        SCOPED_TRACE(windowCase.name);
        std::unique_ptr<QWidget> window(windowCase.make());
        ASSERT_TRUE(testsupport::ShowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        QStringList held;
        const std::vector<QWidget*> stops = TabStops(window.get(), held);
        if (stops.empty())
            continue; // a window of texts alone (the about box, the splash)
        const QStringList faults = held + RingFaults(stops, window.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString() << "\nthe chain:\n  "
                                      << Described(stops, window.get()).toStdString();
    }
}

} // namespace
