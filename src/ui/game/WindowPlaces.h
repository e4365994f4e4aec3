#pragma once
// The places and sizes of the game's windows beside the game window, as the player left them,
// kept in the options file in a section of their own that the designed reading passes over:
// the help window's frame position and size, the best results window's size.

#include <string_view>

class TBestResultsKeeper;
class TStoredTextList;

inline constexpr std::string_view WindowPlacesSection = "MosavelWindows";

// Both take an options list that has been read (or made); keys that are missing leave the
// windows to find their own places.
void ReadWindowPlaces(TStoredTextList& options, TBestResultsKeeper& results);
void WriteWindowPlaces(TStoredTextList& options, const TBestResultsKeeper& results);
