/*
 * Carries the help window's place and the best results window's size between the options list and
 * the windows, one integer to a key. Reading and writing must use the same keys, and an invalid
 * size means on both sides that nothing is remembered.
 */
#include "ui/game/WindowPlaces.h"

#include "core/store/StoredTextList.h"
#include "ui/help/HelpWindow.h"
#include "ui/results/BestResultsKeeper.h"

#include <QRect>

namespace {
constexpr int32_t FarthestPosition = 100000;  // beyond any desktop of screens side by side
constexpr int32_t LargestSide = 100000;

// A size of 0 x 0 stands for none.
QSize ReadSize(TStoredTextList& options, std::string_view widthKey, std::string_view heightKey)
{
    int32_t width = 0, height = 0;
    options.ReadInt(WindowPlacesSection, widthKey, 0, LargestSide, width);
    options.ReadInt(WindowPlacesSection, heightKey, 0, LargestSide, height);
    // QSize(0, 0) would pass isValid, so a pair such as 640 x 0 becomes QSize(), whose sides are
    // -1 and which isValid rejects.
    return width > 0 && height > 0 ? QSize(width, height) : QSize();
}

void WriteSize(TStoredTextList& options, std::string_view widthKey, std::string_view heightKey, QSize size)
{
    options.WriteInt(WindowPlacesSection, widthKey, size.width());
    options.WriteInt(WindowPlacesSection, heightKey, size.height());
}
}  // namespace

void ReadWindowPlaces(TStoredTextList& options, TBestResultsKeeper& results)
{
    if (const QSize help = ReadSize(options, "HelpWidth", "HelpHeight"); help.isValid()) {
        int32_t left = 0, top = 0;
        // Negative positions are allowed because a screen left of or above the primary one has
        // negative coordinates.
        options.ReadInt(WindowPlacesSection, "HelpLeft", -FarthestPosition, FarthestPosition, left);
        options.ReadInt(WindowPlacesSection, "HelpTop", -FarthestPosition, FarthestPosition, top);
        SetHelpWindowPlace(QRect(QPoint(left, top), help));
    }
    // Passed on even when invalid, unlike the help window's place.
    results.SetWindowSize(ReadSize(options, "BestResultsWidth", "BestResultsHeight"));
}

void WriteWindowPlaces(TStoredTextList& options, const TBestResultsKeeper& results)
{
    // Without a valid rectangle none of the four help keys is written.
    if (const QRect help = HelpWindowPlace(); help.isValid()) {
        options.WriteInt(WindowPlacesSection, "HelpLeft", help.left());
        options.WriteInt(WindowPlacesSection, "HelpTop", help.top());
        WriteSize(options, "HelpWidth", "HelpHeight", help.size());
    }
    if (const QSize size = results.WindowSize(); size.isValid())
        WriteSize(options, "BestResultsWidth", "BestResultsHeight", size);
}
