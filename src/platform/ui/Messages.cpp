/*
 * Every message and input box passes through Show or inputBox, which stay silent once a login is
 * ending, report a box shown while the company file is held in a transaction, and fill in the
 * default title. Their settings live in function-local statics set by the Set functions: a
 * responder that answers instead of a real box, a title provider, a held-file observer, a question
 * test and a parent override. A real box is shown over the override parent or the active window.
 * Questions run the question test first, so a test that throws skips the box.
 */
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QtDebug>

#include "platform/db/Db.h"
#include "platform/ui/HeldFile.h"
#include "platform/ui/LoginEnd.h"

namespace platform::ui {

namespace {

MessageResponder*& Responder()
{
    // Each setting is a static inside a function, built on first use.
    static MessageResponder* responder = nullptr;
    return responder;
}

std::function<QString()>& TitleProvider()
{
    static std::function<QString()> provider;
    return provider;
}

std::function<void(const QString&)>& HeldFileObserver()
{
    static std::function<void(const QString&)> observer;
    return observer;
}

// Whether the shared connection is inside a transaction (a save's write, or
// reads held together): the company file is held, and every other user's
// save waits for it.
bool FileHeld()
{
    // InTransaction is asked only while the connection is open.
    return db::IsOpen() && db::InTransaction();
}

std::function<void()>& QuestionTest()
{
    static std::function<void()> test;
    return test;
}

QPointer<QWidget>& ParentOverride()
{
    // A QPointer, so a destroyed override reads as null and boxes fall back to the active window.
    static QPointer<QWidget> parent;
    return parent;
}

QWidget* BoxParent()
{
    if (ParentOverride())
        return ParentOverride();
    return QApplication::activeWindow();
}

} // namespace

WaitCursor::WaitCursor()
{
    // Override cursors stack: each WaitCursor pushes one and pops it when destroyed, so nested
    // waits unwind in order.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

// The arrow is pushed only over an existing override cursor, and set_ lets the destructor pop
// exactly what was pushed.
ArrowOverWait::ArrowOverWait() : set_(QApplication::overrideCursor() != nullptr)
{
    if (set_)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
}

ArrowOverWait::~ArrowOverWait()
{
    if (set_)
        QApplication::restoreOverrideCursor();
}

namespace {

Answer Show(Icon icon, const QString& text, const QString& title, bool yesNo, bool abortRetryIgnore = false)
{
    // After the one message of an ended login, nothing more is said or asked.
    if (LoginEnding())
        return abortRetryIgnore ? Answer::Abort : (yesNo ? Answer::No : Answer::Ok);
    // The check only reports; the box is still shown.
    CheckFileNotHeld(text);
    MessageBox box{icon, title.isEmpty() ? DefaultTitle() : title, text, yesNo, abortRetryIgnore};
    // The arrow stays until the box returns, also while a responder answers.
    const ArrowOverWait arrow;
    if (Responder())
        return Responder()->respond(box);
    QMessageBox::Icon qtIcon = QMessageBox::Information;
    switch (icon) {
    case Icon::Information: qtIcon = QMessageBox::Information; break;
    case Icon::Question: qtIcon = QMessageBox::Question; break;
    case Icon::Critical: qtIcon = QMessageBox::Critical; break;
    case Icon::Exclamation: qtIcon = QMessageBox::Warning; break;
    case Icon::None: qtIcon = QMessageBox::NoIcon; break;
    }
    // The three-button box wins over yesNo when both are asked for.
    const QMessageBox::StandardButtons buttons = abortRetryIgnore
                                                     ? (QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore)
                                                     : (yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok);
    QMessageBox messageBox(qtIcon, box.title, box.text, buttons, BoxParent());
    if (yesNo)
        messageBox.setDefaultButton(QMessageBox::Yes);
    const int result = messageBox.exec();
    if (abortRetryIgnore)
        return result == QMessageBox::Retry    ? Answer::Retry
               : result == QMessageBox::Ignore ? Answer::Ignore
                                               : Answer::Abort;
    if (!yesNo)
        return Answer::Ok;
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

// A question is asked only of what may still be done.
bool Ask(Icon icon, const QString& text, const QString& title)
{
    if (QuestionTest())
        QuestionTest()();
    return Show(icon, text, title, true) == Answer::Yes;
}

} // namespace

void SetMessageResponder(MessageResponder* responder)
{
    Responder() = responder;
}

void SetDefaultTitleProvider(std::function<QString()> provider)
{
    TitleProvider() = std::move(provider);
}

QString DefaultTitle()
{
    if (TitleProvider())
        return TitleProvider()();
    // A fixed title when no provider is set.
    return QStringLiteral("Vellmark Software");
}

void inform(const QString& text, const QString& title)
{
    Show(Icon::Information, text, title, false);
}

void exclaim(const QString& text, const QString& title)
{
    Show(Icon::Exclamation, text, title, false);
}

void critical(const QString& text, const QString& title)
{
    Show(Icon::Critical, text, title, false);
}

void plain(const QString& text, const QString& title)
{
    Show(Icon::None, text, title, false);
}

Answer abortRetryIgnore(const QString& text, const QString& title)
{
    return Show(Icon::Critical, text, title, false, true);
}

bool question(const QString& text, const QString& title)
{
    return Ask(Icon::Question, text, title);
}

bool questionInformation(const QString& text, const QString& title)
{
    return Ask(Icon::Information, text, title);
}

void SetQuestionTest(std::function<void()> test)
{
    QuestionTest() = std::move(test);
}

std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& initial)
{
    if (LoginEnding())
        return std::nullopt;
    CheckFileNotHeld(prompt);
    const QString shownTitle = title.isEmpty() ? DefaultTitle() : title;
    if (Responder())
        return Responder()->respondInput(prompt, shownTitle, initial);
    bool ok = false;
    const QString text = QInputDialog::getText(BoxParent(), shownTitle, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

void SetHeldFileObserver(std::function<void(const QString& shown)> observer)
{
    HeldFileObserver() = std::move(observer);
}

void CheckFileNotHeld(const QString& shown)
{
    if (!FileHeld())
        return;
    qWarning("Shown while the company file is held in a transaction: %s", qUtf8Printable(shown));
    // The warning is logged each time; the observer is optional.
    if (HeldFileObserver())
        HeldFileObserver()(shown);
}

void SetMessageParent(QWidget* parent)
{
    ParentOverride() = parent;
}

} // namespace platform::ui
