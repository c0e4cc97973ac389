#pragma once

#include <functional>
#include <vector>

#include <QString>

namespace testsupport {

// A way a restore meets a full disk before the restored file is in place.
struct FullDiskWay {
    const char* name;
    // Runs the restore on that disk, frees it again, and says whether the
    // restore met the full disk.
    std::function<bool(const std::function<void()>& run)> full;
    // The fault the restore's message names.
    QString fault;
};

// The two such ways for a restore into companyFile through workFile: no room
// for the work file, or no room for the first write into the company file.
std::vector<FullDiskWay> RestoreFullDiskWays(const QString& workFile, const QString& companyFile);

} // namespace testsupport
