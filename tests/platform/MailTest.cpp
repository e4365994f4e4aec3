/*
 * Drives the mail functions against shell scripts placed first on PATH and judges them by the
 * arguments those scripts record. A started mail program runs on its own, so the tests wait for
 * its record, or for a promise set by the failure callback, before they compare.
 */
#include "platform/Mail.h"

#include "StandInTools.h"

#include "core/error/SystemError.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>

using Lines = std::vector<std::string>;

TEST(Mail, compose_window_gets_address_subject_and_body_as_separate_arguments)
{
    StandInTools tools;
    tools.Add("xdg-email");
    EXPECT_TRUE(IsWindowsVersion5OrLater());
    EXPECT_FALSE(SendMapiMail("-me@example.org", "General comment on Mosavel", "Hello!\n\n<Message>"));
    const Lines record = tools.WaitForRecord("xdg-email");
    // Ten lines: the working folder, six arguments, and the body, which fills three because its
    // two line breaks split it.
    ASSERT_EQ(record.size(), 10u);
    EXPECT_EQ(Lines(record.begin() + 1, record.end()),
              (Lines{"--utf8", "--to", "-me@example.org", "--subject", "General comment on Mosavel", "--body",
                     "Hello!", "", "<Message>"}));
}

TEST(Mail, failing_or_missing_mail_program_is_reported_as_failure)
{
    {
        // Started, it fails later: the call has returned, the failure is told on its own.
        StandInTools tools;
        tools.Add("xdg-email", 3);
        // Shared with the callback, so that the promise is still there if the failure is told
        // after the wait below has timed out.
        const auto told = std::make_shared<std::promise<int32_t>>();
        EXPECT_FALSE(SendMapiMail("me@example.org", "s", "b", [told](int32_t code) { told->set_value(code); }));
        std::future<int32_t> failure = told->get_future();
        ASSERT_EQ(failure.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(failure.get(), SystemCode::NoAssociation);
    }
    StandInTools tools;
    tools.HideSystemTools();
    EXPECT_TRUE(SendMapiMail("me@example.org", "s", "b"));
}

TEST(Mail, mailto_goes_to_the_opener)
{
    StandInTools tools;
    tools.Add("xdg-open", 4);
    OpenMailTo("me@example.org");
    EXPECT_EQ(tools.WaitForRecord("xdg-open").at(1), "mailto:me@example.org");
}
