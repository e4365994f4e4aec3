#include "ui/controls/MyFocusControl.h"

#include "core/error/Protocol.h"

#include <QWidget>

void MyFocusControl(QWidget* control)
{
    IgnoreFailures("MyFocusControl", [&] {
        // Qt would remember the focus for a hidden control and hand it over later; the focus
        // must go now or not at all.
        if (!control || !control->isVisible() || !control->isEnabled())
            Raise("MyFocusControl", "Cannot focus a disabled or invisible control.");
        control->setFocus(Qt::OtherFocusReason);
    });
}
