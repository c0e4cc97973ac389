#pragma once

#include <functional>
#include <utility>

#include "platform/ui/Messages.h"

namespace testsupport {

// Answers the program's boxes through the fixture's responder, after a check
// made while each box is shown (what the screen shows behind it).
class CheckWhileShown : public platform::ui::MessageResponder {
public:
    CheckWhileShown(platform::ui::MessageResponder& answers, std::function<void()> check)
        : answers_(answers), check_(std::move(check))
    {
        platform::ui::SetMessageResponder(this);
    }
    ~CheckWhileShown() override { platform::ui::SetMessageResponder(&answers_); }
    CheckWhileShown(const CheckWhileShown&) = delete;
    CheckWhileShown& operator=(const CheckWhileShown&) = delete;

    platform::ui::Answer respond(const platform::ui::MessageBox& box) override
    {
        check_();
        return answers_.respond(box);
    }

private:
    platform::ui::MessageResponder& answers_;
    std::function<void()> check_;
};

} // namespace testsupport
