#pragma once

#include <functional>

// A failure that ends the user's login (the company file restored since it
// began) is told by TrapErrors once for the whole login: at once every modal
// window is closed, so that no window holds the user, and once the outermost
// handler has ended, the login's end runs (the main window returns to the
// login). Later such failures are not told.
namespace platform::ui {

// The mark of an exception that ends the login.
class EndsLogin {
public:
    virtual ~EndsLogin() = default;
};

// Whether the exception being handled (inside a catch block) ends the login:
// a window that tells its own failures lets such a one go on to TrapErrors.
bool CurrentErrorEndsLogin();

// Whether the login has ended and its end is still to run: what the handlers
// would say meanwhile (checks of what they could not read) is not shown.
bool LoginEnding();

// What runs once the first failure that ends a login has been told and every
// handler has ended.
void SetLoginEnd(std::function<void()> endLogin);
// A new login: a failure that ended the one before is forgotten.
void ForgetLoginEnd();

// A test run before every question (a Yes/No box) is shown, so that the user
// hears that the login has ended before he is asked anything: when it throws,
// nothing is asked and the error goes on to the handler, which tells it
// instead. An empty test removes it.
void SetQuestionTest(std::function<void()> test);

} // namespace platform::ui
