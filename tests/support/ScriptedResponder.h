#pragma once

#include <deque>
#include <optional>
#include <vector>

#include <QStringList>

#include "platform/ui/Messages.h"

namespace testsupport {

// Answers message boxes from a queue and records every box shown. A box for
// which no answer was queued fails the test (and is answered OK/No).
class ScriptedResponder : public platform::ui::MessageResponder {
public:
    ScriptedResponder();
    ~ScriptedResponder() override;

    // Queue the answer to the next box: Ok for an information box, Yes/No for a question.
    void expect(platform::ui::Answer answer, int times = 1);
    void expectOk(int times = 1) { expect(platform::ui::Answer::Ok, times); }
    void expectYes() { expect(platform::ui::Answer::Yes); }
    void expectNo() { expect(platform::ui::Answer::No); }
    // Queue the answer to the next input box (nothing = Cancel).
    void expectInput(std::optional<QString> text);

    const std::vector<platform::ui::MessageBox>& boxes() const { return boxes_; }
    // The texts of the boxes shown, in order.
    QStringList texts() const;
    const platform::ui::MessageBox& last() const { return boxes_.back(); }
    // Forgets the boxes shown so far.
    void clear() { boxes_.clear(); }
    // Drops the answers still queued (a step that asked fewer boxes than it might have).
    void forgetAnswers()
    {
        answers_.clear();
        inputs_.clear();
    }
    // Answers still queued (a test that expects all to be used checks 0).
    int pending() const { return static_cast<int>(answers_.size() + inputs_.size()); }

    platform::ui::Answer respond(const platform::ui::MessageBox& box) override;
    std::optional<QString> respondInput(const QString& prompt, const QString& title, const QString& initial) override;

private:
    std::deque<platform::ui::Answer> answers_;
    std::deque<std::optional<QString>> inputs_;
    std::vector<platform::ui::MessageBox> boxes_;
};

} // namespace testsupport
