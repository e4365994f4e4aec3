#include "ui/picture/PictureLoadSession.h"

#include "ui/picture/PictureFile.h"

namespace {
thread_local TPictureLoadSession* CurrentSession = nullptr;
}  // namespace

TPictureLoadSession::TPictureLoadSession()
    : Outer(CurrentSession)
{
    CurrentSession = this;
}

TPictureLoadSession::~TPictureLoadSession()
{
    CurrentSession = Outer;
}

TPictureFile& TPictureLoadSession::Open(const QString& fileName, std::unique_ptr<TPictureFile>& own)
{
    TPictureLoadSession* session = CurrentSession;
    if (!session) {
        own = std::make_unique<TPictureFile>(fileName);
        return *own;
    }
    // A session further out may hold the file already: a load that runs inside the delivery
    // of a background load uses its decode.
    for (TPictureLoadSession* outer = session; outer; outer = outer->Outer)
        if (outer->Picture && outer->FileName == fileName)
            return *outer->Picture;
    if (!session->Picture || session->FileName != fileName) {
        session->Picture = std::make_unique<TPictureFile>(fileName);
        session->FileName = fileName;
    }
    return *session->Picture;
}

void TPictureLoadSession::Provide(TDecodedPicture decoded)
{
    FileName = decoded.FileName;
    Picture = std::make_unique<TPictureFile>(std::move(decoded));
}
