#pragma once
// The first minute: while no picture or game is loaded (the window's first state), the empty
// board shows the sample pictures that come with the game, each a preview with its name, in a
// grid that fits the board. A click on one, or Enter on the one with the cursor, loads it as
// "Load picture" would with that file; from then on the board is the game's own and this view
// is gone. The tip line, the caption and the menus stay as they are.
//
// After the window's first paint the decoders' patterns are asked for (as the first picture
// command would), then the folder is read and the previews are decoded in a worker thread, each
// through the game's own picture checks (TPictureFile); a preview shows as soon as it is there. Nothing is drawn while a load of the window runs (the game
// resumed at start), so that the samples do not flash up before it.

#include "core/game/Game.h"

#include <QImage>
#include <QString>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

class TMosavelForm;

// The samples' folder, with a trailing delimiter: the "Pictures" folder the game ships with.
std::string SamplePicturesFolder();
// Points every window made from here at another folder of samples (tests: one of their own, or
// one that is not there); an empty text returns to the game's own.
void PointSamplePicturesAt(std::string folder);

class TSamplePictures : public QWidget, private IGameObserver {
public:
    // A child of the board's group box, over the board's area.
    explicit TSamplePictures(TMosavelForm& form);
    // Waits for a preview being decoded; what it would deliver is dropped.
    ~TSamplePictures() override;

    // The folder the samples are read from, SamplePicturesFolder() when the window was made.
    QString Folder;

    struct TSample {
        QString Path;
        QString Name;    // the file's name without its extension
        QImage Preview;  // null until decoded, or when it cannot be
    };
    const std::vector<TSample>& Samples() const { return Samples_; }
    // The sample with the cursor (-1: none).
    int Current() const { return Current_; }
    // Whether every sample's preview has come (or failed).
    bool Ready() const { return ListRead && Pending == 0; }
    // Where a sample's preview is drawn, in the widget.
    QRect PreviewRect(int sample) const;
    // The sample at a point of the widget, or -1.
    int SampleAt(QPoint point) const;
    // Loads the sample as Load picture would.
    void Choose(int sample);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GameChanged(const TGame& game, const TGameChange& change) override;
    void Start();
    void TakeList(std::vector<TSample> samples);
    void PreviewMade(int sample, QImage preview);
    void FitToBoard();
    // The grid: columns and rows for the samples in this widget, and a cell's rectangle.
    int Columns() const;
    QRect CellRect(int sample) const;

    TMosavelForm& Form;
    std::vector<TSample> Samples_;
    int Current_ = -1;
    int Hovered = -1;
    int Pressed = -1;
    bool Started = false;
    bool ListRead = false;
    bool Observing = true;
    int Pending = 0;  // previews still to come
    QThreadPool Pool;  // one thread; waited for by the destructor
    std::shared_ptr<std::atomic<bool>> Stopping = std::make_shared<std::atomic<bool>>(false);
};
