#pragma once
// The game's two icons as SVG text: the program's (a dark tile with a 3 x 3 puzzle under way)
// and its game files' (a page with the same puzzle). The build renders them for the desktop;
// the thumbnailer draws the file icon for a game whose picture is gone.

#include <QString>

QString ProgramIconSvg();
QString GameFileIconSvg();
