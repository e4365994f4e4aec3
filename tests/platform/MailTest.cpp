#include "platform/Mail.h"

#include "StandInTools.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;

TEST(Mail, compose_window_gets_address_subject_and_body_as_separate_arguments)
{
    StandInTools tools;
    tools.Add("xdg-email");
    EXPECT_TRUE(IsWindowsVersion5OrLater());
    EXPECT_FALSE(SendMapiMail("-me@example.org", "General comment on Mosavel", "Hello!\n\n<Message>"));
    const Lines record = tools.Record("xdg-email");
    ASSERT_EQ(record.size(), 10u);
    EXPECT_EQ(Lines(record.begin() + 1, record.end()),
              (Lines{"--utf8", "--to", "-me@example.org", "--subject", "General comment on Mosavel", "--body",
                     "Hello!", "", "<Message>"}));
}

TEST(Mail, failing_or_missing_mail_program_is_reported_as_failure)
{
    {
        StandInTools tools;
        tools.Add("xdg-email", 3);
        EXPECT_TRUE(SendMapiMail("me@example.org", "s", "b"));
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
    EXPECT_EQ(tools.Record("xdg-open").at(1), "mailto:me@example.org");
}
