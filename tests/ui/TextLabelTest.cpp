#include "ui/controls/TextLabel.h"

#include <QFrame>
#include <QImage>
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
}  // namespace
