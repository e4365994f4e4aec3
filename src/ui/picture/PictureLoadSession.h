#pragma once
// One picture load of the game window reads and decodes its file once. While a session lives,
// the LoadPictureByPieceSize and LoadPictureByPieceCount calls of this thread for the same file
// name share one opened TPictureFile, whose one decode (at the board's size) serves the smaller
// original picture too. The file's bytes and the decode are released with the session, so the
// session must end before the images are drawn on.

#include <QString>

#include <memory>

class TPictureFile;
struct TDecodedPicture;

class TPictureLoadSession {
public:
    TPictureLoadSession();
    ~TPictureLoadSession();
    TPictureLoadSession(const TPictureLoadSession&) = delete;
    TPictureLoadSession& operator=(const TPictureLoadSession&) = delete;

    // The opened file of that name: the current session's or an outer one's, or without one
    // (or for another name) a new one that `own` keeps.
    static TPictureFile& Open(const QString& fileName, std::unique_ptr<TPictureFile>& own);

    // This session's file from here on: a picture decoded already (by the background load),
    // so that the calls of the session for its name read nothing again.
    void Provide(TDecodedPicture decoded);

private:
    TPictureLoadSession* Outer;
    QString FileName;
    std::unique_ptr<TPictureFile> Picture;
};
