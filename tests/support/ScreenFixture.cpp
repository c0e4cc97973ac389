/*
 * Helpers for screen tests: removing the report window at once, listing open screens, and an MDI
 * area registered with the switcher for its lifetime.
 */
#include "support/ScreenFixture.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QWidget>

#include "core/ScreenSwitcher.h"
#include "core/frm_Report.h"

namespace testsupport {

void CloseReportWindow()
{
    if (core::frm_Report* report = core::frm_Report::Instance()) {
        report->close();
        // Runs pending deleteLater calls now, so a window that deletes itself on close is gone
        // before the test goes on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

std::vector<int> OpenScreenNumbers()
{
    std::vector<int> numbers;
    for (const core::ScreenEntry& entry : core::ScreenTable())
        if (core::ScreenWindow(entry.number))
            numbers.push_back(entry.number);
    return numbers;
}

ScreenArea::ScreenArea(QSize size) : area_(new QMdiArea)
{
    area_->resize(size);
    core::SetScreenArea(area_);
}

ScreenArea::~ScreenArea()
{
    // Unregistered before deletion so the switcher never holds a deleted area; data() is null if
    // the area was deleted elsewhere, and deleting null does nothing.
    core::SetScreenArea(nullptr);
    delete area_.data();
}

} // namespace testsupport
