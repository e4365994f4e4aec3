#include "ui/app/MosavelApplication.h"

#include "core/error/Err.h"

#include <exception>

TMosavelApplication::TMosavelApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TMosavelApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const TRaisedErr&) {
        Err.OnApplicationException(EscapedRaisedErrMessage);
    } catch (const std::exception& exception) {
        Err.OnApplicationException(exception.what());
    } catch (...) {
        Err.OnApplicationException("Unknown error.");
    }
    return false;
}
