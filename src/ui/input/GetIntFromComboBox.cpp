/*
 * Turns the text of a combo box into a 32-bit integer, using the shared Err state to tell success
 * from failure. Reading and checking run inside a guarded block. If Err.Flag is set after it, the
 * flag is cleared, the user is warned and the box goes back to the default.
 */
#include "ui/input/GetIntFromComboBox.h"

#include "core/error/Dialogs.h"
#include "core/error/Protocol.h"
#include "core/text/IntegerText.h"
#include "ui/controls/MyFocusControl.h"

#include <QComboBox>

#include <limits>
#include <source_location>

namespace {
std::string LimitsWarning(int32_t minimum, int32_t maximum, int32_t defaultValue)
{
    return "Integer value outside limits.\nIt will be set to default.\n    * Minimum = " + std::to_string(minimum) +
           "\n    * Maximum = " + std::to_string(maximum) + "\n    * Default = " + std::to_string(defaultValue);
}

void ShowValue(QComboBox* box, int32_t value)
{
    const QString text = QString::number(value);
    // An editable box can show the default even when it is not among the items.
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text));  // no such item: nothing chosen, as a list box does
}
}  // namespace

int32_t GetIntFromComboBox(QComboBox* box, int32_t minimum, int32_t maximum, int32_t defaultValue)
{
    int32_t value = defaultValue;
    ErrProtocol::RunGuarded([&] {
        if (!box)
            Raise("GetIntFromComboBox", "There is no combo box.");
        const std::string text = box->currentText().toStdString();
        value = text.empty() ? defaultValue : StrToInt(text);
        // With limits 1 and 10, 10 passes and 11 is recorded as an error. The default taken for an
        // empty text is checked too.
        if (value < minimum || value > maximum) {
            const auto here = std::source_location::current();
            Err.Set(here.file_name(), "GetIntFromComboBox", static_cast<int32_t>(here.line()),
                    "(sVal < pMin) || (sVal > pMax)", "", "", 0);
        }
    });
    if (!Err.Flag)
        return value;
    ErrProtocol::StampTrap("GetIntFromComboBox", std::source_location::current());
    Err.Flag = false;
    WarningDialog(LimitsWarning(minimum, maximum, defaultValue));
    // A null box also ends up on this path, so it is tested again.
    if (box) {
        MyFocusControl(box);
        ShowValue(box, defaultValue);
    }
    // Not value, which may still hold the number that was out of range.
    return defaultValue;
}

int32_t GetIntFromComboBox(QComboBox* box)
{
    return GetIntFromComboBox(box, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0);
}
