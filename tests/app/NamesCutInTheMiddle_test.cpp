// Names that share a long beginning can be told apart in every list: a name
// too long for its column keeps its beginning and the end that tells it from
// its neighbours, and the tool tip over it shows it whole.
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include "admin/frm_Rights.h"
#include "core/AppState.h"
#include "masters/Services.h"
#include "masters/frm_Services.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListView.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "support/Controls.h"
#include "support/CutText.h"

namespace {

using platform::ui::FlexGrid;
using platform::ui::ListView;

// A name as a list holds it and shows it, and where its cell is.
struct ShownName {
    // The text the list stores for the cell. The loop in the test compares it with shown to decide
    // whether the name was cut, and the tool tip must give it back in full.
    QString whole;
    QString shown;
    QWidget* viewport = nullptr;
    // This is the centre of the cell, in the coordinates of the viewport, because ToolTipAt sends
    // the help event to the viewport at this point and maps it to global coordinates for the
    // event's screen position.
    QPoint at; // in the viewport
};

// The loop starts below the fixed header rows, so headers are never read as names. Each row is
// scrolled into view before its rect is taken, so that the centre falls inside the visible
// viewport. The rect is then shifted by the viewport's offset within the grid.
std::vector<ShownName> GridNames(FlexGrid* grid, int col)
{
    std::vector<ShownName> names;
    for (int row = grid->fixedRows(); row < grid->rows(); ++row) {
        grid->showCell(row, col);
        const QRect cell = grid->cellRect(row, col);
        names.push_back({grid->textMatrix(row, col), grid->shownText(row, col), grid->viewport(),
                         cell.center() - grid->viewport()->pos()});
    }
    return names;
}

// This walks the list the same way as GridNames, but from row 0 because a list view has no fixed
// rows. Each item is scrolled into view before subItemRect is read, so the point lies on a visible
// cell.
std::vector<ShownName> ListNames(ListView* list, int col)
{
    std::vector<ShownName> names;
    for (int row = 0; row < list->count(); ++row) {
        list->scrollToItem(list->item(row));
        const QRect cell = list->subItemRect(list->item(row), col);
        names.push_back({ListView::subItem(list->item(row), col), list->shownText(list->item(row), col),
                         list->viewport(), cell.center() - list->viewport()->pos()});
    }
    return names;
}

// Any tip left over from the previous name is hidden first, so the text read back can only come
// from this help event and not from an earlier cell.
QString ToolTipAt(const ShownName& name)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, name.at, name.viewport->mapToGlobal(name.at));
    QApplication::sendEvent(name.viewport, &help);
    return QToolTip::text();
}

class NamesCutInTheMiddle : public testsupport::CompanyFixture {
protected:
    // Rights id 1 is set before any screen opens. Four employees share a long surname that differs
    // only in its last word, taken by id minus 2, so id 2 ends in Ibrahim and id 5 in Yousef.
    // Three services differ only in their model number, and Tripod is short enough to be shown
    // whole.
    void SetUp() override
    {
        CompanyFixture::SetUp();
        core::App().Login.CurrentRightsId = 1;
        for (int id = 2; id <= 5; ++id)
            testsupport::AddEmployee(id, "Ahmed",
                                     QStringLiteral("Haddad Al Mansouri Bin Rashid %1")
                                         .arg(QStringList{"Ibrahim", "Hassan", "Khalil", "Yousef"}[id - 2]));
        exec("insert into service_category values (1, 'Cameras', 0, 1)");
        exec("insert into services values "
             "(1, 'Global Camera Digital Zoom Lens Kit With Case And Strap For Travel Model 100', 45.5, 1, 1, "
             "'2026-01-02', '2026-01-02'),"
             "(2, 'Global Camera Digital Zoom Lens Kit With Case And Strap For Travel Model 200', 55.5, 1, 1, "
             "'2026-01-02', '2026-01-02'),"
             "(3, 'Global Camera Digital Zoom Lens Kit With Case And Strap For Travel Model 300', 65.5, 1, 1, "
             "'2026-01-02', '2026-01-02'),"
             "(4, 'Tripod', 5, 1, 1, '2026-01-02', '2026-01-02')");
    }

    void TearDown() override
    {
        // Hiding the tip keeps a tip raised by the last check from carrying over into the next
        // test.
        QToolTip::hideText();
        CompanyFixture::TearDown();
    }
};

TEST_F(NamesCutInTheMiddle, NeighboursThatShareALongBeginningLookDifferentInEveryList)
{
    const struct {
        const char* name;
        std::function<QWidget*()> open;
        std::function<std::vector<ShownName>(QWidget*)> names;
    } cases[] = {
        {"access rights employees", [] { return new admin::frm_Rights; },
         [](QWidget* w) { return ListNames(static_cast<admin::frm_Rights*>(w)->lvw_Employees, 0); }},
        {"services", [] { return new masters::frm_Services; },
         [](QWidget* w) {
             return GridNames(static_cast<masters::frm_Services*>(w)->grd_Services, masters::kSrvColName);
         }},
    };
    for (const auto& listCase : cases) {
        SCOPED_TRACE(listCase.name);
        std::unique_ptr<QWidget> window(listCase.open());
        // The window must be shown and exposed first, so that cell rects and shown texts reflect a
        // laid-out column.
        ASSERT_TRUE(testsupport::ShowExposed(window.get()));
        QStringList shownNames;
        int cut = 0;
        for (const ShownName& name : listCase.names(window.get())) {
            // Rows with no stored text are skipped and do not count as names.
            if (name.whole.isEmpty())
                continue;
            SCOPED_TRACE(name.whole.toStdString());
            shownNames << name.shown;
            // A name shown whole still joins shownNames for the duplicate check, but it needs no
            // cut or tool tip.
            if (name.shown == name.whole)
                continue;
            ++cut;
            EXPECT_TRUE(testsupport::IsCutInTheMiddle(name.shown, name.whole, 3));
            EXPECT_EQ(ToolTipAt(name), name.whole);
        }
        // Fewer than three cut names would mean the long names fit their column, and the test
        // would then check nothing.
        EXPECT_GE(cut, 3) << "the case needs names too long for their column";
        // removeDuplicates returns the number of entries it dropped, so zero means every shown
        // text, cut or whole, is distinct.
        EXPECT_EQ(shownNames.removeDuplicates(), 0)
            << "no two names look alike: " << shownNames.join('|').toStdString();
    }
}

} // namespace
