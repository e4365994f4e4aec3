// Picture files that are legal but unusual, or that try to reach beyond themselves, loaded
// through the game's own loads. (Broken files - cut short, empty, text named .jpg, a header
// claiming 100,000 x 100,000 pixels - are PictureLoad.broken_files_fail_with_their_description
// _and_show_nothing.)
#include "support/PictureMakers.h"

#include "core/error/Err.h"
#include "ui/controls/BitmapImage.h"
#include "ui/picture/LoadPictureByPiece.h"
#include "ui/picture/PictureFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <set>
#include <string>
#include <thread>

#ifndef _WIN32
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
class HostilePicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        parent.resize(800, 600);
        Err.Reset();
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Err.Reset();
    }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return file.fileName();
    }

    // The board as the game loads it: 400 x 300 at most, pieces of 50 x 50.
    void LoadBoard(const QString& path)
    {
        int32_t columns = 0, rows = 0;
        try {
            LoadPictureByPieceSize(&parent, 5, 20, image, path.toStdString(), true, 400, 300, 50, 50, 30, 30,
                                   columns, rows);
        } catch (const TRaisedErr&) {
            FAIL() << path.toStdString() << ": " << Err.Description << " / " << Err.Parameter2;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_FALSE(image->isHidden());
    }

    QRgb BoardPixel(double x, double y) const
    {
        const QImage& shown = image->Picture();
        return shown.pixel(static_cast<int>(x * (shown.width() - 1)), static_cast<int>(y * (shown.height() - 1)));
    }

    QTemporaryDir folder;
    QWidget parent;
    TBitmapImage* image = nullptr;
};

bool Near(QRgb pixel, QRgb expected, int tolerance = 8)
{
    return std::abs(qRed(pixel) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}
}  // namespace

TEST_F(HostilePicture, animated_gif_shows_its_first_frame)
{
    const QByteArray gif = AnimatedGif();
    QBuffer buffer;
    buffer.setData(gif);
    QImageReader reader(&buffer);
    ASSERT_EQ(reader.imageCount(), 2) << "the made GIF is not animated";
    LoadBoard(Write("animated.gif", gif));
    // First frame: red, blue over blue, red; the second frame has them the other way.
    EXPECT_TRUE(Near(BoardPixel(0.1, 0.1), qRgb(255, 0, 0), 0));
    EXPECT_TRUE(Near(BoardPixel(0.9, 0.1), qRgb(0, 0, 255), 0));
    EXPECT_TRUE(Near(BoardPixel(0.9, 0.9), qRgb(255, 0, 0), 0));
}

TEST_F(HostilePicture, cmyk_jpeg_shows_its_picture)
{
    LoadBoard(Write("cmyk.jpg", CmykJpeg(64, 48)));
    // The samples run from one colour to another across the picture: not one flat colour.
    EXPECT_NE(BoardPixel(0.05, 0.05), BoardPixel(0.95, 0.95));
    EXPECT_NE(BoardPixel(0.05, 0.95), BoardPixel(0.95, 0.05));
}

TEST_F(HostilePicture, sixteen_bit_png_shows_its_colours)
{
    QImage halves(64, 32, QImage::Format_RGBA64);
    halves.fill(QColor(255, 0, 0));
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            halves.setPixelColor(x, y, QColor(0, 0, 255));
    const QByteArray png = EncodedPicture(halves, "png");
    ASSERT_EQ(static_cast<int>(png.at(24)), 16) << "the made PNG is not 16 bits per channel";
    LoadBoard(Write("deep.png", png));
    EXPECT_TRUE(Near(BoardPixel(0.1, 0.5), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(BoardPixel(0.9, 0.5), qRgb(0, 0, 255)));
}

// Watched through inotify, a named pipe and a socket, which this test has on Linux alone.
#ifndef _WIN32
namespace {
// Notices any open of the watched files while it runs: a FIFO is opened for writing as soon
// as someone opens it for reading (which also lets that reader go on at once instead of
// blocking the game), and the folder is watched for opens of its files.
class TOpenWatch {
public:
    TOpenWatch(const QString& folder, const QString& fifo)
        : Fifo_(fifo.toStdString())
        , Inotify_(inotify_init1(IN_NONBLOCK))
    {
        if (Inotify_ >= 0)
            inotify_add_watch(Inotify_, folder.toLocal8Bit().constData(), IN_OPEN);
        Thread_ = std::thread([this] {
            while (!Stop_) {
                const int writer = open(Fifo_.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) {
                    FifoOpened_ = true;
                    close(writer);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~TOpenWatch()
    {
        Stop_ = true;
        Thread_.join();
        if (Inotify_ >= 0)
            close(Inotify_);
    }

    bool FifoOpened() const { return FifoOpened_; }
    bool Valid() const { return Inotify_ >= 0; }

    // The names of the folder's files opened since the watch began.
    std::set<std::string> OpenedNames()
    {
        std::set<std::string> names;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t read = ::read(Inotify_, buffer, sizeof buffer);
            if (read <= 0)
                break;
            for (ssize_t at = 0; at < read;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    names.insert(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    std::string Fifo_;
    int Inotify_;
    std::atomic<bool> Stop_{false};
    std::atomic<bool> FifoOpened_{false};
    std::thread Thread_;
};

// A listening socket on the loopback address; it counts the connections that reached it.
class TListener {
public:
    TListener()
    {
        Socket_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (Socket_ < 0 || bind(Socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(Socket_, 4) != 0 || getsockname(Socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        Port_ = ntohs(address.sin_port);
    }
    ~TListener()
    {
        if (Socket_ >= 0)
            close(Socket_);
    }
    int Port() const { return Port_; }
    bool Reached() const
    {
        const int connection = accept(Socket_, nullptr, nullptr);
        if (connection < 0)
            return false;
        close(connection);
        return true;
    }

private:
    int Socket_ = -1;
    int Port_ = 0;
};
}  // namespace

TEST_F(HostilePicture, svg_never_opens_what_it_refers_to)
{
    // A green picture beside the SVG, a FIFO that would block a reader for good, and an
    // address on this machine: the SVG names each as the picture of an <image>.
    {
        QImage green(16, 16, QImage::Format_RGB32);
        green.fill(Qt::green);
        Write("secret.png", EncodedPicture(green, "png"));
    }
    const QString fifo = folder.filePath("fifo.png");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    TListener listener;
    ASSERT_GT(listener.Port(), 0);
    const QByteArray secret = folder.filePath("secret.png").toUtf8();
    const QByteArray web = "http://127.0.0.1:" + QByteArray::number(listener.Port()) + "/picture.png";

    const QByteArray references[] = {secret, "file://" + secret, "secret.png", fifo.toUtf8(), web};
    const QDir before = QDir::current();
    QDir::setCurrent(folder.path());  // where a relative name would be looked for
    for (const QByteArray& reference : references) {
        for (const bool compressed : {false, true}) {
            SCOPED_TRACE(reference.toStdString() + (compressed ? " in .svgz" : " in .svg"));
            const QByteArray svg = SvgReferringTo(reference, reference);
            const QString path = compressed ? Write("picture.svgz", Gzipped(svg)) : Write("picture.svg", svg);
            TOpenWatch watch(folder.path(), fifo);
            ASSERT_TRUE(watch.Valid());
            LoadBoard(path);
            EXPECT_FALSE(watch.FifoOpened());
            const std::set<std::string> opened = watch.OpenedNames();
            EXPECT_EQ(opened.count("secret.png"), 0u);
            EXPECT_EQ(opened.count("fifo.png"), 0u);
            EXPECT_FALSE(listener.Reached());
            // The SVG's own blue shows where the referred picture would have been drawn.
            EXPECT_TRUE(Near(BoardPixel(0.2, 0.2), qRgb(0x30, 0x70, 0xc0), 16));
        }
    }
    QDir::setCurrent(before.path());
}

#endif

TEST_F(HostilePicture, svg_keeps_its_embedded_pictures_and_own_references)
{
    QImage green(8, 8, QImage::Format_RGB32);
    green.fill(Qt::green);
    const QByteArray embedded = "data:image/png;base64," + EncodedPicture(green, "png").toBase64();
    LoadBoard(Write("embedded.svg", SvgReferringTo(embedded, "#nothing")));
    EXPECT_TRUE(Near(BoardPixel(0.2, 0.2), qRgb(0, 255, 0), 16));
    EXPECT_TRUE(Near(BoardPixel(0.8, 0.8), qRgb(0x30, 0x70, 0xc0), 16));
}

TEST_F(HostilePicture, picture_deleted_between_the_two_loads_fails_the_second)
{
    const QString path = Write("grid.png", EncodedPicture(PatternImage(80, 60), "png"));
    LoadBoard(path);
    ASSERT_TRUE(QFile::remove(path));
    TBitmapImage* original = nullptr;
    try {
        LoadPictureByPieceCount(&parent, 5, 20, original, path.toStdString(), true, 200, 150, 8, 6);
        ADD_FAILURE() << "no failure";
    } catch (const TRaisedErr&) {
    }
    EXPECT_EQ(Err.Description, PictureFailure::NotFound);
    EXPECT_EQ(Err.Parameter1, path.toStdString());
    ASSERT_NE(original, nullptr);
    EXPECT_TRUE(original->isHidden());
    EXPECT_FALSE(image->isHidden());  // the board loaded before stays
}
