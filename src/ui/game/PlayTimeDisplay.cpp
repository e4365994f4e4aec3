/*
 * Keeps a label in step with the game's clock from three sides: a one-second timer, the game's
 * change notices and an application-wide event filter. All three end in ShowPlayTime, which sets
 * the text and starts or stops the timer. The filter updates the game first, then reads its clock
 * back.
 */
#include "ui/game/PlayTimeDisplay.h"

#include "ui/game/TMosavelForm.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QTimer>

namespace {
bool IsPlayerInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::DragMove:
        return true;
    default:
        return false;
    }
}
}  // namespace

TPlayTimeDisplay::TPlayTimeDisplay(TMosavelForm& form)
    : QObject(&form)
    , Form(form)
{
    PlayTimeLabel = new QLabel(Form.MainPanel);
    PlayTimeLabel->setObjectName("PlayTimeLabel");
    PlayTimeLabel->setGeometry(230, 90, 80, 15);
    PlayTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlayTimeLabel->setAccessibleDescription("Playing time");
    Timer = new QTimer(this);
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, [this] { ShowPlayTime(); });
    // The input of every control of the window counts, whichever has it.
    qApp->installEventFilter(this);
    Form.Game.AddObserver(this);
}

TPlayTimeDisplay::~TPlayTimeDisplay()
{
    qApp->removeEventFilter(this);
    Form.Game.RemoveObserver(this);
}

void TPlayTimeDisplay::ShowPlayTime()
{
    const TGame& game = Form.Game;
    const int64_t elapsed = game.PlayedMilliseconds();
    // A clock not started but with time already on it, such as 65000 ms, still shows that time.
    if (!game.HasPicture() || (!game.Clock().Started() && elapsed == 0)) {
        PlayTimeLabel->clear();
        Timer->stop();
        return;
    }
    PlayTimeLabel->setText("Time " + QString::fromStdString(PlayTimeText(elapsed)));
    // Starting a running timer restarts its interval, so the next tick comes a full second after
    // this refresh.
    if (game.Clock().Running())
        Timer->start();
    else
        Timer->stop();
}

void TPlayTimeDisplay::GameChanged(const TGame&, const TGameChange& change)
{
    if (change.Has(TGameChange::Counters) || change.Has(TGameChange::Phase) || change.Has(TGameChange::Game))
        ShowPlayTime();
}

bool TPlayTimeDisplay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &Form &&
        (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange)) {
        // Both are asked, since a minimized window may still count as active on some platforms.
        Form.Game.SetActive(Form.isActiveWindow() && !Form.isMinimized());
        ShowPlayTime();
    } else if (IsPlayerInput(event->type()) && watched->isWidgetType() &&
               static_cast<QWidget*>(watched)->window() == &Form) {
        Form.Game.Input();
        // Input may have set the clock going; with the timer already ticking, a stream of mouse
        // moves skips the redraw.
        if (Form.Game.Clock().Running() && !Timer->isActive())
            ShowPlayTime();
    }
    // The filter only watches: every event goes on to its receiver.
    return false;
}
