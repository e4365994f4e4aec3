/*
 * Feeds texts to GetIntFromComboBox and checks the number returned, the text left in the box, the
 * keyboard focus and the warning. The fixture shows a window with an editable box and a second
 * field, so that a move of the focus can be seen. ScriptedDialogs records the message boxes. A
 * refused text is replaced by the default, both as the result and in the box.
 */
#include "core/error/Err.h"
#include "support/ScriptedDialogs.h"
#include "ui/input/GetIntFromComboBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
std::string Warning(const std::string& minimum, const std::string& maximum, const std::string& defaultValue)
{
    return "Integer value outside limits.\nIt will be set to default.\n    * Minimum = " + minimum +
           "\n    * Maximum = " + maximum + "\n    * Default = " + defaultValue;
}

class ComboBoxInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.setEditable(true);
        other.move(0, 40);
        window.show();
        // The focus checks need a window that is really on screen. A failed assertion here keeps
        // the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Err is shared by all tests, and a refused text leaves its trace in it.
    void TearDown() override { Err.Reset(); }

    // The window must be declared before its children: members are destroyed in reverse order, so
    // the children leave their parent before it would try to delete them.
    QWidget window;
    QComboBox box{&window};
    QLineEdit other{&window};
    ScriptedDialogs user;
};
}  // namespace

TEST_F(ComboBoxInput, a_usable_number_passes_and_anything_else_is_replaced_by_the_default_after_a_warning)
{
    // The limits are 5 to 30 and the default is 7. "$1E" is hexadecimal, 16 + 14 = 30, and just
    // fits. A leading space passes but a trailing one does not, and an empty text gives the
    // default without a warning.
    const struct {
        const char* text;
        int32_t result;
        bool warned;
    } cases[] = {
        {"12", 12, false}, {"5", 5, false},   {"30", 30, false}, {" 12", 12, false}, {"$1E", 30, false},
        {"", 7, false},    {"31", 7, true},   {"4", 7, true},    {"0", 7, true},    {"12abc", 7, true},
        {"12 ", 7, true},  {"-12", 7, true},  {"x", 7, true},    {"99999999999", 7, true},
    };
    for (const auto& c : cases) {
        user.boxes.clear();
        // Puts the focus elsewhere before each case, so that a refused text can be seen to pull it
        // to the box.
        other.setFocus();
        box.setEditText(c.text);
        EXPECT_EQ(GetIntFromComboBox(&box, 5, 30, 7), c.result) << '"' << c.text << '"';
        EXPECT_FALSE(Err.Flag) << c.text;
        ASSERT_EQ(user.boxes.size(), c.warned ? 1u : 0u) << c.text;
        if (!c.warned) {
            // An accepted text stays as typed: "$1E" is not rewritten as "30".
            EXPECT_EQ(box.currentText().toStdString(), c.text);
            EXPECT_EQ(window.focusWidget(), &other) << c.text;
            continue;
        }
        EXPECT_EQ(user.boxes[0].caption, "Warning");
        EXPECT_EQ(user.boxes[0].text, Warning("5", "30", "7")) << c.text;
        EXPECT_EQ(box.currentText(), "7") << c.text;
        EXPECT_EQ(window.focusWidget(), &box) << c.text;
        EXPECT_EQ(Err.TrapFunction, "GetIntFromComboBox") << c.text;
    }
}

TEST_F(ComboBoxInput, the_form_without_limits_takes_any_number_with_default_zero)
{
    box.setEditText("");
    EXPECT_EQ(GetIntFromComboBox(&box), 0);
    box.setEditText("-2147483648");
    EXPECT_EQ(GetIntFromComboBox(&box), -2147483648);
    EXPECT_TRUE(user.boxes.empty());
    box.setEditText("x");
    EXPECT_EQ(GetIntFromComboBox(&box), 0);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, Warning("-2147483648", "2147483647", "0"));
    EXPECT_EQ(box.currentText(), "0");
}

TEST_F(ComboBoxInput, a_default_outside_the_limits_is_warned_about_and_shown_all_the_same)
{
    box.setEditText("");
    // An empty text is normally silent, but the default -3 is itself below 5, so the warning
    // appears.
    EXPECT_EQ(GetIntFromComboBox(&box, 5, 30, -3), -3);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, Warning("5", "30", "-3"));
    EXPECT_EQ(box.currentText(), "-3");
}

TEST_F(ComboBoxInput, a_list_box_selects_the_default_item)
{
    QComboBox list(&window);
    for (int i = 1; i <= 40; ++i)
        list.addItem(QString::number(i));
    // The list is not editable, so this selects the item 31, one above the maximum.
    list.setCurrentText("31");
    list.show();
    EXPECT_EQ(GetIntFromComboBox(&list, 5, 30, 7), 7);
    EXPECT_EQ(list.currentText(), "7");
    // Items start at 1, so "7" has index 6.
    EXPECT_EQ(list.currentIndex(), 6);
    // A hidden box cannot take the focus; its text is still set.
    list.hide();
    list.setCurrentText("40");
    EXPECT_EQ(GetIntFromComboBox(&list, 5, 30, 7), 7);
    EXPECT_EQ(list.currentText(), "7");
    EXPECT_FALSE(Err.Flag);
}
