#pragma once

#include <chrono>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "admin/CompanyFileCopies.h"
#include "admin/HuffmanCoder.h"
#include "platform/db/Db.h"

// The program's own byte coder, used by the backup and restore windows. A
// window creates one when it loads and listens to its Progress signal, which
// is raised on the calling thread in the middle of the work, so the window can
// update its progress bar and let its event loop run.
namespace admin {

class clsHuffman : public QObject {
    Q_OBJECT
public:
    explicit clsHuffman(QObject* parent = nullptr);

    // Copies a file through memory; nothing happens when the source does not exist.
    void CopyFile(const QString& SourceFile, const QString& DestFile);
    // Packs the database file into a backup file: a consistent snapshot of the
    // database (other copies of the program may be saving) is checked as a
    // restore checks it, coded and written to a temporary file beside
    // DestFile, renamed over it only when complete; a snapshot that fails the
    // check leaves DestFile as it was. Work files that an interrupted backup
    // left beside DestFile go first. Reports success and every failure in its
    // own message box and returns normally.
    void EncodeFile(const QString& SourceFile, const QString& DestFile);
    // Unpacks a backup file into a new work file that it creates under the
    // stem DestFile (beside the company database; a file already at DestFile
    // is never touched; work files an interrupted restore left under that
    // stem go first, with their journals) and copies it into the company
    // database (setCompanyFile). The backup is decoded and
    // checked completely, and the result must be a company database that
    // passes the integrity check, before anything is replaced; the live
    // file's highest keys are read and the copy is made under one write lock
    // of the database, so other copies of the program keep working on the
    // restored data and no key is given twice. A damaged company file is
    // restored over as well. A company file that cannot be written (or whose
    // folder cannot) is refused first, naming it, before anything is made.
    // Raises HuffmanError (or platform::db::DbError, naming the company file;
    // RestoreGaveUp when other users kept it busy) on failure; the company
    // database is then unchanged.
    void DecodeFile(const QString& SourceFile, const QString& DestFile);
    // Codes the first ByteLen bytes; the buffer becomes the container.
    void EncodeByte(QByteArray& ByteArray, qint32 ByteLen);
    // The single-byte form of Text decoded, one character per byte.
    QString DecodeString(const QString& Text);
    // The single-byte form of Text coded, one character per byte.
    QString EncodeString(const QString& Text);
    // Decodes the container in the first ByteLen bytes; the buffer becomes the
    // decoded bytes, and stays as it was when the container is refused.
    void DecodeByte(QByteArray& ByteArray, qint32 ByteLen);

    // How long the file operations wait in all for other users who keep the
    // company file locked (their saves) before they fail.
    void setWaitLimit(std::chrono::milliseconds limit) { waitLimit_ = limit; }
    // The company file DecodeFile restores into; empty (as at first): the
    // open company's, core::App().DatabasePath().
    void setCompanyFile(const QString& path) { companyFile_ = path; }

signals:
    // The percentage done, 0 to 100.
    void Progress(qint16 Procent);
    // The company file is locked by other users and the coder waits for them,
    // handling the window's events; raised between its tries.
    void Waiting(qint32 seconds);

private:
    ProgressSchedule schedule();
    platform::db::BusyWait busyWait();

    QString companyFile() const;

    std::chrono::milliseconds waitLimit_ = platform::db::BusyWait{}.limit;
    QString companyFile_;
};

// The messages of the file operations.
inline const QString kBackupSavedMessage =
    QStringLiteral("Your database is now Backed up and saved.\r\nRemember to Back your database everyday");
inline const QString kSourceMissing = QStringLiteral("Source file does not exist");
// True when the length of the file at path can be read.
bool PathExists(const QString& path);

} // namespace admin
