#pragma once
// The "Best results" window: one row per picture and board, with the picture's thumbnail, the
// best and the latest result; every column sorts by its values (times and dates as numbers).

#include "core/results/BestResults.h"

#include <QDialog>

class QTableWidget;

class TBestResultsWindow : public QDialog {
public:
    explicit TBestResultsWindow(QWidget* owner);
    // Fills the table anew from the results. Until the player sizes the window it takes the
    // size its columns need, within the screen's work area (a long picture name gives way
    // first); then it keeps the player's size.
    void ShowResults(const TBestResults& results);

    // The size the player gave the window; invalid while it is the window's own. The game
    // keeps it in its options between runs.
    QSize PlayerSize() const { return SizedByPlayer; }
    void SetPlayerSize(QSize size);

    QTableWidget* Table = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FitToColumns();

    QSize Fitted;         // the size the window gave itself last
    QSize SizedByPlayer;  // invalid until the player sizes it
};

// "5 x 4", with ", flipping" when flipping was allowed.
QString BoardText(const TResultKey& key);
