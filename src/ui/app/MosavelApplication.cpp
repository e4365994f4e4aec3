#include "ui/app/MosavelApplication.h"

#include "core/error/Err.h"
#include "ui/app/MosavelStyle.h"

#include <QFont>
#include <QStyle>

#include <exception>

TMosavelApplication::TMosavelApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // The windows are laid out for Tahoma's narrow letters; where it is missing, the wide
    // default sans serif would run captions into the controls beside them.
    QFont::insertSubstitutions("Tahoma", {"Liberation Sans Narrow", "Liberation Sans", "DejaVu Sans Condensed"});
    // The style the platform chose (or the user asked for), wrapped.
    setStyle(new TMosavelStyle(style()->name()));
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
