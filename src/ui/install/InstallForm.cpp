/*
 * Builds the installer window in code and takes it through one install or uninstall.
 * RunInstallerWindow creates the form, calls Prepare to write the texts for the mode, shows the
 * window and runs the event loop until it closes. The constructor fills in a default directory and
 * the readme, so Prepare comes after it and may replace the directory. The Install button leads
 * through Run to Install or Uninstall, chosen by the first argument in Running, and then closes
 * the window whatever the outcome.
 */
#include "ui/install/InstallForm.h"

#include "core/error/Dialogs.h"
#include "core/error/Protocol.h"
#include "core/install/InstallerMode.h"
#include "core/install/ProgramSettings.h"
#include "core/path/PathText.h"
#include "platform/Mail.h"
#include "platform/Paths.h"
#include "platform/Program.h"
#include "platform/Shell.h"
#include "ui/app/OpenerFailures.h"
#include "ui/dialogs/BrowseForDirectory.h"
#include "ui/error/ErrorForm.h"
#include "ui/help/HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

TInstallForm* InstallForm = nullptr;

namespace {
QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// The window-face background of the read-only memo and edit.
void UseWindowFace(QWidget* control)
{
    QPalette palette = control->palette();
    // A palette keeps its colours separately for each group. Changing Active alone would bring the
    // old background back as soon as the window loses the focus.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
    control->setPalette(palette);
}

QPushButton* GlyphButton(QWidget* parent, const char* name, const QString& caption, QStyle::StandardPixmap glyph,
                         int left, int top, int width, int height)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(left, top, width, height);
    // SP_CustomBase stands for "no icon" here; the built-in pixmaps are numbered below it.
    if (glyph != QStyle::SP_CustomBase)
        button->setIcon(parent->style()->standardIcon(glyph));
    button->setAutoDefault(false);
    return button;
}
}  // namespace

TRunningProgram TRunningProgram::Current()
{
    return {GetProgramPath(), GetProgramParameter(1)};
}

std::string TRunningProgram::Directory() const
{
    return GetParentPath(Path);
}

std::string TRunningProgram::FileName() const
{
    return GetPathName(Path);
}

// Running is set before the body runs, because the readme is looked up in its directory. A caller
// can pass a path other than that of the real process.
TInstallForm::TInstallForm(QWidget* owner, TRunningProgram running) : QWidget(owner), Running(std::move(running))
{
    CreateControls();
    // This is the directory offered for an installation; for an uninstall Prepare overwrites it
    // with the program's own directory.
    InstallToEdit->setText(Text(GetProgramFilesPath()));
    IgnoreFailures("TInstallForm::TInstallForm", [&] {
        QFile readme(Text(IncludeBackslash(Running.Directory()) + "Readme.txt"));
        // If the readme can't be opened the memo stays empty and the window still works.
        if (readme.open(QIODevice::ReadOnly | QIODevice::Text))
            ReadmeMemo->setPlainText(QString::fromUtf8(readme.readAll()));
    });
}

// Creates the controls at fixed positions and connects them. The form is their parent and deletes
// them, so the member pointers own nothing. Texts that depend on the mode are left to Prepare.
void TInstallForm::CreateControls()
{
    setObjectName("InstallForm");
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(400, 450);
    QFont windowFont("Tahoma");
    // Set in pixels, as the fixed rectangles below are; a size in points depends on the font
    // resolution and could outgrow them.
    windowFont.setPixelSize(11);
    setFont(windowFont);

    MainPanel = new QLabel(this);
    MainPanel->setObjectName("MainPanel");
    MainPanel->setGeometry(5, 5, 390, 60);
    MainPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    MainPanel->setAlignment(Qt::AlignCenter);
    QFont panelFont("Comic Sans MS");
    panelFont.setStyleHint(QFont::Cursive);
    panelFont.setPixelSize(30);
    panelFont.setBold(true);
    panelFont.setItalic(true);
    MainPanel->setFont(panelFont);

    VersionLabel = new QLabel(this);
    VersionLabel->setObjectName("VersionLabel");
    VersionLabel->setGeometry(5, 80, 390, 13);
    VersionLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    InstructionsLabel = new QLabel(
        "The program can be reinstalled without the need to uninstall its previous version. The existing options "
        "file will be preserved. If you want to repair the installed package, simply reinstall the program.",
        this);
    InstructionsLabel->setObjectName("InstructionsLabel");
    InstructionsLabel->setGeometry(10, 105, 380, 40);
    InstructionsLabel->setWordWrap(true);
    InstructionsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ReadmeMemo = new QPlainTextEdit(this);
    ReadmeMemo->setObjectName("ReadmeMemo");
    ReadmeMemo->setGeometry(5, 160, 390, 145);
    ReadmeMemo->setReadOnly(true);
    ReadmeMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Comes after setReadOnly, which sets interaction flags of its own and would overwrite these.
    // Selection by keyboard lets the text be marked and copied without a mouse.
    ReadmeMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont memoFont("Times New Roman");
    memoFont.setStyleHint(QFont::Serif);
    memoFont.setPixelSize(16);
    ReadmeMemo->setFont(memoFont);
    UseWindowFace(ReadmeMemo);
    {
        // The selection stays visible when the memo loses the focus.
        QPalette palette = ReadmeMemo->palette();
        palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::HighlightedText));
        ReadmeMemo->setPalette(palette);
    }

    // The four contact buttons fill the row without gaps: 5 + 100 = 105, + 120 = 225, + 75 = 300,
    // + 95 = 395, which leaves the same margin of 5 on the right of the 400 wide window. A change
    // of one width moves its neighbours.
    SendEmailButton = GlyphButton(this, "SendEmailButton", "Send me an email", QStyle::SP_CustomBase, 5, 315, 100, 25);
    SendEmail2Button = GlyphButton(this, "SendEmail2Button", "Send me an email (2)", QStyle::SP_CustomBase, 105, 315, 120, 25);
    VisitMySiteButton = GlyphButton(this, "VisitMySiteButton", "Visit my site", QStyle::SP_CustomBase, 225, 315, 75, 25);
    VisitMySiteButton->setToolTip("If this doesn't work, try \"Visit my site (2)\" or the Internet");
    VisitMySite2Button = GlyphButton(this, "VisitMySite2Button", "Visit my site (2)", QStyle::SP_CustomBase, 300, 315, 95, 25);

    InstallToLabel = new QLabel(this);
    InstallToLabel->setObjectName("InstallToLabel");
    InstallToLabel->move(5, 355);

    InstallToEdit = new QLineEdit(this);
    InstallToEdit->setObjectName("InstallToEdit");
    InstallToEdit->setGeometry(20, 375, 290, 21);
    // The user can't type a path; it changes only through the Browse button or Prepare.
    InstallToEdit->setReadOnly(true);
    UseWindowFace(InstallToEdit);

    BrowseButton = GlyphButton(this, "BrowseButton", "&Browse", QStyle::SP_DirOpenIcon, 320, 375, 75, 25);
    InstallButton = GlyphButton(this, "InstallButton", "&Install", QStyle::SP_DialogApplyButton, 25, 415, 75, 25);
    CancelButton = GlyphButton(this, "CancelButton", "&Cancel", QStyle::SP_DialogCancelButton, 110, 415, 75, 25);
    HelpButton = GlyphButton(this, "HelpButton", "&Help", QStyle::SP_DialogHelpButton, 195, 415, 75, 25);
    LicenseTermsButton =
        GlyphButton(this, "LicenseTermsButton", "&License terms", QStyle::SP_FileDialogDetailedView, 280, 415, 100, 25);

    connect(SendEmailButton, &QPushButton::clicked, this, &TInstallForm::SendEmailButtonClick);
    connect(SendEmail2Button, &QPushButton::clicked, this, &TInstallForm::SendEmail2ButtonClick);
    connect(VisitMySiteButton, &QPushButton::clicked, this, &TInstallForm::VisitMySiteButtonClick);
    connect(VisitMySite2Button, &QPushButton::clicked, this, &TInstallForm::VisitMySite2ButtonClick);
    connect(BrowseButton, &QPushButton::clicked, this, &TInstallForm::BrowseButtonClick);
    connect(InstallButton, &QPushButton::clicked, this, &TInstallForm::InstallButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TInstallForm::CancelButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, &TInstallForm::HelpButtonClick);
    connect(LicenseTermsButton, &QPushButton::clicked, this, &TInstallForm::LicenseTermsButtonClick);
    // A plain QWidget does not close on Escape as a QDialog does, so the key is bound to the
    // Cancel action here.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &TInstallForm::CancelButtonClick);
    auto* help = new QShortcut(QKeySequence(QKeySequence::HelpContents), this);
    connect(help, &QShortcut::activated, this, &TInstallForm::HelpButtonClick);

    // Tab order: the memo first, then the directory and the command buttons, the contact
    // buttons last.
    QWidget* order[] = {ReadmeMemo,   InstallToEdit,      BrowseButton,      InstallButton,      CancelButton,    HelpButton,
                        LicenseTermsButton, SendEmailButton, VisitMySiteButton, VisitMySite2Button, SendEmail2Button};
    // Each call links one pair, and the pairs have to be set from first to last to form a chain.
    // Eleven controls need ten calls, so the loop stops before the last one, which has no
    // successor.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void TInstallForm::showEvent(QShowEvent* event)
{
    // Subtracting the window's own centre turns the centre of the work area into a top left
    // corner: for a centre of (960, 520) and a window of 400 x 450, whose centre is (199, 224),
    // the result is (761, 296).
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    ReadmeMemo->setFocus();
    QWidget::showEvent(event);
}

void TInstallForm::Prepare(const std::string& programName, const std::string& versionText, int helpTopic,
                           int licenseTermsHelpTopic)
{
    ProgramName = programName;
    VersionLabel->setText(Text(versionText));
    HelpTopic = helpTopic;
    LicenseTermsHelpTopic = licenseTermsHelpTopic;
    // The help file is taken from the directory in Running, not from that of the process, so a
    // caller that passes its own TRunningProgram gets the help that belongs to it.
    SetApplicationHelpFile(Text(IncludeBackslash(Running.Directory()) + "Help.hlp"));

    if (IsInstallerFileName(Running.FileName())) {
        setWindowTitle(Text("Install " + ProgramName));
        MainPanel->setText(Text("Welcome to " + ProgramName));
        InstallToLabel->setText("The program's installation directory will be put in directory:");
        InstallButton->setText("&Install");
    }
    // Both conditions can hold, when the installer's file is started with the uninstall argument.
    // This block comes second so that its texts win, in line with Run, which looks at the argument
    // alone.
    if (IsUninstalling()) {
        setWindowTitle(Text("Uninstall " + ProgramName));
        MainPanel->setText(Text("Bye from " + ProgramName));
        InstallToLabel->setText("The following directory will be deleted:");
        InstallButton->setText("Un&install");
        InstallToEdit->setText(Text(Running.Directory()));
        BrowseButton->setEnabled(false);
    }
    // The label was only given a position, so its size has to follow the text once that is known.
    InstallToLabel->adjustSize();
}

bool TInstallForm::IsUninstalling() const
{
    // Prepare and Run share this test, so the texts on show match the action taken.
    return IsUninstallArgument(Running.FirstParameter);
}

std::string TInstallForm::InstallDirectoryText() const
{
    return InstallToEdit->text().toStdString();
}

void TInstallForm::BrowseButtonClick()
{
    std::string directory = InstallDirectoryText();
    if (BrowseForDirectory(directory, "", "", this))
        InstallToEdit->setText(Text(IncludeBackslash(directory)));
}

void TInstallForm::InstallButtonClick()
{
    // Disabled first, so that a second click can't start another attempt while this one is still
    // asking or copying.
    InstallButton->setEnabled(false);
    Run();
    close();
}

void TInstallForm::Run()
{
    // Install and Uninstall raise an error for an empty directory as well; stopping here gives the
    // user a plain warning instead.
    if (InstallDirectoryText().empty()) {
        WarningDialog("(Un)Installation directory is empty.");
        return;
    }
    if (IsUninstalling())
        Uninstall();
    else
        Install();
}

void TInstallForm::CancelButtonClick()
{
    // Closing only hides the window. RunInstallerWindow deletes it after the event loop has ended.
    close();
}

void TInstallForm::HelpButtonClick()
{
    // No owner is passed, so the help window is placed over the active window.
    ShowHelpTopic(HelpTopic);
}

void TInstallForm::LicenseTermsButtonClick()
{
    ShowHelpTopic(LicenseTermsHelpTopic);
}

void TInstallForm::SendEmailTo(const std::string& address)
{
    // The first way opens a message with subject and body prepared; the other passes on the
    // address alone.
    if (IsWindowsVersion5OrLater())
        SendMapiMail(address, "General comment on " + ProgramName, "Hello!\n\n<Message>\n\nRegards,\n<User name>");
    else
        OpenMailTo(address);
}

void TInstallForm::SendEmailButtonClick()
{
    SendEmailTo(ProgramSettings::ContactEmail);
}

void TInstallForm::SendEmail2ButtonClick()
{
    SendEmailTo(ProgramSettings::ContactEmail2);
}

// No guarded block: a failure reaches the application's handler of unhandled errors.
void TInstallForm::VisitMySiteButtonClick()
{
    RunFile(ProgramSettings::WebAddress, "", "", true, false, ReportOpenerFailureAsEscaped(ProgramSettings::WebAddress));
}

void TInstallForm::VisitMySite2ButtonClick()
{
    RunFile(ProgramSettings::WebAddress2, "", "", true, false,
            ReportOpenerFailureAsEscaped(ProgramSettings::WebAddress2));
}

int RunInstallerWindow(const std::string& programName, const std::string& versionText, int helpTopic,
                       int licenseTermsHelpTopic)
{
    InstallForm = new TInstallForm;
    // The error dialog belongs to the installer window and goes with it.
    CreateErrorForm(InstallForm);
    // Prepared before it is shown, so the window never appears with empty texts.
    InstallForm->Prepare(programName, versionText, helpTopic, licenseTermsHelpTopic);
    InstallForm->show();
    // The help window does not count as one that keeps the program alive, so closing the installer
    // window ends the loop even while help is open.
    const int result = QApplication::exec();
    delete InstallForm;
    // The pointer is global, so it must not be left pointing at the deleted window.
    InstallForm = nullptr;
    return result;
}
