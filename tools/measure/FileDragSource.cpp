// A window that drags one file out, as a file manager does: a press inside it starts a
// system drag of the file's address (text/uri-list), which the pointer then carries to the
// window it is released over. For measuring a dropped file with real pointer input.
//
//   FileDragSource FILE     the window, named "FileDragSource", at the screen's top left
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

namespace {
class TSource : public QWidget {
public:
    explicit TSource(QString file)
        : File(std::move(file))
    {
        setWindowTitle("FileDragSource");
        resize(120, 120);
        move(0, 0);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(File)});
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }

private:
    QString File;
};
}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    TSource source(QString::fromLocal8Bit(argv[1]));
    source.show();
    return QApplication::exec();
}
