#include "ui/controls/TextLabel.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {
struct TLabelCase {
    const char* Name;
    QString Text;
    bool WordWrap;
};

// The counters' texts, and the kinds of label the one-layout sizing must leave to QLabel.
const TLabelCase Cases[] = {
    {"empty", QString(), false},
    {"counter", QStringLiteral("Moves: 1234"), false},
    {"wide", QStringLiteral("Wrong moves: 99999 WWWWWWW"), false},
    {"accents", QString::fromUtf8("Pi\xC3\xA8" "ces: 7 \xE2\x80\x94 fin"), false},
    {"two lines", QStringLiteral("Remaining: 17\nof 900"), false},
    {"tab", QStringLiteral("a\tb"), false},
    {"rich", QStringLiteral("<b>Moves</b>: 12"), false},
    {"wrapped", QStringLiteral("a rather long text that a wrapping label breaks into lines"), true},
};

void Prepare(QLabel& label, const TLabelCase& c)
{
    label.setWordWrap(c.WordWrap);
    label.setText(c.Text);
    label.adjustSize();
}

QImage Drawn(QWidget& widget, qreal ratio)
{
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}

class TextLabelTest : public ::testing::TestWithParam<TLabelCase> {};

TEST_P(TextLabelTest, SizesAndDrawsAsQLabel)
{
    const TLabelCase& c = GetParam();
    QWidget parent;
    QLabel plain(&parent);
    TTextLabel fast(QString(), &parent);
    Prepare(plain, c);
    Prepare(fast, c);
    EXPECT_EQ(fast.text(), c.Text);
    for (auto hint : {&QWidget::sizeHint, &QWidget::minimumSizeHint}) {
        const QSize expected = (plain.*hint)();
        const QSize got = (fast.*hint)();
        EXPECT_LE(std::abs(got.width() - expected.width()), 1) << got.width() << " vs " << expected.width();
        EXPECT_LE(std::abs(got.height() - expected.height()), 1) << got.height() << " vs " << expected.height();
    }
    // Drawn at the same size, the pixels are QLabel's, at scale 1 and 2; also in a label
    // taller and wider than its text, which centres it.
    for (QSize grown : {QSize(0, 0), QSize(9, 7)}) {
        plain.resize(plain.sizeHint() + grown);
        fast.resize(plain.size());
        for (qreal ratio : {1.0, 2.0})
            EXPECT_EQ(Drawn(fast, ratio), Drawn(plain, ratio)) << "at scale " << ratio << ", grown " << grown.height();
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TextLabelTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// In a font of its own, as the game's labels have, a label taller than its line centres it by
// that font's height, not the application's; also after the font changes between paints.
TEST(TextLabel, DrawsAsQLabelInAFontOfItsOwn)
{
    QWidget parent;
    QLabel plain(QStringLiteral("Moves: 1234"), &parent);
    TTextLabel fast(QStringLiteral("Moves: 1234"), &parent);
    QFont own = parent.font();
    for (const int pixels : {30, 7}) {
        own.setPixelSize(pixels);
        plain.setFont(own);
        fast.setFont(own);
        plain.adjustSize();
        plain.resize(plain.width(), plain.height() + 11);
        fast.resize(plain.size());
        EXPECT_EQ(Drawn(fast, 1.0), Drawn(plain, 1.0)) << pixels << " pixels";
    }
}

// A size kept for one text or font must not answer for the next.
TEST(TextLabel, SizeFollowsTextAndFont)
{
    QLabel plain;
    TTextLabel fast;
    const auto same = [&] {
        plain.adjustSize();
        fast.adjustSize();
        EXPECT_EQ(fast.size(), plain.size());
    };
    for (QLabel* label : {&plain, static_cast<QLabel*>(&fast)})
        label->setText(QStringLiteral("Moves: 9"));
    same();
    for (QLabel* label : {&plain, static_cast<QLabel*>(&fast)})
        label->setText(QStringLiteral("Moves: 10000000"));
    same();
    QFont big = fast.font();
    big.setPointSize(big.pointSize() * 3);
    plain.setFont(big);
    fast.setFont(big);
    same();
    EXPECT_GT(fast.width(), 0);
    for (QLabel* label : {&plain, static_cast<QLabel*>(&fast)}) {
        label->setMargin(4);
        label->setFrameStyle(QFrame::Box);
    }
    same();
}
// A label that fills its own background draws the same window as a see-through QLabel on a
// sunken panel, at scale 1 and 2; moved over the panel's edge it goes back to see-through,
// or the edge under it would be lost.
TEST(TextLabel, OwnBackgroundDrawsTheSameWindowAsQLabel)
{
    const struct {
        const char* Name;
        QPoint At;
        bool Opaque;
    } places[] = {{"inside", {10, 20}, true}, {"over the edge", {0, 20}, false}, {"past the end", {150, 5}, false}};
    for (const auto& place : places) {
        const auto window = [&](QLabel& label, QWidget& top) {
            top.resize(220, 60);
            auto* panel = new QFrame(&top);
            panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            panel->setGeometry(5, 5, 200, 45);
            label.setParent(panel);
            label.setText(QStringLiteral("Wrong moves: 12"));
            label.move(place.At);
            label.adjustSize();
        };
        QWidget plainWindow, ownWindow;
        QLabel plain;
        TTextLabel own;
        window(plain, plainWindow);
        own.SetOwnBackground(true);
        window(own, ownWindow);
        for (qreal ratio : {1.0, 2.0})
            EXPECT_EQ(Drawn(ownWindow, ratio), Drawn(plainWindow, ratio)) << place.Name << " at scale " << ratio;
        EXPECT_EQ(own.testAttribute(Qt::WA_OpaquePaintEvent), place.Opaque) << place.Name;
    }
}

// A game's panel on the screen: a sunken frame with a label that fills its own background,
// as the counters are; what is compared is what the window's backing store holds, so that a
// repaint of part of the label shows.
struct TScreenPanel {
    explicit TScreenPanel(QLabel* label, int left)
        : Label(label)
    {
        Window.setGeometry(left, 0, 420, 60);
        auto* panel = new QFrame(&Window);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setGeometry(5, 5, 400, 45);
        label->setParent(panel);
        label->move(10, 15);
        if (auto* own = dynamic_cast<TTextLabel*>(label))
            own->SetOwnBackground(true);
        Window.show();
    }
    QImage Shown() const
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return Window.screen()->grabWindow(Window.winId()).toImage();
    }
    QWidget Window;
    QLabel* Label;
};

// Counts the area of the label's paints.
class TPaintedArea : public QObject {
public:
    explicit TPaintedArea(QWidget* watched) { watched->installEventFilter(this); }
    QRect Last;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Last = static_cast<QPaintEvent*>(event)->rect();
        return false;
    }
};

// A counter's new texts given as a move gives them: composed, repainted where they changed,
// and on the screen exactly what a QLabel sized to each text shows, also across a text set
// the plain way, a change of font and a text that cannot be composed.
TEST(TextLabelOnScreen, CountsShowWhatAQLabelShows)
{
    auto* plain = new QLabel;
    auto* fast = new TTextLabel;
    TScreenPanel plainPanel(plain, 0), fastPanel(fast, 0);
    TPaintedArea painted(fast);
    const auto show = [&](const QString& text) {
        plain->setText(text);
        plain->adjustSize();
        const bool composed = fast->SetText(text);
        fast->adjustSize();
        EXPECT_EQ(fast->size(), plain->size()) << text.toStdString();
        EXPECT_EQ(fastPanel.Shown(), plainPanel.Shown()) << text.toStdString();
        return composed;
    };
    show(QStringLiteral("You have made 0 moves."));
    const char* const patterns[] = {"You have made %1 moves.", "You have made %1 wrong moves.",
                                    "There are %1 pieces remaining to be placed correctly."};
    for (const char* pattern : patterns)
        for (int count : {1, 7, 9, 10, 11, 19, 99, 100, 101, 1111, 1233, 1234, 48, 0})
            EXPECT_TRUE(show(QString::fromLatin1(pattern).arg(count))) << pattern << " " << count;
    // One digit that changes repaints that digit, not the line.
    show(QStringLiteral("You have made 1233 moves."));
    show(QStringLiteral("You have made 1234 moves."));
    EXPECT_LT(painted.Last.width(), fast->width() / 3) << "a repaint of " << painted.Last.width() << " pixels";
    EXPECT_TRUE(show(QStringLiteral("The puzzle is solved.")));
    EXPECT_FALSE(show(QString::fromUtf8("Pi\xC3\xA8" "ces: 7 \xE2\x80\x94 fin")));
    EXPECT_TRUE(show(QStringLiteral("You have made 12 moves.")));
    plain->clear();
    fast->clear();
    EXPECT_EQ(fastPanel.Shown(), plainPanel.Shown()) << "cleared";
    EXPECT_TRUE(show(QStringLiteral("You have made 13 moves.")));
    QFont big = fast->font();
    big.setPixelSize(23);
    plain->setFont(big);
    fast->setFont(big);
    EXPECT_TRUE(show(QStringLiteral("You have made 14 moves.")));
    EXPECT_TRUE(show(QStringLiteral("You have made 15 moves.")));
}

// Hidden, disabled or aligned elsewhere, a label still shows what a QLabel shows once it is
// drawn.
TEST(TextLabelOnScreen, ALabelNotDrawnAsALineStillShowsItsText)
{
    for (int kind = 0; kind < 3; ++kind) {
        auto* plain = new QLabel;
        auto* fast = new TTextLabel;
        TScreenPanel plainPanel(plain, 0), fastPanel(fast, 0);
        for (QLabel* label : {plain, static_cast<QLabel*>(fast)}) {
            label->setText(QStringLiteral("You have made 8 moves."));
            label->adjustSize();
            if (kind == 0)
                label->hide();
            else if (kind == 1)
                label->setEnabled(false);
            else
                label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        plainPanel.Shown();
        fastPanel.Shown();
        plain->setText(QStringLiteral("You have made 9 moves."));
        fast->SetText(QStringLiteral("You have made 9 moves."));
        if (kind == 0) {
            plain->show();
            fast->show();
        }
        EXPECT_EQ(fastPanel.Shown(), plainPanel.Shown()) << "case " << kind;
    }
}
}  // namespace
