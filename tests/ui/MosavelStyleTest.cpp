// The game's style must look like the style it wraps: the standard icons it loads late are
// the wrapped style's own, and the group-box frame it draws in code lies where the wrapped
// style's frame lies, in its shades.
#include "ui/app/MosavelStyle.h"

#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {
// Draws the same icon or group box once with TMosavelStyle wrapping Fusion and once with a plain
// Fusion style, and compares the two images. Icons must be equal to the pixel, so they are brought
// to one image format first, or a difference in format alone could count. The group box is allowed
// small differences in shade, with a wider limit at its rounded corners. One more test destroys
// the style before its icon is used.
QImage Drawn(const QIcon& icon, int side, QIcon::Mode mode)
{
    return icon.pixmap(QSize(side, side), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The factory hands the new style over to its caller and returns null for a name it does not know,
// hence the owning pointer and the checks for null.
std::unique_ptr<QStyle> PlainFusion()
{
    return std::unique_ptr<QStyle>(QStyleFactory::create("Fusion"));
}
}  // namespace

TEST(MosavelStyle, standard_icons_are_those_of_the_wrapped_style)
{
    TMosavelStyle ours("Fusion");
    const auto plain = PlainFusion();
    ASSERT_TRUE(plain);
    const QStyle::StandardPixmap icons[] = {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_DialogOkButton,
                                            QStyle::SP_DialogCancelButton, QStyle::SP_BrowserStop,
                                            QStyle::SP_DialogSaveButton, QStyle::SP_DialogHelpButton};
    for (const QStyle::StandardPixmap which : icons) {
        SCOPED_TRACE(int(which));
        const QIcon late = ours.standardIcon(which);
        const QIcon theirs = plain->standardIcon(which);
        // With an empty reference icon the comparisons below would hold for two icons that draw
        // nothing.
        ASSERT_FALSE(theirs.isNull());
        EXPECT_FALSE(late.isNull());
        EXPECT_EQ(late.availableSizes(), theirs.availableSizes());
        for (const int side : {16, 24, 32})
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
                // An icon may give a smaller size than asked for, so the size it settles on is
                // compared as well as the pixels.
                EXPECT_EQ(late.actualSize(QSize(side, side), mode), theirs.actualSize(QSize(side, side), mode));
                EXPECT_EQ(Drawn(late, side, mode), Drawn(theirs, side, mode)) << side << " " << int(mode);
            }
        // A copy detached before the icon's first use draws the same.
        QIcon detached = ours.standardIcon(which);
        detached.detach();
        EXPECT_EQ(Drawn(detached, 16, QIcon::Normal), Drawn(theirs, 16, QIcon::Normal));
    }
}

TEST(MosavelStyle, an_icon_asked_for_with_an_option_is_the_wrapped_styles_at_once)
{
    TMosavelStyle ours("Fusion");
    const auto plain = PlainFusion();
    QStyleOption option;
    // The back arrow depends on the reading direction, so an icon loaded without the option could
    // point the wrong way. The option belongs to the caller and may be gone by the time of a later
    // load.
    option.direction = Qt::RightToLeft;
    EXPECT_EQ(Drawn(ours.standardIcon(QStyle::SP_ArrowBack, &option), 16, QIcon::Normal),
              Drawn(plain->standardIcon(QStyle::SP_ArrowBack, &option), 16, QIcon::Normal));
}

TEST(MosavelStyle, an_icon_outliving_its_style_is_empty_not_a_crash)
{
    // Declared outside the block so that it outlives the style, and not drawn inside it, so
    // nothing has been loaded when the style goes.
    QIcon icon;
    {
        TMosavelStyle ours("Fusion");
        icon = ours.standardIcon(QStyle::SP_DialogOkButton);
    }
    EXPECT_TRUE(icon.isNull());
    EXPECT_TRUE(icon.pixmap(16).isNull());
}

namespace {
// The title, the font size and the check box are varied because they can shift the frame's top
// line.
struct TGroupBoxCase {
    const char* Title;
    int PixelSize;  // 0: the application's font
    bool Checkable;
};

// Grabs a box that fills a 120 x 110 window which is never shown. The style is set on both
// widgets, since a widget does not pass its own style on to its children. Neither takes ownership,
// so the style must live until the function returns.
QImage GroupBoxDrawnWith(QStyle* style, const TGroupBoxCase& sample)
{
    QWidget window;
    window.setStyle(style);
    if (sample.PixelSize > 0) {
        QFont font("Tahoma");
        font.setPixelSize(sample.PixelSize);
        // Set on the window, from which the box inherits it.
        window.setFont(font);
    }
    window.resize(120, 110);
    // The window is the parent and deletes the box.
    auto* box = new QGroupBox(sample.Title, &window);
    box->setStyle(style);
    box->setCheckable(sample.Checkable);
    box->setGeometry(0, 0, 120, 110);
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The largest gap in any one colour channel: (10, 20, 30) against (12, 20, 25) gives 5.
int Difference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}
}  // namespace

TEST(MosavelStyle, group_box_frame_lies_where_the_wrapped_styles_lies_in_its_shades)
{
    const TGroupBoxCase cases[] = {
        {"Original picture", 11, false}, {"Puzzle picture", 0, false}, {"", 11, false},
        {"Large", 20, false},            {"", 0, true},
    };
    for (const TGroupBoxCase& sample : cases) {
        SCOPED_TRACE(std::string(sample.Title) + " " + std::to_string(sample.PixelSize));
        TMosavelStyle ours("Fusion");
        const auto plain = PlainFusion();
        const QImage expected = GroupBoxDrawnWith(plain.get(), sample);
        const QImage drawn = GroupBoxDrawnWith(&ours, sample);
        ASSERT_EQ(drawn.size(), expected.size());
        const int width = drawn.width();
        const int height = drawn.height();
        // The frame's top line, found on the right, where no title reaches.
        int top = 0;
        // Goes down the column 10 pixels from the right edge until the shade differs from the top
        // row's by more than 8. The frame is sought in the plain style's image, so both images are
        // judged by the same corner areas.
        while (top < height && Difference(expected.pixel(width - 10, top), expected.pixel(width - 10, 0)) <= 8)
            ++top;
        // Stops the case if no line was found, as top would then have run down to the height.
        ASSERT_LT(top, height - 10);
        // The edges, the inside, the title and what lies outside the frame match closely; the
        // four rounded corners are antialiased in their own way.
        int worst = 0;
        int worstInCorners = 0;
        QPoint worstAt;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // In an image 120 pixels wide these are columns 0 to 4 and 116 to 119. A pixel
                // counts as a corner only if its row is also among the frame's first four or the
                // image's last four.
                const bool cornerColumn = x < 5 || x >= width - 4;
                const bool cornerRow = (y >= top && y < top + 4) || y >= height - 4;
                const int difference = Difference(drawn.pixel(x, y), expected.pixel(x, y));
                if (cornerColumn && cornerRow) {
                    worstInCorners = std::max(worstInCorners, difference);
                } else if (difference > worst) {
                    // The position is kept with the value, so that a failure names the pixel that
                    // is furthest off.
                    worst = difference;
                    worstAt = {x, y};
                }
            }
        EXPECT_LE(worst, 3) << "at " << worstAt.x() << "," << worstAt.y() << " (frame top " << top << ")";
        EXPECT_LE(worstInCorners, 16);
    }
}
