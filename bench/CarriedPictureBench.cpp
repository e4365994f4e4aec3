// A game file that carries its picture, loaded by the game window on a full-HD screen
// (offscreen, 30 x 30 chosen, a shuffled board):
//   CarriedPicture/Load/Jpeg24MP   LoadGameFrom a game file carrying the 24 MP photograph: the
//                                  file read into its record, the picture's base64 decoded and
//                                  its hash checked, the picture decoded from memory at the
//                                  board's size, the game shown and painted; against the same
//                                  JPEG decoded from its file by QImageReader at the board's size
//                                  plus QByteArray::fromBase64 of the picture's base64 text (what
//                                  any reader of such a file has to do at least). The two are
//                                  timed in turn in one loop (counters OursSeconds and
//                                  ReferenceSeconds), the one that goes first changing every
//                                  iteration.
// The window is this program's own (this row is the only one that loads a game file whole).
#include "platform/FileReplacement.h"
#include "support/BenchPictures.h"
#include "support/GameWindow.h"

#include "core/error/Err.h"
#include "core/error/UserDialogs.h"
#include "core/text/Base64.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/TMosavelForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {
// Questions are answered Cancel; reports are written out, since none is expected.
class TQuietDialogs : public IMessageBoxes, public IErrorDialog {
public:
    int ShowMessageBox(const std::string&, const std::string&, unsigned) override { return MessageBoxResult::Cancel; }
    void PlaySound(unsigned) override {}
    bool ShowError(const std::string& description, const std::string& contextText, bool*) override
    {
        std::fprintf(stderr, "error report: %s\n%s\n", description.c_str(), contextText.c_str());
        ++Reports;
        return true;
    }
    int Reports = 0;
};

TQuietDialogs Dialogs;
std::unique_ptr<QTemporaryDir> Files;
std::unique_ptr<TMosavelForm> Window;
std::string GamePath;
QString PicturePath;
QSize BoardSize;
QByteArray PictureText;  // the picture's bytes in base64, as the game file holds them

void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    Window->repaint();
}

// The window, a shuffled game of the photograph on it saved with its picture.
bool Prepare()
{
    InstallMessageBoxes(&Dialogs);
    InstallErrorDialog(&Dialogs);
    Files = std::make_unique<QTemporaryDir>();
    SetGameFilesDirectory(Files->path().toStdString());
    Window = std::make_unique<TMosavelForm>();
    Window->BeforeRun();
    Window->show();
    Window->ColumnsCountComboBox->setCurrentText("30");
    Window->RowsCountComboBox->setCurrentText("30");
    Settle();
    PicturePath = BenchPicturePath(TBenchPicture::Jpeg24);
    try {
        Window->LoadPicture(PicturePath.toStdString(), true);
        Window->RandomizeMenuClick();
        Settle();
        GamePath = Files->filePath("Carried.mvg").toStdString();
        Window->SaveGameWithPictureTo(GamePath, Window->PictureToCarry());
    } catch (const TRaisedErr&) {
        std::fprintf(stderr, "cannot prepare the game: %s\n", Err.Description.c_str());
        return false;
    }
    BoardSize = Window->PuzzlePictureImage->Picture().size();
    QFile picture(PicturePath);
    if (!picture.open(QIODevice::ReadOnly))
        return false;
    PictureText = picture.readAll().toBase64();
    return Dialogs.Reports == 0 && QFile::exists(QString::fromStdString(GamePath));
}

void LoadCarriedGame(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto ours = [&] {
        Window->Game.MarkSaved();  // no save question
        const Clock::time_point start = Clock::now();
        Window->LoadGameFrom(GamePath);
        Settle();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    const auto reference = [&] {
        const Clock::time_point start = Clock::now();
        QImageReader reader(PicturePath);
        reader.setScaledSize(BoardSize);
        const QImage image = reader.read();
        const QByteArray bytes = QByteArray::fromBase64(PictureText);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::DoNotOptimize(bytes.constData());
        if (image.isNull() || bytes.isEmpty())
            state.SkipWithError("the reference decode failed");
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double oursSeconds = 0, referenceSeconds = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) {
            oursSeconds += ours();
            referenceSeconds += reference();
        } else {
            referenceSeconds += reference();
            oursSeconds += ours();
        }
        oursFirst = !oursFirst;
    }
    if (Dialogs.Reports != 0 || !Window->Game.CarriedPicture() ||
        Window->PuzzlePictureImage->Picture().size() != BoardSize) {
        state.SkipWithError("the carried game did not load as saved");
        return;
    }
    state.counters["OursSeconds"] = benchmark::Counter(oursSeconds, benchmark::Counter::kAvgIterations);
    state.counters["ReferenceSeconds"] = benchmark::Counter(referenceSeconds, benchmark::Counter::kAvgIterations);
    state.counters["GameFileMegabytes"] = double(QFile(QString::fromStdString(GamePath)).size()) / (1 << 20);
}
}  // namespace

int main(int argc, char** argv)
{
    InstallPlatformFileReplacement();
    benchmark::Initialize(&argc, argv);
    UseFullScreenPlatform();
    QApplication application(argc, argv);
    if (!Prepare())
        return 1;
    benchmark::RegisterBenchmark("CarriedPicture/Load/Jpeg24MP", LoadCarriedGame)->MinTime(2)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window.reset();
    SetGameFilesDirectory({});
    InstallErrorDialog(nullptr);
    InstallMessageBoxes(nullptr);
    return 0;
}
