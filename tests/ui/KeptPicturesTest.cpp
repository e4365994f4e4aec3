// The undo history keeps the decoded pictures of the latest replaced games only; a game older
// than those comes back by a new decode of its file, and must come back exactly as it was.
#include "GameFileFixture.h"

#include "core/game/GameHistory.h"
#include "ui/picture/PictureFile.h"

#include <QAction>

#include <string>
#include <vector>

namespace GameFileTest {

TEST_F(GameFile, a_game_older_than_the_kept_pictures_comes_back_whole_by_a_new_decode)
{
    const std::string first = WritePicture("Lake.png");
    // Alternate sizes, so that a picture kept in the wrong place would show.
    const std::vector<std::string> others = {WritePicture("Tall.png", 600, 800), WritePicture("Wide.png", 900, 500)};
    StartPlayedGame(first);
    const TShownGame played = Shown();
    const size_t loads = MaxGamesWithPictures + 1;  // the played game's pictures are dropped
    for (size_t i = 0; i < loads; ++i) {
        dialogs.answers = {AnswerCancel};  // do not save the game on screen
        form->LoadGameFromPicture(others[i % others.size()]);
        ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    }
    const TShownGame last = Shown();

    // Every game but the first is brought back from its kept pictures, without a decode.
    const int decodes = TPictureFile::DecodesRun();
    for (size_t i = 0; i + 1 < loads; ++i) {
        form->UndoMenu->trigger();
        WaitForLoads(*form);
    }
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    EXPECT_EQ(TPictureFile::DecodesRun(), decodes);

    form->UndoMenu->trigger();

    WaitForLoads(*form);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    EXPECT_GT(TPictureFile::DecodesRun(), decodes) << "the first game's pictures were kept";
    TShownGame undone = Shown();
    undone.LastGameTitle = played.LastGameTitle;  // the last game stays the one loaded
    ExpectSameGame(played, undone);

    for (size_t i = 0; i < loads; ++i) {
        form->RedoMenu->trigger();
        WaitForLoads(*form);
    }
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    ExpectSameGame(last, Shown());
}

}  // namespace GameFileTest
