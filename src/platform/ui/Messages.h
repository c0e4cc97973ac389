#pragma once

#include <functional>
#include <optional>

#include <QString>

class QWidget;

// The program's message boxes. Every box goes through here, so that tests can
// answer them from a script and see exactly what the user would have seen.
namespace platform::ui {

enum class Icon { Information, Question, Critical, Exclamation, None };
enum class Answer { Ok, Yes, No, Cancel, Abort, Retry, Ignore };

struct MessageBox {
    Icon icon = Icon::Information;
    QString title;
    QString text;
    bool yesNo = false;            // a Yes/No question rather than an OK box
    bool abortRetryIgnore = false; // the three buttons Abort, Retry and Ignore
};

// Answers boxes in place of the user (tests).
class MessageResponder {
public:
    virtual ~MessageResponder() = default;
    virtual Answer respond(const MessageBox& box) = 0;
    // An input box: the typed text, or nothing for Cancel.
    virtual std::optional<QString> respondInput(const QString& prompt, const QString& title, const QString& initial)
    {
        (void)prompt, (void)title;
        return initial;
    }
};

// The hourglass while it lives: work the user waits for.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// While it lives, a wait cursor set for some work gives way to the arrow:
// a box or window that asks the user something in the middle of that work
// shows the pointer that clicks.
class ArrowOverWait {
public:
    ArrowOverWait();
    ~ArrowOverWait();
    ArrowOverWait(const ArrowOverWait&) = delete;
    ArrowOverWait& operator=(const ArrowOverWait&) = delete;

private:
    bool set_;
};

// Installs a responder (nullptr restores the real boxes).
void SetMessageResponder(MessageResponder* responder);
// The title used when a box is given none: the program's AppTitle.
void SetDefaultTitleProvider(std::function<QString()> provider);
QString DefaultTitle();

// The boxes. An empty title means DefaultTitle().
void inform(const QString& text, const QString& title = QString());
void exclaim(const QString& text, const QString& title = QString());
void critical(const QString& text, const QString& title = QString());
// An OK box without an icon.
void plain(const QString& text, const QString& title = QString());
// An error box with the buttons Abort, Retry and Ignore; the button pressed.
Answer abortRetryIgnore(const QString& text, const QString& title = QString());
// A Yes/No question; true for Yes.
bool question(const QString& text, const QString& title = QString());
// A Yes/No box with the information icon (some questions carry it); true for Yes.
bool questionInformation(const QString& text, const QString& title = QString());
std::optional<QString> inputBox(const QString& prompt, const QString& title = QString(),
                                const QString& initial = QString());

// The window that boxes are shown over; the active window when unset.
void SetMessageParent(QWidget* parent);

} // namespace platform::ui
