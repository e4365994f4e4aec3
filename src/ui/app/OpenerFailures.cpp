#include "ui/app/OpenerFailures.h"

#include "core/error/Protocol.h"
#include "platform/Shell.h"
#include "ui/app/MosavelApplication.h"

#include <QCoreApplication>
#include <QObject>
#include <mutex>

namespace {
// The receiver of carried work on the window's thread, a child of the application object: its
// end (with the application's) closes the way, under the lock the opener threads take.
class TWindowThreadMailbox final : public QObject {
public:
    explicit TWindowThreadMailbox(QObject* owner) : QObject(owner) {}
    ~TWindowThreadMailbox() override;
};

std::mutex MailboxLock;
TWindowThreadMailbox* Mailbox = nullptr;

TWindowThreadMailbox::~TWindowThreadMailbox()
{
    const std::lock_guard lock(MailboxLock);
    Mailbox = nullptr;
}

// Made on the window's thread, before any opener thread can need it.
void OpenMailbox()
{
    const std::lock_guard lock(MailboxLock);
    if (Mailbox == nullptr && QCoreApplication::instance() != nullptr)
        Mailbox = new TWindowThreadMailbox(QCoreApplication::instance());
}

// From any thread: runs work on the window's thread from its event loop.
void PostToWindowThread(std::function<void()> work)
{
    const std::lock_guard lock(MailboxLock);
    if (Mailbox != nullptr)
        QMetaObject::invokeMethod(Mailbox, std::move(work), Qt::QueuedConnection);
}
}  // namespace

TOpenerFailureHandler ReportOpenerFailure(std::string context, std::string description, std::string file)
{
    OpenMailbox();
    return [context = std::move(context), description = std::move(description), file = std::move(file)](int32_t code) {
        PostToWindowThread([context, description, file, code] {
            ReportAtTop(context, description, [&] { RaiseRunFileFailure(file, code); });
        });
    };
}

TOpenerFailureHandler ReportOpenerFailureAsEscaped(std::string file)
{
    OpenMailbox();
    return [file = std::move(file)](int32_t code) {
        PostToWindowThread([file, code] {
            try {
                RaiseRunFileFailure(file, code);
            } catch (const TRaisedErr&) {
                Err.OnApplicationException(EscapedRaisedErrMessage);
            }
        });
    };
}
