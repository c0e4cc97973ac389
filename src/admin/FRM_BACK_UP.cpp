/*
 * Backs up the company database into a chosen .bk file through clsHuffman::EncodeFile, showing the
 * coder's progress and waits on a bar and status label. Browse picks the path, and Create Backup
 * runs the coder while working_ is set; that flag holds back a second run, Escape and any close.
 * When the user has confirmed leaving, the window runs as an automatic backup instead: every
 * control is disabled, the timer's first tick fills in the automatic path and starts the backup,
 * and afterwards the main window is closed too.
 */
#include "admin/FRM_BACK_UP.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "admin/BackupFiles.h"
#include "admin/clsHuffman.h"
#include "core/ScreenLook.h"
#include "core/AppState.h"
#include "core/MDIForm1.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"

namespace admin {

namespace {
constexpr int kBackupPicture = 9;
} // namespace

FRM_BACK_UP::FRM_BACK_UP(QWidget* parent) : QWidget(parent)
{
    core::SetUpWorkingScreen(this, QStringLiteral("FRM_BACK_UP"), QStringLiteral("Back up Database ..."),
                             {.grey = false});
    buildEntry();
    connectHandlers();
    // Form_Load runs only after the controls and timer exist and are connected, because it starts
    // the timer and disables those controls.
    platform::ui::TrapErrors([this] { Form_Load(); });
}

void FRM_BACK_UP::buildEntry()
{
    Image2 = core::MakeSidePicture(this, kBackupPicture, 190);
    lbl_select_path = new QLabel(QStringLiteral("Select Path and Click on Create Backup."), this);
    lbl_select_path->setObjectName(QStringLiteral("lbl_select_path"));
    lbl_select_path->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lbl_BackupDescription = new QLabel(QStringLiteral("Select Path Where to Store Backup"), this);
    lbl_BackupDescription->setObjectName(QStringLiteral("lbl_BackupDescription"));
    txt_Path = new QLineEdit(this);
    txt_Path->setObjectName(QStringLiteral("txt_Path"));
    // The path is chosen with Browse: the box takes no focus and is greyed as
    // a box that is read, never typed in.
    txt_Path->setReadOnly(true);
    txt_Path->setFocusPolicy(Qt::NoFocus);
    txt_Path->setStyleSheet(QStringLiteral("color: blue; background-color: palette(window);"));
    txt_Path->setMinimumWidth(360);
    cmb_Browse = new platform::ui::CommandButton(QStringLiteral("Browse"), this);
    cmb_Browse->setObjectName(QStringLiteral("cmb_Browse"));
    const core::ProgressDisplay progress = core::MakeProgressDisplay(this);
    ProgressBar1 = progress.bar;
    Label3 = progress.status;
    cmd_close = new platform::ui::CommandButton(QStringLiteral("Close"), this);
    cmd_close->setObjectName(QStringLiteral("cmd_close"));
    but_gen_rpt = new platform::ui::CommandButton(QStringLiteral("Create Backup"), this);
    but_gen_rpt->setObjectName(QStringLiteral("but_gen_rpt"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // With a one-second interval, the automatic backup starts from the event loop about a second
    // after Form_Load, not inside the constructor.
    Timer1->setInterval(1000);

    auto* path = new QHBoxLayout;
    path->addWidget(txt_Path, 1);
    path->addWidget(cmb_Browse);
    QVBoxLayout* content = core::SidePictureColumn(this, Image2);
    content->addWidget(lbl_select_path);
    content->addSpacing(8);
    content->addWidget(lbl_BackupDescription);
    content->addLayout(path);
    content->addSpacing(8);
    content->addWidget(Label3);
    content->addWidget(ProgressBar1);
    content->addStretch();
    content->addLayout(core::ButtonRow({cmd_close, but_gen_rpt}, core::RowAlign::Right, -1));
}

void FRM_BACK_UP::connectHandlers()
{
    connect(cmb_Browse, &QPushButton::clicked, this, &FRM_BACK_UP::cmb_Browse_Click);
    connect(but_gen_rpt, &QPushButton::clicked, this, &FRM_BACK_UP::but_gen_rpt_Click);
    connect(cmd_close, &QPushButton::clicked, this, &FRM_BACK_UP::cmd_close_Click);
    connect(Timer1, &QTimer::timeout, this, &FRM_BACK_UP::Timer1_Timer);
    // The window sees Escape before its controls; while the coder works it does nothing.
    core::OnEscape(this, [this] { Form_Escape(); });
}

void FRM_BACK_UP::Form_Load()
{
    // The count restarts at zero so that only the timer's first tick runs the backup.
    tickCount_ = 0;
    // On the exit path all four controls stay disabled, so the user can neither change the path
    // nor close the window before the backup runs.
    if (core::App().ExitConfirmed) {
        Timer1->start();
        lbl_BackupDescription->setText(QStringLiteral("Performing Auto Backup . . ."));
        txt_Path->setEnabled(false);
        cmb_Browse->setEnabled(false);
        cmd_close->setEnabled(false);
        but_gen_rpt->setEnabled(false);
    } else {
        Timer1->stop();
    }
    // The coder is parented to the window, so it is deleted with the window; its signals drive the
    // progress display.
    Huffman = new clsHuffman(this);
    connect(Huffman, &clsHuffman::Progress, this, &FRM_BACK_UP::Huffman_Progress);
    connect(Huffman, &clsHuffman::Waiting, this, &FRM_BACK_UP::Huffman_Waiting);
}

FRM_BACK_UP::~FRM_BACK_UP() = default;

void FRM_BACK_UP::closeEvent(QCloseEvent* event)
{
    // The coder is still on the stack below this close: the window stays until it is done.
    if (working_) {
        event->ignore();
        return;
    }
    // Stopping the timer keeps late ticks from firing once the window has accepted its close.
    Timer1->stop();
    event->accept();
}

void FRM_BACK_UP::setWorking(bool on)
{
    working_ = on;
    // During an automatic backup the controls were disabled in Form_Load, so they are not enabled
    // again when the work ends.
    if (!core::App().ExitConfirmed) {
        cmb_Browse->setEnabled(!on);
        cmd_close->setEnabled(!on);
        but_gen_rpt->setEnabled(!on);
    }
}

void FRM_BACK_UP::Form_Escape()
{
    platform::ui::TrapErrors([this] {
        if (!working_)
            close();
    });
}

void FRM_BACK_UP::cmd_close_Click()
{
    platform::ui::TrapErrors([this] { close(); });
}

void FRM_BACK_UP::cmb_Browse_Click()
{
    platform::ui::TrapErrors([this] {
        platform::ui::FileDialogRequest request;
        request.folder = core::App().DbFolder;
        request.fileName = QStringLiteral("Company_Backup.bk");
        request.filter = QStringLiteral("Backup File (*.bk)");
        const QString chosen = platform::ui::SaveFileName(this, request);
        // A cancelled dialog keeps the path chosen before.
        if (!chosen.isEmpty())
            txt_Path->setText(WithBackupExtension(chosen));
    });
}

void FRM_BACK_UP::Timer1_Timer()
{
    platform::ui::TrapErrors([this] {
        tickCount_ += 1;
        // Ticks after the first do nothing. For example, tick 1 sets the path and runs the backup,
        // and tick 2 returns if the timer is still running.
        if (tickCount_ != 1)
            return;
        txt_Path->setText(AutomaticBackupPath());
        // This calls the click handler directly, so its working_ and empty-path checks apply to
        // the automatic run as well.
        but_gen_rpt_Click();
    });
}

void FRM_BACK_UP::but_gen_rpt_Click()
{
    platform::ui::TrapErrors([this] {
        // A second click while the coder works would start a second backup into the same file.
        if (working_)
            return;
        if (txt_Path->text().trimmed().isEmpty()) {
            platform::ui::inform(QStringLiteral("Select Backup File Path and then Click Create Backup Button..."),
                                 QStringLiteral("Select Backup Path ..."));
            return;
        }
        Label3->show();
        ProgressBar1->show();
        {
            // The guard's block ends before close() below, because closeEvent ignores a close
            // while working_ is set.
            WorkingGuard guard([this](bool on) { setWorking(on); });
            // A login that the backup's failure ends is told once; the exit still goes on.
            platform::ui::TrapErrors([this] { Huffman->EncodeFile(core::App().DatabasePath(), txt_Path->text()); });
        }
        // The window closes whether the backup succeeded or its failure was reported by the inner
        // TrapErrors. On the exit path, the main window is then closed as well.
        ProgressBar1->setValue(0);
        close();
        if (core::App().ExitConfirmed)
            if (core::MDIForm1* main = core::MainWindow())
                main->close();
    });
}

void FRM_BACK_UP::Huffman_Progress(qint16 Procent)
{
    // Procent is passed on with the compressing text and the saving text; ShowProgress chooses
    // which one the label shows.
    core::ShowProgress({ProgressBar1, Label3}, Procent, QStringLiteral("Compressing Database"),
                       QStringLiteral("Saving Compressed File ..."));
}

void FRM_BACK_UP::Huffman_Waiting(qint32 seconds)
{
    // The number of seconds spent waiting for other users is turned into the status text by
    // WaitingText.
    core::ShowWaiting({ProgressBar1, Label3}, WaitingText(seconds));
}

} // namespace admin
