#pragma once
// The "Best results" window: one row per picture and board, with the picture's thumbnail, the
// best and the latest result; every column sorts by its values (times and dates as numbers).

#include "core/results/BestResults.h"

#include <QDialog>

class QTableWidget;

class TBestResultsWindow : public QDialog {
public:
    explicit TBestResultsWindow(QWidget* owner);
    // Fills the table anew from the results.
    void ShowResults(const TBestResults& results);

    QTableWidget* Table = nullptr;
};

// "5 x 4", with ", flipping" when flipping was allowed.
QString BoardText(const TResultKey& key);
