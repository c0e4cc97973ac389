#include "support/ScreenFixture.h"

#include <QCoreApplication>
#include <QWidget>

#include "core/frm_Report.h"

namespace testsupport {

void CloseReportWindow()
{
    if (core::frm_Report* report = core::frm_Report::Instance()) {
        report->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace testsupport
