// A restore that finds the disk beside the company file full: at the write of
// its work file, or once that was written whole, at SQLite's later writes
// into it or into its journal. The window tells it once, naming the company
// file and that nothing was changed, over a damaged file (restored in place)
// and over a sound one.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include "admin/BackupFiles.h"
#include "admin/FRM_RESTORE.h"
#include "admin/clsHuffman.h"
#include "core/CompanyDatabase.h"
#include "platform/db/Db.h"
#include "platform/sys/FileWrites.h"
#include "platform/ui/CommandButton.h"
#include "support/CompanyRows.h"
#include "support/CutWrite.h"
#include "support/FullDisk.h"
#include "support/UnfinishedChange.h"
#include "AdminWindowFixture.h"

namespace {

using testsupport::CutWrite;
using testsupport::ReadFile;
using testsupport::WriteFile;

class RestoreWorkFileFull : public testsupport::AdminWindowFixture {
protected:
    void SetUp() override
    {
        AdminWindowFixture::SetUp();
        live = databasePath();
        backup = programFolder() + QStringLiteral("/Database/friday.bk");
        sound = ReadFile(live);
        damaged = sound;
        // A write version SQLite does not know: the restore writes in place.
        damaged[18] = 3;
    }

    // The restore window's run over the company file as it stood before, from
    // a backup of the given file, the disk full as full() lays it; whether the
    // cut came.
    bool restore(const QByteArray& before, const QByteArray& backedUp,
                 const std::function<bool(const std::function<void()>&)>& full)
    {
        platform::db::CloseDatabase();
        WriteFile(live, before);
        QByteArray encoded = backedUp;
        admin::clsHuffman().EncodeByte(encoded, qint32(encoded.size()));
        WriteFile(backup, encoded);
        messages.clear();
        admin::FRM_RESTORE window(live, nullptr);
        window.show();
        window.Label1->setText(backup);
        messages.expectOk();
        const bool cut = full([&] { window.CMD_RESTORE->click(); });
        restored = window.restored();
        return cut;
    }

    // Told once, naming the company file and that nothing was changed; the file as it stood.
    void expectToldNothingChanged(const QString& fault, const QByteArray& before)
    {
        EXPECT_EQ(messages.texts().join('|').toStdString(),
                  QStringLiteral("The backup could not be restored into the company file '%1': %2. Nothing was "
                                 "changed.")
                      .arg(QDir::toNativeSeparators(live), fault)
                      .toStdString());
        EXPECT_EQ(ReadFile(live), before) << "the company file changed";
        EXPECT_FALSE(restored);
    }

    QString live;
    QString backup;
    QByteArray sound;
    QByteArray damaged;
    bool restored = false;
};

TEST_F(RestoreWorkFileFull, AFullDiskAtSqlitesWritesIntoTheWorkFileOrItsJournalIsToldNamingTheCompanyFile)
{
    // A backup of this version, and one of an earlier version that the restore brings up to date.
    const QString earlierFile = programFolder() + QStringLiteral("/Database/earlier.db");
    testsupport::WriteEarlierCompanyFile(earlierFile, {}, {}, 6);
    const QByteArray earlier = ReadFile(earlierFile);
    QFile::remove(earlierFile);
    // Every write into the work file or its journal, failing from there on as a full disk fails.
    for (const auto& [backupName, backedUp] :
         {std::pair{"backup of this version", sound}, std::pair{"backup of an earlier version", earlier}})
        for (const auto& [name, before] : {std::pair{"damaged file", damaged}, std::pair{"sound file", sound}})
            for (const QString& end : {QStringLiteral(".tmp-journal"), QStringLiteral(".tmp")})
                for (int write = 1;; ++write) {
                    SCOPED_TRACE(
                        QStringLiteral("%1, %2, %3 write %4").arg(backupName, name, end).arg(write).toStdString());
                    const bool cut = restore(before, backedUp, [&](const std::function<void()>& run) {
                        const CutWrite full({admin::RestoreWorkFile(live), end}, {write, std::nullopt},
                                            CutWrite::How::Fail, ENOSPC);
                        run();
                        return full.cut();
                    });
                    if (!cut) {
                        ASSERT_GT(write, 1) << "no write into the file";
                        EXPECT_TRUE(restored);
                        break;
                    }
                    expectToldNothingChanged(QStringLiteral("database or disk is full"), before);
                }
}

TEST_F(RestoreWorkFileFull, AWorkFileThatDoesNotFitIsToldNamingTheCompanyFile)
{
    for (const auto& [name, before] : {std::pair{"damaged file", damaged}, std::pair{"sound file", sound}}) {
        SCOPED_TRACE(name);
        restore(before, sound, [](const std::function<void()>& run) {
            platform::sys::SetFileCallTest(
                [](platform::sys::FileCall call, int) { return call == platform::sys::FileCall::Write ? ENOSPC : 0; });
            run();
            platform::sys::SetFileCallTest({});
            return true;
        });
        expectToldNothingChanged(
            QStringLiteral("Disk full (%1)").arg(QDir::toNativeSeparators(admin::RestoreWorkFile(live))), before);
    }
}

// The logs beside a damaged file stay until the restored file is in place:
// a restore that fails before says that nothing was changed, and the file and
// its logs are byte for byte as before.
TEST_F(RestoreWorkFileFull, ARestoreThatFailsBeforeTheFileIsInPlaceLeavesTheDamagedFileAndItsLogsAsTheyWere)
{
    const std::pair<QString, QByteArray> logs[] = {{"-journal", "a journal the damaged file left"},
                                                   {"-wal", "a write-ahead log another tool left"},
                                                   {"-shm", "its index"}};
    for (const auto& c : testsupport::RestoreFullDiskWays(admin::RestoreWorkFile(live), live)) {
        SCOPED_TRACE(c.name);
        const bool cut = restore(damaged, sound, [&](const std::function<void()>& run) {
            for (const auto& [log, bytes] : logs)
                WriteFile(live + log, bytes);
            return c.full(run);
        });
        ASSERT_TRUE(cut);
        expectToldNothingChanged(c.fault, damaged);
        for (const auto& [log, bytes] : logs)
            EXPECT_EQ(ReadFile(live + log), bytes) << log.toStdString();
        EXPECT_TRUE(QDir(QFileInfo(live).absolutePath()).entryList({"*.tmp*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

// A damaged file with an unfinished change's journal beside it, restored in
// place: no journal of the old file is left to be played over the restored
// pages, and the next open reads the restored rows.
TEST_F(RestoreWorkFileFull, ARestoreInPlaceLeavesNoJournalOfTheDamagedFileBehind)
{
    const QString backedUp = scalar("select setting_value from settings where setting_id = 5").toString();
    exec("update settings set setting_value = '45' where setting_id = 5");
    platform::db::CloseDatabase();
    const testsupport::UnfinishedChange unfinished =
        testsupport::CutShortChange(live, "update settings set setting_value = '77' where setting_id = 5");
    ASSERT_FALSE(unfinished.journal.isEmpty());
    QByteArray before = unfinished.file;
    before[18] = 3; // a write version SQLite does not know: restored in place
    const bool cut = restore(before, sound, [&](const std::function<void()>& run) {
        WriteFile(live + "-journal", unfinished.journal);
        run();
        return false;
    });
    ASSERT_FALSE(cut);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(restored);
    platform::db::CloseDatabase();
    EXPECT_FALSE(QFile::exists(live + "-journal"));
    platform::db::OpenDatabase(live);
    EXPECT_EQ(scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(scalar("select setting_value from settings where setting_id = 5").toString(), backedUp);
    EXPECT_FALSE(core::HasTable(platform::db::Connection(), "filler"));
}

} // namespace
