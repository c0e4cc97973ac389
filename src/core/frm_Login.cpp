/*
 * Builds and runs the program's login window, which holds two pages in one fixed-size layout: a
 * first-start question about where the company database lies, and the user name and password
 * fields. InitLoginScreen picks the page from whether App().DbFolder is empty; the question's OK
 * stores a location and calls it again. The login OK hands the typed values to CheckLogin; on
 * success the window hides, opens the main window and closes. Every way out without a login
 * (Escape, Cancel, the close box, repeated failures) goes through endProgram. ShowLoginWindow
 * keeps at most one live window in a static QPointer.
 */
#include "core/frm_Login.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/InputRoutines.h"
#include "core/ScreenControls.h"
#include "core/Login.h"
#include "core/MakerInfo.h"
#include "core/ScreenLook.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"

namespace core {

namespace {

// Each of the window's buttons gets its object name, auto-default and a 90-pixel minimum width
// here.
QPushButton* MakeButton(QWidget* parent, const QString& caption, const QString& name)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Enter on a focused button presses it, as on the program's other windows.
    button->setAutoDefault(true);
    button->setMinimumWidth(90);
    return button;
}

} // namespace

// With CustomizeWindowHint only the hints named here apply, so the title bar shows a close box and
// no minimise or maximise buttons.
frm_Login::frm_Login(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frm_Login"));
    ApplyProgramColours(this);

    // The login fields.
    loginPage_ = new QWidget(this);
    auto* fields = new QGridLayout(loginPage_);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(10);
    auto* userLabel = new QLabel(QStringLiteral("User Name"), loginPage_);
    userLabel->setObjectName(QStringLiteral("Label1"));
    txt_UserName = new QLineEdit(loginPage_);
    txt_UserName->setObjectName(QStringLiteral("txt_UserName"));
    auto* passwordLabel = new QLabel(QStringLiteral("Password"), loginPage_);
    passwordLabel->setObjectName(QStringLiteral("Label2"));
    txt_Password = new QLineEdit(loginPage_);
    txt_Password->setObjectName(QStringLiteral("txt_Password"));
    txt_Password->setEchoMode(QLineEdit::Password);
    txt_Password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    fields->addWidget(userLabel, 0, 0);
    fields->addWidget(txt_UserName, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(txt_Password, 1, 1);
    // Empty row 2 puts at least 8 pixels between the password field and the button row in row 3.
    fields->setRowMinimumHeight(2, 8);
    cmd_Ok = MakeButton(loginPage_, QStringLiteral("OK"), QStringLiteral("cmd_Ok"));
    cmb_Cancel = MakeButton(loginPage_, QStringLiteral("Cancel"), QStringLiteral("cmb_Cancel"));
    auto* loginButtons = new QHBoxLayout;
    loginButtons->setSpacing(8); // a row inside a grid takes none of the grid's spacing: the buttons would touch
    loginButtons->addStretch();
    loginButtons->addWidget(cmd_Ok);
    loginButtons->addWidget(cmb_Cancel);
    fields->addLayout(loginButtons, 3, 0, 1, 2);

    // The first-start question, in place of the login fields.
    fra_FirstTime = new QFrame(this);
    fra_FirstTime->setObjectName(QStringLiteral("fra_FirstTime"));
    fra_FirstTime->setFrameShape(QFrame::Box);
    auto* question = new QVBoxLayout(fra_FirstTime);
    question->setContentsMargins(12, 10, 12, 10);
    question->setSpacing(8);
    opt_LocalPath = new QRadioButton(QStringLiteral("Local Database"), fra_FirstTime);
    opt_LocalPath->setObjectName(QStringLiteral("opt_LocalPath"));
    // Local is the default, which is why Browse starts disabled to match.
    opt_LocalPath->setChecked(true);
    opt_ServerPath = new QRadioButton(QStringLiteral("Server Database Path"), fra_FirstTime);
    opt_ServerPath->setObjectName(QStringLiteral("opt_ServerPath"));
    txt_ServerPath = new QLineEdit(fra_FirstTime);
    txt_ServerPath->setObjectName(QStringLiteral("txt_ServerPath"));
    // Read-only: the server path can be filled only through Browse.
    txt_ServerPath->setReadOnly(true);
    cmd_Browse = MakeButton(fra_FirstTime, QStringLiteral("Browse"), QStringLiteral("cmd_Browse"));
    cmd_Browse->setEnabled(false);
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(txt_ServerPath, 1);
    serverRow->addWidget(cmd_Browse);
    cmd_SrvPathOk = MakeButton(fra_FirstTime, QStringLiteral("OK"), QStringLiteral("cmd_SrvPathOk"));
    cmd_SrvPathCancel = MakeButton(fra_FirstTime, QStringLiteral("Cancel"), QStringLiteral("cmd_SrvPathCancel"));
    auto* questionButtons = new QHBoxLayout;
    questionButtons->setSpacing(8);
    questionButtons->addStretch();
    questionButtons->addWidget(cmd_SrvPathOk);
    questionButtons->addWidget(cmd_SrvPathCancel);
    question->addWidget(opt_LocalPath);
    question->addWidget(opt_ServerPath);
    question->addLayout(serverRow);
    question->addSpacing(6);
    question->addLayout(questionButtons);

    // Either the login fields or the question shows; the window fits the one shown.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    // With SetFixedSize the window always takes the layout's size hint, so the user cannot resize
    // it, and hiding one page shrinks it to the other.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(loginPage_);
    layout->addWidget(fra_FirstTime);
    // Both pages share one width, so switching between them changes only the window's height.
    loginPage_->setFixedWidth(380);
    fra_FirstTime->setFixedWidth(380);

    connect(cmd_Ok, &QPushButton::clicked, this, &frm_Login::cmd_Ok_Click);
    connect(cmb_Cancel, &QPushButton::clicked, this, &frm_Login::cmb_Cancel_Click);
    connect(opt_LocalPath, &QRadioButton::clicked, this, &frm_Login::opt_LocalPath_Click);
    connect(opt_ServerPath, &QRadioButton::clicked, this, &frm_Login::opt_ServerPath_Click);
    connect(cmd_Browse, &QPushButton::clicked, this, &frm_Login::cmd_Browse_Click);
    connect(cmd_SrvPathOk, &QPushButton::clicked, this, &frm_Login::cmd_SrvPathOk_Click);
    connect(cmd_SrvPathCancel, &QPushButton::clicked, this, &frm_Login::cmd_SrvPathCancel_Click);
    InstallSelectOnFocus(txt_UserName);
    InstallSelectOnFocus(txt_Password);
    // The window sees every key before its controls.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    // Tab runs user name, password, OK, Cancel.
    setTabOrder(txt_UserName, txt_Password);
    setTabOrder(txt_Password, cmd_Ok);
    setTabOrder(cmd_Ok, cmb_Cancel);

    // Called before the window is shown, so isVisible() is false and no placing happens here;
    // showEvent places it instead.
    InitLoginScreen();
    setWindowTitle(App().AppTitle);
}

void frm_Login::InitLoginScreen()
{
    platform::ui::TrapErrors([this] {
        // An empty database folder means no location has been chosen yet: the question shows in
        // place of the login fields.
        if (App().DbFolder.isEmpty()) {
            loginPage_->hide();
            fra_FirstTime->show();
            opt_LocalPath->setFocus();
            return;
        }
        fra_FirstTime->hide();
        loginPage_->show();
        // True only on a later call while the window is on screen, after the question's OK or
        // after a restore.
        if (isVisible()) {
            // After the question the window is smaller: it stays in the middle of the screen.
            adjustSize();
            PlaceForm(this, true, nullptr, false);
        }
        const LoginFill fill = InitialLoginValues();
        txt_UserName->setText(fill.userName);
        txt_Password->setText(fill.password);
        txt_UserName->setFocus();
    });
}

void frm_Login::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from minimised; only
    // the program's own show() re-centres the window.
    if (!event->spontaneous())
        PlaceForm(this, true, nullptr, false);
}

bool frm_Login::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in any control ends the program. Return moves from user name to password and from
    // password logs in; on the buttons it passes on, so their auto-default presses them.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            endProgram();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txt_UserName) {
                txt_UserName_Enter();
                return true;
            }
            if (watched == txt_Password) {
                cmd_Ok_Click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Reached when the window itself holds focus, where no child's filter sees the key.
void frm_Login::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        endProgram();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frm_Login::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Closed without a login (the close box): nothing else is open, the program ends.
    if (!loggedIn_ && !ending_)
        endProgram();
}

void frm_Login::endProgram()
{
    // Set before the call, so a close event arriving during EndProgram already sees it.
    ending_ = true;
    platform::sys::EndProgram();
}

void frm_Login::txt_UserName_Enter()
{
    txt_Password->setFocus();
}

void frm_Login::cmd_Ok_Click()
{
    platform::ui::TrapErrors([this] {
        LoginResult result = LoginResult::Refused;
        {
            // The password check takes a moment.
            const platform::ui::WaitCursor wait;
            // The cursor is restored when this block ends, before any message box shows.
            result = CheckLogin(txt_UserName->text(), txt_Password->text());
        }
        if (result == LoginResult::LoggedIn) {
            loggedIn_ = true;
            // Out of sight before the main window (and its start-up reminders)
            // shows; closed only once the main window is open, so the program
            // never stands without a window.
            hide();
            OpenMainWindow();
            // loggedIn_ is already true, so closeEvent does not end the program.
            close();
            return;
        }
        // A damaged company file was told, and left as it is: no failed attempt.
        if (result == LoginResult::NotOpened)
            return;
        // Restored over: the window stands ready as at a start, filled from the restored file.
        if (result == LoginResult::Restored) {
            InitLoginScreen();
            return;
        }
        // Refusals with failures_ at 0, 1 and 2 each show the message and count up to 3; the
        // fourth refusal ends the program without a message. Any result not handled above counts
        // as a refusal.
        if (failures_ < 3) {
            platform::ui::inform(QStringLiteral("Invalid user name or password"));
            ++failures_;
        } else {
            endProgram();
        }
    });
}

void frm_Login::cmb_Cancel_Click()
{
    endProgram();
}

void frm_Login::opt_LocalPath_Click()
{
    // Browse is enabled only while the server option is checked.
    if (opt_LocalPath->isChecked())
        cmd_Browse->setEnabled(false);
}

void frm_Login::opt_ServerPath_Click()
{
    if (opt_ServerPath->isChecked())
        cmd_Browse->setEnabled(true);
}

void frm_Login::cmd_Browse_Click()
{
    platform::ui::TrapErrors([this] {
        platform::ui::FileDialogRequest request;
        request.folder = platform::sys::ProgramDatabaseFolder();
        request.filter = QStringLiteral("Company Database (*.db)");
        const QString chosen = platform::ui::OpenFileName(this, request);
        // Cancelling the dialog keeps what was chosen before.
        if (!chosen.isEmpty())
            txt_ServerPath->setText(FolderOfFile(chosen));
    });
}

void frm_Login::cmd_SrvPathOk_Click()
{
    platform::ui::TrapErrors([this] {
        // The local choice needs no path. A server path of only spaces counts as empty and keeps
        // the question open.
        if (opt_LocalPath->isChecked()) {
            StoreLocalDatabaseLocation();
        } else if (txt_ServerPath->text().trimmed().isEmpty()) {
            platform::ui::inform(QStringLiteral("Select the serverpath"));
            return;
        } else {
            StoreServerDatabaseLocation(txt_ServerPath->text());
        }
        // Checks App().DbFolder afresh; if it is still empty, the question stays shown.
        InitLoginScreen();
    });
}

void frm_Login::cmd_SrvPathCancel_Click()
{
    endProgram();
}

void ShowLoginWindow()
{
    // The QPointer becomes null once the window, deleted on close, is gone, so the next call
    // builds a new one.
    static QPointer<frm_Login> open;
    // A hidden one logged in and is on its way out (that login ended at once,
    // its main window's load finding the file restored): a fresh one comes.
    if (!open || open->isHidden()) {
        open = new frm_Login;
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    // A window already open is only brought to the front and given focus, keeping its typed values
    // and its failure count.
    open->show();
    open->raise();
    open->activateWindow();
}

} // namespace core
