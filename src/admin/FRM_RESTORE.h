#pragma once

#include <QMap>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace core {
class DamagedCompanyFile;
} // namespace core

namespace platform::ui {
class CommandButton;
class DirListBox;
class DriveListBox;
class FileListBox;
} // namespace platform::ui

// The restore window: the user picks a backup file in the drive, folder and
// file lists, and Restore puts what it holds in the place of the open
// company's database. It closes itself after a restore that went through, and
// after one that gave up waiting for other users (saying so first); it stays
// open, showing where it stopped, after one that failed otherwise.
namespace admin {

class clsHuffman;

class FRM_RESTORE : public QWidget {
    Q_OBJECT

public:
    explicit FRM_RESTORE(QWidget* parent = nullptr);
    // The window over a damaged company file found at the open, before any
    // login: it restores into that file, proposes the automatic backup beside
    // it, and after a restore only closes.
    FRM_RESTORE(const QString& companyFile, QWidget* parent);
    ~FRM_RESTORE() override;

    QLabel* lbl_instruct = nullptr; // index 2
    platform::ui::DriveListBox* Drive1 = nullptr;
    platform::ui::DirListBox* Dir1 = nullptr;
    platform::ui::FileListBox* File1 = nullptr;
    QLabel* lbl_backup_path = nullptr; // index 0
    QLabel* Label1 = nullptr;          // index 1: the chosen backup file
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label3 = nullptr;
    platform::ui::CommandButton* CMD_RESTORE = nullptr;
    QLabel* Image2 = nullptr;

    bool working() const { return working_; }
    // Whether a restore went through.
    bool restored() const { return restored_; }

signals:
    // The window has closed.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void Drive1_Change();
    void Dir1_Change();
    void Dir1_OpenFailed();
    void File1_Click();
    void CMD_RESTORE_Click();
    void Huffman_Progress(qint16 Procent);
    void Huffman_Waiting(qint32 seconds);
    void Form_Escape();

private:
    void buildEntry();
    void connectHandlers();
    void Form_Load();
    void setWorking(bool on);
    // Back to the database's drive and the folder last shown on it.
    void backToDatabaseDrive();
    // The folder of the company file restored into.
    QString databaseFolder() const;

    clsHuffman* Huffman = nullptr;
    // The folder last shown on each drive, as each drive keeps its current folder.
    QMap<QString, QString> currentFolders_;
    // The company file restored into at the open; empty: the open company's.
    QString companyFile_;
    bool working_ = false;
    bool returning_ = false;
    bool restored_ = false;
};

// Tells the damaged company file found at the open and asks whether to
// restore a backup over it; Yes shows the restore window on its own, the
// automatic backup beside the file chosen, until it closes. True once the file
// was restored.
bool RestoreDamagedAtOpen(const core::DamagedCompanyFile& damaged);

} // namespace admin
