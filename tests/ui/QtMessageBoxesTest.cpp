/*
 * Checks what the dialog functions return and show when real Qt message boxes serve them. Such a
 * call blocks until its box is closed, so a test first queues an action with WhenBoxOpens; a timer
 * runs it inside the box's own event loop, where it closes the box and lets the call return. The
 * fixture installs its boxes object before each test and withdraws it afterwards.
 */
#include "core/error/Dialogs.h"
#include "ui/dialogs/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {
// Acts on the next message box as soon as it is open.
void WhenBoxOpens(std::function<void(QMessageBox*)> act)
{
    QTimer::singleShot(0, [act] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                act(box);
                return;
            }
        // No box is visible yet, so it looks again on a later pass of the event loop.
        WhenBoxOpens(act);
    });
}
}  // namespace

class QtMessageBoxesTest : public ::testing::Test {
protected:
    void SetUp() override { InstallMessageBoxes(&boxes); }
    // Withdrawn before the fixture, and the boxes object with it, is destroyed.
    void TearDown() override { InstallMessageBoxes(nullptr); }
    QtMessageBoxes boxes;
};

TEST_F(QtMessageBoxesTest, query_is_true_only_for_ok)
{
    const struct {
        const char* name;
        std::function<void(QMessageBox*)> act;
        bool result;
    } cases[] = {
        {"ok", [](QMessageBox* b) { b->button(QMessageBox::Ok)->click(); }, true},
        {"cancel", [](QMessageBox* b) { b->button(QMessageBox::Cancel)->click(); }, false},
        {"escape", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, false},
        {"title bar close", [](QMessageBox* b) { b->close(); }, false},
        {"enter takes the default", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, true},
    };
    for (const auto& c : cases) {
        QString caption;
        // The caption can be captured by reference because QueryDialog returns only after the box
        // has closed.
        WhenBoxOpens([&caption, act = c.act](QMessageBox* box) {
            caption = box->windowTitle();
            act(box);
        });
        EXPECT_EQ(QueryDialog("Overwrite it?"), c.result) << c.name;
        EXPECT_EQ(caption, "Query") << c.name;
    }
}

TEST_F(QtMessageBoxesTest, warning_has_one_button_and_the_exclamation_icon)
{
    int buttons = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenBoxOpens([&](QMessageBox* box) {
        buttons = static_cast<int>(box->buttons().size());
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    WarningDialog("Invalid number.");
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(icon, QMessageBox::Warning);
}
