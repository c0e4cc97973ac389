/*
 * The restore window lets the user pick a backup in drive, folder and file lists filtered to *.bk.
 * Restore has clsHuffman decode that file into the restore work file, and the coder's Progress and
 * Waiting signals drive the progress bar and status label. A drive change flows into a folder
 * change, which refills the file list, and currentFolders_ keeps the last folder shown on each
 * drive. Any inaccessible place falls back to the database's drive through backToDatabaseDrive.
 * While working_ is set, the controls are disabled and Escape and close are refused.
 * RestoreDamagedAtOpen runs the window on its own, in a local event loop, before any login.
 */
#include "admin/FRM_RESTORE.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "admin/BackupFiles.h"
#include "admin/clsHuffman.h"
#include "core/ScreenLook.h"
#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "core/ScreenControls.h"
#include "core/MDIForm1.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FileLists.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"

namespace admin {

namespace {
constexpr int kRestorePicture = 13;
} // namespace

// An empty company file selects the open company: databaseFolder falls back to App().DbFolder and
// the decode goes to RestoreWorkFile() with no argument.
FRM_RESTORE::FRM_RESTORE(QWidget* parent) : FRM_RESTORE(QString(), parent) {}

FRM_RESTORE::FRM_RESTORE(const QString& companyFile, QWidget* parent) : QWidget(parent), companyFile_(companyFile)
{
    core::SetUpWorkingScreen(this, QStringLiteral("FRM_RESTORE"), QStringLiteral("Restore Database ...."),
                             {.grey = false});
    // The widgets must exist before connectHandlers wires them, and Form_Load drives all three
    // lists, so this order is required.
    buildEntry();
    connectHandlers();
    // The load's errors reach the screen switcher, which reports them.
    Form_Load();
}

void FRM_RESTORE::buildEntry()
{
    Image2 = core::MakeSidePicture(this, kRestorePicture, 380);
    lbl_instruct = new QLabel(QStringLiteral("Select Backed Up File and Click on  Restore Button"), this);
    lbl_instruct->setObjectName(QStringLiteral("lbl_instruct"));
    lbl_instruct->setProperty("Index", 2);
    lbl_instruct->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Drive1 = new platform::ui::DriveListBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Dir1 = new platform::ui::DirListBox(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setMinimumSize(240, 220);
    File1 = new platform::ui::FileListBox(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setPattern(QStringLiteral("*.bk"));
    File1->setMinimumSize(220, 220);
    lbl_backup_path = new QLabel(QStringLiteral("Selected Back Up File Path"), this);
    lbl_backup_path->setObjectName(QStringLiteral("lbl_backup_path"));
    lbl_backup_path->setProperty("Index", 0);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setProperty("Index", 1);
    Label1->setFrameShape(QFrame::StyledPanel);
    Label1->setFrameShadow(QFrame::Sunken);
    Label1->setMinimumHeight(Label1->fontMetrics().height() + 8);
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The bar and status label are only shown once a restore starts.
    const core::ProgressDisplay progress = core::MakeProgressDisplay(this);
    ProgressBar1 = progress.bar;
    Label3 = progress.status;
    CMD_RESTORE = new platform::ui::CommandButton(QStringLiteral("Restore It !"), this);
    CMD_RESTORE->setObjectName(QStringLiteral("CMD_RESTORE"));

    auto* lists = new QGridLayout;
    lists->addWidget(Drive1, 0, 0);
    lists->addWidget(Dir1, 1, 0);
    lists->addWidget(File1, 0, 1, 2, 1);
    lists->setRowStretch(1, 1);
    QVBoxLayout* content = core::SidePictureColumn(this, Image2);
    content->addWidget(lbl_instruct);
    content->addLayout(lists, 1);
    content->addWidget(lbl_backup_path);
    content->addWidget(Label1);
    content->addWidget(Label3);
    content->addWidget(ProgressBar1);
    content->addLayout(core::ButtonRow({CMD_RESTORE}, core::RowAlign::Right, -1));
    // The path label spans both lists, e.g. 240 + 220 = 460 pixels, so a long backup path stays
    // readable.
    Label1->setMinimumWidth(Dir1->minimumWidth() + File1->minimumWidth());
}

void FRM_RESTORE::connectHandlers()
{
    connect(Drive1, &platform::ui::DriveListBox::driveChanged, this, &FRM_RESTORE::Drive1_Change);
    connect(Dir1, &platform::ui::DirListBox::pathChanged, this, &FRM_RESTORE::Dir1_Change);
    connect(Dir1, &platform::ui::DirListBox::openFailed, this, &FRM_RESTORE::Dir1_OpenFailed);
    connect(File1, &QListWidget::itemSelectionChanged, this, &FRM_RESTORE::File1_Click);
    connect(CMD_RESTORE, &QPushButton::clicked, this, &FRM_RESTORE::CMD_RESTORE_Click);
    // The window sees Escape before its controls; while the coder works it does nothing.
    core::OnEscape(this, [this] { Form_Escape(); });
}

void FRM_RESTORE::Form_Load()
{
    // The lists start on the database's drive and folder.
    Label1->clear();
    // The coder is parented to the window, so it is destroyed with it, and it is given the target
    // company before any decode.
    Huffman = new clsHuffman(this);
    connect(Huffman, &clsHuffman::Progress, this, &FRM_RESTORE::Huffman_Progress);
    connect(Huffman, &clsHuffman::Waiting, this, &FRM_RESTORE::Huffman_Waiting);
    Huffman->setCompanyFile(companyFile_);
    const QString folder = databaseFolder();
    // Seeding the map makes the first Drive1_Change open the database folder rather than the
    // drive's root.
    currentFolders_.insert(platform::ui::DriveListBox::DriveOf(folder), folder);
    Drive1->setDriveOf(folder);
    Drive1_Change();
    // At the open, the automatic backup beside the damaged file comes first.
    if (!companyFile_.isEmpty())
        for (QListWidgetItem* backup : File1->findItems(QFileInfo(AutomaticBackupPath(companyFile_)).fileName(),
                                                        Qt::MatchFixedString | Qt::MatchCaseSensitive))
            File1->setCurrentItem(backup);
}

QString FRM_RESTORE::databaseFolder() const
{
    // Example: a damaged file at D:/data/co.mdb gives D:/data; with no company file, the
    // application's database folder is used.
    return companyFile_.isEmpty() ? core::App().DbFolder : QFileInfo(companyFile_).absolutePath();
}

FRM_RESTORE::~FRM_RESTORE() = default;

void FRM_RESTORE::closeEvent(QCloseEvent* event)
{
    // The coder is still on the stack below this close: the window stays until it is done.
    if (working_) {
        // closed() is emitted only on an accepted close, so RestoreDamagedAtOpen's loop cannot end
        // in the middle of a decode.
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

void FRM_RESTORE::setWorking(bool on)
{
    working_ = on;
    // Escape and the restore button check working_ as well, so nothing can start a second decode
    // or navigate away.
    for (QWidget* control : {static_cast<QWidget*>(Drive1), static_cast<QWidget*>(Dir1), static_cast<QWidget*>(File1),
                             static_cast<QWidget*>(CMD_RESTORE)})
        control->setEnabled(!on);
}

void FRM_RESTORE::Form_Escape()
{
    platform::ui::TrapErrors([this] {
        if (!working_)
            close();
    });
}

void FRM_RESTORE::backToDatabaseDrive()
{
    const QString databaseDrive = platform::ui::DriveListBox::DriveOf(databaseFolder());
    // The database's own drive failing again would only repeat the same box.
    if (returning_ || Drive1->drive() == databaseDrive)
        return;
    returning_ = true;
    Drive1->setDriveOf(databaseDrive);
    Drive1_Change();
    returning_ = false;
}

void FRM_RESTORE::Drive1_Change()
{
    platform::ui::TrapErrors([this] {
        Label1->clear();
        const QString drive = Drive1->drive();
        // The remembered folder is tried first, defaulting to the drive itself. If that fails, the
        // drive root is tried, e.g. a vanished D:/old falls back to D:.
        if (!Dir1->setPath(currentFolders_.value(drive, drive)) && !Dir1->setPath(drive)) {
            platform::ui::inform(QStringLiteral("Drive Can not be Accessed ..."),
                                 QStringLiteral("Drive not Accessed ..."));
            backToDatabaseDrive();
            return;
        }
        // The file list is refreshed here and the folder recorded for this drive.
        Dir1_Change();
    });
}

void FRM_RESTORE::Dir1_Change()
{
    platform::ui::TrapErrors([this] {
        // Clearing the chosen path on every navigation keeps a file from another folder from being
        // restored.
        Label1->clear();
        if (!File1->setPath(Dir1->path())) {
            platform::ui::inform(QStringLiteral("Folder Can not be Accessed ..."),
                                 QStringLiteral("Drive not Accessed ..."));
            backToDatabaseDrive();
            return;
        }
        // A folder opened above a drive's root belongs to the drive that holds it.
        Drive1->setDriveOf(Dir1->path());
        // The folder is recorded under the drive as corrected by the line above.
        currentFolders_.insert(Drive1->drive(), Dir1->path());
    });
}

void FRM_RESTORE::Dir1_OpenFailed()
{
    platform::ui::TrapErrors([this] {
        Label1->clear();
        platform::ui::inform(QStringLiteral("Folder Can not be Accessed ..."),
                             QStringLiteral("Drive not Accessed ..."));
        // The list shows the folder as it now stands (one that vanished goes).
        Dir1->setPath(Dir1->path());
        backToDatabaseDrive();
    });
}

void FRM_RESTORE::File1_Click()
{
    platform::ui::TrapErrors([this] {
        const QList<QListWidgetItem*> chosen = File1->selectedItems();
        // The first selected row's full path becomes the restore source; an empty selection leaves
        // Label1 as it was.
        if (!chosen.isEmpty())
            Label1->setText(File1->filePath(File1->row(chosen.first())));
    });
}

void FRM_RESTORE::CMD_RESTORE_Click()
{
    platform::ui::TrapErrors([this] {
        // This guards against a click that reaches the window while the decode is still below it
        // on the stack.
        if (working_)
            return;
        if (Label1->text().isEmpty()) {
            platform::ui::inform(QStringLiteral("Select Backup File Path and then Click Restore Button..."),
                                 QStringLiteral("Select Path ..."));
            return;
        }
        ProgressBar1->show();
        Label3->show();
        QString gaveUp;
        QString fault;
        bool restored = false;
        {
            // The guard's block ends before close(), since closeEvent refuses to close while
            // working_ is set.
            WorkingGuard guard([this](bool on) { setWorking(on); });
            try {
                Huffman->DecodeFile(Label1->text(),
                                    companyFile_.isEmpty() ? RestoreWorkFile() : RestoreWorkFile(companyFile_));
                restored = true;
            } catch (const RestoreGaveUp& error) {
                gaveUp = error.description();
            } catch (const RestoredDespiteFault& error) {
                fault = error.description();
                restored = true;
            }
            // The flag only ever turns on, so a later failed attempt cannot hide an earlier
            // success from RestoreDamagedAtOpen.
            restored_ = restored_ || restored;
        }
        ProgressBar1->setValue(0);
        if (!gaveUp.isEmpty()) {
            // Other users kept the company file busy through the whole wait:
            // the window says so in place of its waiting, and then goes.
            Label3->setText(kRestoreGaveUpStatus);
            platform::ui::inform(gaveUp);
        }
        if (!fault.isEmpty())
            platform::ui::inform(fault);
        // Errors other than the two caught above skip this close through TrapErrors, leaving the
        // window open at its last status.
        close();
        // Nothing this copy read before the restore may be written to the
        // file now: back to the login, as Log Off goes. At the open no login
        // came yet.
        if (restored && companyFile_.isEmpty())
            if (core::MDIForm1* main = core::MainWindow())
                main->LogOffAfterRestore();
    });
}

void FRM_RESTORE::Huffman_Progress(qint16 Procent)
{
    // The shared progress display takes the coder's percent, the caption while it decodes, and the
    // caption for the final restore step.
    core::ShowProgress({ProgressBar1, Label3}, Procent, QStringLiteral("Uncompressing Database"),
                       QStringLiteral("Restoring Uncompressed File ..."));
}

void FRM_RESTORE::Huffman_Waiting(qint32 seconds)
{
    core::ShowWaiting({ProgressBar1, Label3}, WaitingText(seconds));
}

bool RestoreDamagedAtOpen(const core::DamagedCompanyFile& damaged)
{
    // The login's open may come here under its wait cursor.
    const platform::ui::ArrowOverWait arrow;
    // The offer names the automatic backup only when it exists on disk; otherwise the user is told
    // to choose one.
    const QString automatic = AutomaticBackupPath(damaged.path());
    const QString offer =
        PathExists(automatic)
            ? QStringLiteral("Do you want to restore a backup over it now? The automatic backup '%1' beside it is "
                             "proposed first; you may choose another.")
                  .arg(QDir::toNativeSeparators(automatic))
            : QStringLiteral("Do you want to restore a backup over it now? Choose the backup in the window that "
                             "follows.");
    if (!platform::ui::question(damaged.description() + QStringLiteral("\r\n\r\n") + offer))
        return false;
    // The window is a parentless top-level widget on the stack, modal to the whole application.
    FRM_RESTORE window(damaged.path(), nullptr);
    window.setWindowModality(Qt::ApplicationModal);
    QEventLoop closing;
    QObject::connect(&window, &FRM_RESTORE::closed, &closing, &QEventLoop::quit);
    window.show();
    core::PlaceForm(&window, true, nullptr, false);
    // The local loop keeps this call waiting until the window emits closed(); the window's result
    // is read before it is destroyed.
    closing.exec();
    return window.restored();
}

} // namespace admin
