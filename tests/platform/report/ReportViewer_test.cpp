// The report viewer and the page-by-page outputs on a report of many pages:
// paging, and PDF writing that tells its progress and can be stopped.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/report/Output.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/Dialogs.h"
#include "support/Controls.h"

namespace {

using platform::report::RenderedReport;

// Builds a report of `count` pages, numbered from 1, each holding one text op "Sheet N", so the
// text on a page names its own number.
std::shared_ptr<RenderedReport> ManyPages(int count)
{
    auto report = std::make_shared<RenderedReport>();
    report->title = QStringLiteral("Many Pages");
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(240);
    report->fonts.push_back(font);
    for (int page = 1; page <= count; ++page) {
        platform::report::DrawOp text;
        text.rect = QRectF(1440, 1440, 6000, 400);
        // Index into report->fonts, which holds only the one font pushed above.
        text.font = 0;
        text.flags = Qt::AlignLeft | Qt::AlignVCenter;
        text.text = QStringLiteral("Sheet %1").arg(page);
        report->pages.push_back({{text}});
    }
    return report;
}

// Runs pdftotext on the single page `page` (1-based, as both first and last page) and writes to
// stdout; simplified() collapses the whitespace so the result compares exactly against "Sheet N".
// The process gets 30 seconds to finish.
QString PdfText(const QString& path, int page)
{
    QProcess process;
    process.start("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), path, "-"});
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

TEST(ReportViewer, PagesThroughALongReport)
{
    platform::report::ReportViewer viewer;
    viewer.resize(900, 700);
    ASSERT_TRUE(testsupport::ShowExposed(&viewer));
    auto* label = viewer.findChild<QLabel*>("lbl_Page");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "No pages");

    viewer.setReport(ManyPages(2000));
    EXPECT_EQ(viewer.currentPage(), 1);
    EXPECT_EQ(label->text(), "Page 1 of 2000");
    EXPECT_DOUBLE_EQ(viewer.zoomFactor(), platform::report::ReportViewer::kDefaultZoom);
    EXPECT_FALSE(viewer.grab().isNull());

    viewer.setCurrentPage(1500);
    EXPECT_EQ(viewer.currentPage(), 1500);
    EXPECT_EQ(label->text(), "Page 1500 of 2000");
    // Drawn anew (a refresh), it stays on its page; a new report starts at the first.
    viewer.refreshReport(ManyPages(2000));
    EXPECT_EQ(viewer.currentPage(), 1500);
    // A page past the end is clamped to the last page, 2000.
    viewer.setCurrentPage(99999);
    EXPECT_EQ(viewer.currentPage(), 2000);
    viewer.setReport(ManyPages(3));
    EXPECT_EQ(label->text(), "Page 1 of 3");
}

TEST(ReportOutput, APdfTellsItsProgressAndAStoppedOneLeavesNoFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("many.pdf");
    const auto report = ManyPages(40);

    std::vector<int> told;
    // The callback returns whether to go on; with page < 5 it answers true for 0 to 4 and false at
    // 5, so the write stops there and reports failure.
    EXPECT_FALSE(platform::report::WriteReportPdf(*report, path, [&](int page, int count) {
        told.push_back(page);
        EXPECT_EQ(count, 40);
        return page < 5;
    }));
    // Six calls, 0 through 5, all with the count of 40 checked above.
    EXPECT_EQ(told, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(QFile::exists(path));

    told.clear();
    EXPECT_TRUE(platform::report::WriteReportPdf(*report, path, [&](int page, int) {
        told.push_back(page);
        return true;
    }));
    // A finished write of 40 pages calls back 40 times, and the last page's text can be read back.
    EXPECT_EQ(told.size(), 40u);
    EXPECT_EQ(PdfText(path, 40), "Sheet 40");
}

TEST(ReportViewer, SavesALongReportAsPdf)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("saved");
    // Only the second of the three dialog callbacks answers with a path; the other two answer with
    // an empty string.
    platform::ui::SetDialogsSeam({
        [](const platform::ui::FileDialogRequest&) { return QString(); },
        [&](const platform::ui::FileDialogRequest&) { return path; },
        [](const platform::ui::FileDialogRequest&) { return QString(); },
    });
    platform::report::ReportViewer viewer;
    viewer.setReport(ManyPages(30));
    auto* save = viewer.findChild<QAction*>("act_SavePdf");
    ASSERT_TRUE(save);
    save->trigger();
    // The seam is cleared right after the save, before any assertion can end the test early.
    platform::ui::SetDialogsSeam({});
    // The chosen name "saved" has no extension, so the viewer's save adds ".pdf".
    ASSERT_TRUE(QFile::exists(path + ".pdf"));
    EXPECT_EQ(PdfText(path + ".pdf", 30), "Sheet 30");
}

} // namespace
