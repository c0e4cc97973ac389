/*
 * Stands in for the program's message responder while a test runs, answering message boxes and
 * input boxes from two first-in, first-out queues that the test fills beforehand, and recording
 * each message box it is shown. When a box arrives with nothing queued, it records a test failure
 * and still returns an answer so the code under test can go on. Construction also installs a
 * held-file observer, which fails the test if a box appears during a transaction; destruction
 * removes both hooks.
 */
#include "support/ScriptedResponder.h"

#include <gtest/gtest.h>

#include "platform/ui/HeldFile.h"

namespace testsupport {

using platform::ui::Answer;

ScriptedResponder::ScriptedResponder()
{
    platform::ui::SetMessageResponder(this);
    // No box waits for an answer while the program holds the company file.
    platform::ui::SetHeldFileObserver([](const QString& shown) {
        ADD_FAILURE() << "shown while the company file is held in a transaction: \"" << shown.toStdString() << "\"";
    });
}

ScriptedResponder::~ScriptedResponder()
{
    platform::ui::SetHeldFileObserver({});
    platform::ui::SetMessageResponder(nullptr);
}

void ScriptedResponder::expect(Answer answer, int times)
{
    for (int i = 0; i < times; ++i)
        answers_.push_back(answer);
}

void ScriptedResponder::expectInput(std::optional<QString> text) { inputs_.push_back(std::move(text)); }

QStringList ScriptedResponder::texts() const
{
    QStringList result;
    for (const auto& box : boxes_)
        result << box.text;
    return result;
}

Answer ScriptedResponder::respond(const platform::ui::MessageBox& box)
{
    boxes_.push_back(box);
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected message box: \"" << box.text.toStdString() << "\" titled \""
                      << box.title.toStdString() << "\"";
        // An unscripted question is declined and an information box is acknowledged.
        return box.yesNo ? Answer::No : Answer::Ok;
    }
    const Answer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::optional<QString> ScriptedResponder::respondInput(const QString& prompt, const QString&, const QString&)
{
    if (inputs_.empty()) {
        ADD_FAILURE() << "unexpected input box: \"" << prompt.toStdString() << "\"";
        return std::nullopt;
    }
    std::optional<QString> answer;
    // The swap moves the queued text out before pop_front destroys the slot.
    answer.swap(inputs_.front());
    inputs_.pop_front();
    return answer;
}

} // namespace testsupport
