/*
 * Builds the two ways: the first fails every program write through the FileWrites seam with ENOSPC
 * during the run, then clears the hook and always reports a full disk; the second fails SQLite's
 * first write into the company file with ENOSPC and reports whether that write came.
 */
#include "support/FullDisk.h"

#include <cerrno>

#include <QDir>

#include "platform/sys/FileWrites.h"
#include "support/CutWrite.h"

namespace testsupport {

std::vector<FullDiskWay> RestoreFullDiskWays(const QString& workFile, const QString& companyFile)
{
    return {
        {"no room for the work file",
         [](const std::function<void()>& run) {
             platform::sys::SetFileCallTest(
                 [](platform::sys::FileCall call, int) { return call == platform::sys::FileCall::Write ? ENOSPC : 0; });
             run();
             platform::sys::SetFileCallTest({});
             return true;
         },
         QStringLiteral("Disk full (%1)").arg(QDir::toNativeSeparators(workFile))},
        {"no room for the restore in place",
         [companyFile](const std::function<void()>& run) {
             const CutWrite full(companyFile, {1, std::nullopt}, CutWrite::How::Fail, ENOSPC);
             run();
             return full.cut();
         },
         QStringLiteral("database or disk is full")},
    };
}

} // namespace testsupport
