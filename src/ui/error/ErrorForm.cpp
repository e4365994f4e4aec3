#include "ui/error/ErrorForm.h"

#include "core/error/Dialogs.h"
#include "core/time/TimeTexts.h"
#include "platform/Program.h"
#include "ui/error/ErrorLog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <utility>

// Set by CreateErrorForm or by the on-demand dialog's first report, and cleared by the form's own
// destructor, so it does not outlive the form.
TErrorForm* ErrorForm = nullptr;

namespace {
QPushButton* MakeButton(QWidget* form, const QString& caption, QStyle::StandardPixmap glyph, QRect place)
{
    auto* button = new QPushButton(form->style()->standardIcon(glyph), caption, form);
    button->setGeometry(place);
    // Enter presses the focused button; no button is the default one.
    button->setAutoDefault(true);
    button->setDefault(false);
    // Where Tahoma is missing its stand-in may be wider: the caption shrinks to fit the button.
    const QStyle* style = button->style();
    // The width left for the caption once the icon, the margins and the frame on both sides are
    // taken off.
    const int room = place.width() - button->iconSize().width() - 4 - 2 * style->pixelMetric(QStyle::PM_ButtonMargin) -
                     2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // The ampersand only marks the shortcut key and takes no room in the drawn caption, so it is
    // not measured.
    const QString text = QString(caption).remove('&');
    QFont font = button->font();
    // Half a point at a time, ending at 6 even if the caption is still too wide: from 8 points at
    // most four steps. A font sized in pixels reports -1 points and is left as it is.
    while (QFontMetrics(font).horizontalAdvance(text) > room && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    button->setFont(font);
    return button;
}

// The platform's own caption of a help button.
QString HelpCaption()
{
    // The box owns the button and both go at the return; the caption is returned as a string of
    // its own.
    QDialogButtonBox box(QDialogButtonBox::Help);
    return box.button(QDialogButtonBox::Help)->text();
}
}  // namespace

TErrorForm::TErrorForm(QWidget* mainWindow, std::string logDirectory)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint),
      LogDirectory(std::move(logDirectory))
{
    setObjectName("ErrorForm");
    setWindowTitle("Error");
    setFixedSize(340, 265);
    setSizeGripEnabled(false);
    // Set before the buttons are made, because they inherit it and MakeButton measures their
    // captions in it.
    setFont(QFont("Tahoma", 8));

    MainMemo = new QPlainTextEdit(this);
    MainMemo->setObjectName("MainMemo");
    MainMemo->setGeometry(5, 5, 330, 120);
    MainMemo->setReadOnly(true);
    MainMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    OkayButton = MakeButton(this, "&Okay", QStyle::SP_DialogOkButton, {25, 135, 75, 25});
    OkayNoErrorsButton = MakeButton(this, "O&kay (no errors)", QStyle::SP_DialogApplyButton, {110, 135, 120, 25});
    CancelButton = MakeButton(this, "&Cancel", QStyle::SP_DialogCancelButton, {240, 135, 75, 25});
    TerminateButton =
        MakeButton(this, "&Terminate application immediately", QStyle::SP_BrowserStop, {70, 170, 200, 25});
    LogButton = MakeButton(this, "&Log", QStyle::SP_DialogSaveButton, {90, 205, 75, 25});
    HelpButton = MakeButton(this, HelpCaption(), QStyle::SP_DialogHelpButton, {175, 205, 75, 25});
    OkayButton->setObjectName("OkayButton");
    OkayNoErrorsButton->setObjectName("OkayNoErrorsButton");
    CancelButton->setObjectName("CancelButton");
    TerminateButton->setObjectName("TerminateButton");
    LogButton->setObjectName("LogButton");
    HelpButton->setObjectName("HelpButton");

    RecursionLabel = new QLabel(this);
    RecursionLabel->setObjectName("RecursionLabel");
    RecursionLabel->setGeometry(5, 240, 47, 13);

    setTabOrder(OkayButton, OkayNoErrorsButton);
    setTabOrder(OkayNoErrorsButton, CancelButton);
    setTabOrder(CancelButton, TerminateButton);
    setTabOrder(TerminateButton, LogButton);
    setTabOrder(LogButton, HelpButton);
    setTabOrder(HelpButton, MainMemo);

    connect(OkayButton, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
    connect(OkayNoErrorsButton, &QPushButton::clicked, this, [this] { done(ModalResult::Yes); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
    connect(TerminateButton, &QPushButton::clicked, this, &TErrorForm::TerminateButtonClick);
    connect(LogButton, &QPushButton::clicked, this, &TErrorForm::LogButtonClick);
    // No help topic is assigned to the dialog, so its help button does nothing.
}

TErrorForm::~TErrorForm()
{
    // Withdraws only itself: a dialog installed later in its place stays installed.
    if (InstalledErrorDialog() == this)
        InstallErrorDialog(nullptr);
    if (ErrorForm == this)
        ErrorForm = nullptr;
}

namespace {
QString MemoFromText(const std::string& text)
{
    // The memo holds its lines with a bare line feed; MemoText turns them back into CRLF for the
    // log.
    return QString::fromStdString(text).replace("\r\n", "\n");
}
}  // namespace

std::string TErrorForm::MemoText() const
{
    return MainMemo->toPlainText().replace("\n", "\r\n").toStdString();
}

bool TErrorForm::ShowError(const std::string& description, const std::string& contextText, bool* noErrors)
{
    try {
        // The first report sets the count to 1; a second one during exec makes it 2 and the label
        // says 1, a third makes it 3 and the label says 2. These return at once and leave noErrors
        // untouched.
        if (RecursionCount > 0) {
            ++RecursionCount;
            SetRecursionText("Recursive attempts = " + QString::number(RecursionCount - 1));
            return true;
        }
        RecursionCount = 1;
        SetRecursionText("Recursive attempts = None");
    } catch (...) {
        return false;
    }

    // Clears the answer to the previous report, so that a failure before the player answers counts
    // as None and gives false.
    setResult(ModalResult::None);
    try {
        const std::string shown = description.empty() ? std::string("Failed to perform.") : description;
        MainMemo->setPlainText(MemoFromText("DESCRIPTION\r\n" + shown + "\r\n\r\n" + contextText));
        CentreOverMainWindow();
        exec();
    } catch (...) {
        // The answer is whatever result the form holds; the dialog must not stay open behind it.
        hide();
    }
    // Back to zero before ReportClosed is emitted, so a report made by one of its slots opens the
    // dialog again.
    RecursionCount = 0;

    // Read before the signal, since a slot that shows another report would overwrite the form's
    // result.
    const int answer = result();
    if (noErrors)
        *noErrors = answer == ModalResult::Yes;
    // An exception from a slot ends here, which keeps the promise that ShowError never throws.
    try {
        emit ReportClosed();
    } catch (...) {
    }
    // Ok gives true with noErrors false, Yes gives true with noErrors true, and Cancel or None
    // gives false for both.
    return answer == ModalResult::Ok || answer == ModalResult::Yes;
}

bool TErrorForm::AppendToLog(const std::string& text)
{
    // The separator keeps the date and the time apart even where both hold spaces.
    const std::string time = GetDateTimeText(" \x7F ", GetCurrentDateTime());
    // The entry carries the current count: 1 when logged from the open dialog, more if further
    // reports came meanwhile.
    return AppendErrorLogEntry(LogDirectory, FormatErrorLogEntry({time, GetProgramPath(), RecursionCount, text}));
}

void TErrorForm::FormActivate()
{
    OkayButton->setFocus(Qt::ActiveWindowFocusReason);
}

void TErrorForm::LogButtonClick()
{
    // The beep confirms a written entry; a failed write stays silent, and the dialog remains open
    // either way.
    if (AppendToLog(MemoText()))
        SimpleBeep();
}

void TErrorForm::TerminateButtonClick()
{
    TerminateProgram();
}

// QDialog's own version would end with 0, which is None here; this one reports Cancel. Escape
// without modifiers is caught in keyPressEvent and answers as Okay instead.
void TErrorForm::reject()
{
    done(ModalResult::Cancel);
}

// The base class handles the event first, so the focus set afterwards on the Okay button is the
// one that stays.
bool TErrorForm::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        FormActivate();
    return handled;
}

void TErrorForm::keyPressEvent(QKeyEvent* event)
{
    // Escape presses the first cancel button, which is "&Okay".
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        OkayButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TErrorForm::SetRecursionText(const QString& text)
{
    RecursionLabel->setText(text);
    // The label starts 47 pixels wide and has to grow with its text.
    RecursionLabel->adjustSize();
}

void TErrorForm::CentreOverMainWindow()
{
    QWidget* mainWindow = parentWidget() ? parentWidget()->window() : nullptr;
    if (!mainWindow)
        return;
    const QRect over = mainWindow->frameGeometry();
    const QSize frame = frameGeometry().size();
    QPoint topLeft = over.center() - QPoint(frame.width() / 2, frame.height() / 2);
    if (const QScreen* screen = mainWindow->screen()) {
        const QRect area = screen->availableGeometry();
        // Keeps the frame within the available area: with columns 0 to 1919 and a frame 350 wide,
        // the left edge goes no further than 1919 - 350 + 1 = 1570. The outer max wins when the
        // frame is larger than the area, so the title bar's start stays visible.
        topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() - frame.width() + 1)));
        topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() - frame.height() + 1)));
    }
    move(topLeft);
}

TErrorForm* CreateErrorForm(QWidget* mainWindow, std::string logDirectory)
{
    ErrorForm = new TErrorForm(mainWindow, std::move(logDirectory));
    InstallErrorDialog(ErrorForm);
    return ErrorForm;
}

TErrorFormOnDemand::TErrorFormOnDemand(QWidget* mainWindow, std::string logDirectory)
    : QObject(mainWindow), MainWindow(mainWindow), LogDirectory(std::move(logDirectory))
{
    setObjectName("ErrorFormOnDemand");
}

TErrorFormOnDemand::~TErrorFormOnDemand()
{
    if (InstalledErrorDialog() == this)
        InstallErrorDialog(nullptr);
}

bool TErrorFormOnDemand::ShowError(const std::string& description, const std::string& contextText, bool* noErrors)
{
    // Form is a QPointer and turns null if the dialog is destroyed, so the next report builds a
    // new one. After a failed build it is still null, and the next report tries again.
    if (!Form) {
        try {
            Form = new TErrorForm(MainWindow, LogDirectory);
            // Only the global pointer is set; this object remains the installed dialog and passes
            // each report on.
            ErrorForm = Form;
        } catch (...) {
            if (noErrors)
                *noErrors = false;
            return false;
        }
    }
    return Form->ShowError(description, contextText, noErrors);
}

TErrorFormOnDemand* PrepareErrorForm(QWidget* mainWindow, std::string logDirectory)
{
    auto* dialog = new TErrorFormOnDemand(mainWindow, std::move(logDirectory));
    InstallErrorDialog(dialog);
    return dialog;
}
