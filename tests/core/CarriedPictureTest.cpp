// A game file that carries its picture, without a window: base64 and SHA-256 against their
// published vectors, the section as a save writes it (the rest of the file byte for byte that
// of a save without it), what a reader gets back, and a damaged section refused whole.
#include "core/error/Err.h"
#include "core/game/CarriedPicture.h"
#include "core/game/GameFileKeys.h"
#include "core/game/GameRecord.h"
#include "core/path/PathStyle.h"
#include "core/store/StoredTextList.h"
#include "core/text/Base64.h"
#include "core/text/Sha256.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Each vector is encoded whole, then decoded in two pieces at every split point, so the decoder
// has to keep a half-filled group of four between calls.
TEST(Base64, the_published_vectors_encode_and_decode_in_any_pieces)
{
    // The lengths cover each remainder modulo three: "f" leaves one byte over and takes two "=",
    // "fo" leaves two and takes one, "foo" takes none. The last entry states its length of 4
    // because it begins with a NUL, where a string built from the literal alone would end.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe\x80", 4), "AP/+gA=="},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(EncodeBase64(bytes), text) << text;
        // Four characters for each started group of three bytes: 4 bytes make two groups, so 8
        // characters.
        EXPECT_EQ(Base64Length(bytes.size()), text.size()) << text;
        // Cut anywhere, as lines cut it.
        for (size_t cut = 0; cut <= text.size(); ++cut) {
            std::string decoded;
            // The decoder writes into the string it is given, so decoded has to be declared before
            // it and outlive it.
            TBase64Decoder decoder(decoded);
            EXPECT_TRUE(decoder.Add(text.substr(0, cut)));
            // At the first and last cut one of the two pieces is empty, and Add must accept it
            // like any other.
            EXPECT_TRUE(decoder.Add(text.substr(cut)));
            EXPECT_TRUE(decoder.Finish()) << text << " cut at " << cut;
            EXPECT_EQ(decoded, bytes) << text << " cut at " << cut;
        }
    }
}

TEST(Base64, text_that_no_encoder_writes_is_refused)
{
    // In "Zh==" the h stands for 33, bits 100001: the first two finish the byte of "f", and the
    // remaining 0001 would be lost. "Zg==" has 100000 there and is the one accepted spelling.
    const char* const refused[] = {
        "Zg=",       // a group cut short
        "Zg",        // no padding
        "Z===",      // three of padding
        "Zm9v!A==",  // not of the alphabet
        "Zg==Zg==",  // padding before the end
        "Zm9 v",     // a blank
        "Zh==",      // bits beyond the last byte
        "Zm9=",      // likewise with one of padding
        "=Zg=",
    };
    for (const char* text : refused) {
        std::string decoded;
        TBase64Decoder decoder(decoded);
        const bool added = decoder.Add(text);
        // Either call may refuse: a bad character can show in Add, a missing end only in Finish.
        // The && keeps Finish from being called after a failed Add.
        EXPECT_FALSE(added && decoder.Finish()) << text;
    }
}

TEST(Sha256, the_published_vectors)
{
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits the first padding block.
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 1000000 is 15625 whole blocks of 64, so here the padding fills a block of its own.
    const std::string million(1000000, 'a');
    EXPECT_EQ(Sha256Hex(million), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // Added in pieces of every length around a block.
    for (size_t piece = 1; piece < 130; piece += 7) {
        TSha256 hash;
        // The lengths run 1, 8, 15 and so on to 127, with 64, a whole block, among them. The last
        // piece is cut to what is left: with 71 it starts at 994 and takes 6 bytes.
        for (size_t at = 0; at < 1000; at += piece)
            hash.Add(std::string_view(million).substr(at, std::min(piece, 1000 - at)));
        EXPECT_EQ(hash.HexDigest(), Sha256Hex(million.substr(0, 1000))) << piece;
    }
}

TEST(PictureNames, a_path_of_either_system_gives_its_file_name_and_the_file_beside_the_game)
{
    // Both kinds of separator and the drive colon end the folder part on whichever system the test
    // runs. A path that ends in a separator has no file name and gives an empty one.
    const std::pair<const char*, const char*> names[] = {
        {"C:\\Pictures\\Lake.jpg", "Lake.jpg"}, {"/home/ana/Lake.jpg", "Lake.jpg"},
        {"Lake.jpg", "Lake.jpg"},               {"C:Lake.jpg", "Lake.jpg"},
        {"\\\\server\\share\\Sea.png", "Sea.png"}, {"/home/ana/", ""},
        {"", ""},
    };
    for (const auto& [path, name] : names)
        EXPECT_EQ(PictureFileNameOf(path), name) << path;
    // The game's path is built with the running system's delimiter, while the picture's path may
    // come from the other system.
    const std::string games = std::string("games") + NativePathStyle.Delimiter;
    EXPECT_EQ(PictureBesideGame("C:\\Pictures\\Lake.jpg", games + "Lake.mvg"), games + "Lake.jpg");
    EXPECT_EQ(PictureBesideGame("/home/ana/", games + "Lake.mvg"), "");
    // The last part "..", taken as a name, would lead to the parent folder instead of a file
    // beside the game, so the answer is empty, as for a path without a name.
    EXPECT_EQ(PictureBesideGame("/home/ana/..", games + "Lake.mvg"), "");

    // The folder plays no part in the match, but the letter case does: lake.jpg is not Lake.jpg.
    TCarriedPicture carried{"Lake.jpg", "bytes", Sha256Hex("bytes")};
    EXPECT_TRUE(IsPictureOf(carried, "C:\\Pictures\\Lake.jpg"));
    EXPECT_TRUE(IsPictureOf(carried, "/elsewhere/Lake.jpg"));
    EXPECT_FALSE(IsPictureOf(carried, "/home/ana/Sea.jpg"));
    EXPECT_FALSE(IsPictureOf(carried, "/home/ana/lake.jpg"));
}

// Gives each test a new folder and a small unsolved game. Save and Load run a record through a
// TStoredTextList, whose events call the record's own Write and Read, and errors reported on the
// way are collected in user.
class CarriedPictureFiles : public ::testing::Test {
protected:
    CarriedPictureFiles()
    {
        std::random_device random;
        for (int attempt = 0; attempt < 16 && folder.empty(); ++attempt) {
            const fs::path candidate =
                fs::temp_directory_path() / ("mosavel-carried-" + std::to_string(random()) + std::to_string(random()));
            // create_directory returns false for a folder that already exists, so a name already
            // taken is tried again with new numbers. The destructor's remove_all therefore deletes
            // only a folder made here.
            if (fs::create_directory(candidate))
                folder = candidate;
        }
        if (folder.empty())
            ADD_FAILURE() << "no temporary folder";
        game.PictureTitle = "/Pictures/Lake.jpg";
        game.ColumnsCount = 7;
        game.RowsCount = 7;
        game.ResultedColumns = 3;
        game.ResultedRows = 2;
        game.MovesCount = 4;
        // The first index is the column, the second the row, and only the 3 by 2 resulted cells
        // are filled. The first two cells hold each other's pieces; the other four are in place.
        game.Map[0][0] = {1, 0, false, true};
        game.Map[1][0] = {0, 0, false, false};
        game.Map[2][0] = {2, 0, false, false};
        game.Map[0][1] = {0, 1, false, false};
        game.Map[1][1] = {1, 1, false, false};
        game.Map[2][1] = {2, 1, false, false};
        game.PlayedMilliseconds = 5000;
        game.Shuffle = TShuffleState{true, false};
    }
    ~CarriedPictureFiles() override { fs::remove_all(folder); }

    // The game's paths are UTF-8, whatever the system's code page: so are the test's (a
    // profile of accented and Cyrillic letters under Wine).
    std::string PathOf(const std::string& name) const
    {
        // u8string gives char8_t, which is copied byte for byte into a plain string. Native goes
        // the same way back; a path made straight from the plain string would be read in the
        // system's code page on Windows.
        const std::u8string path = (folder / name).u8string();
        return std::string(path.begin(), path.end());
    }
    static fs::path Native(const std::string& path) { return fs::path(std::u8string(path.begin(), path.end())); }
    std::string Read(const std::string& path) const
    {
        // Binary mode here and in Write keeps "\r\n" untranslated, which the comparisons byte for
        // byte and the offsets into the file rely on.
        std::ifstream in(Native(path), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    void Write(const std::string& path, const std::string& bytes) const
    {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before a Load follows.
        std::ofstream(Native(path), std::ios::binary) << bytes;
    }
    bool Save(const std::string& path, TGameRecord& record)
    {
        TStoredTextList list(path);
        list.OnSave = TStoredTextListEvent(&record, &TGameRecord::Write);
        return list.Save(path, false);
    }
    bool Load(const std::string& path, TGameRecord& record)
    {
        TStoredTextList list(path);
        list.OnLoad = TStoredTextListEvent(&record, &TGameRecord::Read);
        return list.Load();
    }
    // Picture-like bytes: every byte value, in an order that no two lines repeat.
    static std::string PictureBytes(size_t size)
    {
        std::string bytes(size, '\0');
        // The fixed seed gives the same bytes in each run, so a failure can be repeated.
        std::mt19937 random(7);
        for (char& byte : bytes)
            byte = char(random());
        return bytes;
    }

    fs::path folder;
    TGameRecord game;
    ScriptedDialogs user;
};

TEST_F(CarriedPictureFiles, the_saved_game_is_the_plain_save_followed_by_the_picture_in_lines_of_76)
{
    const std::string plainPath = PathOf("plain.mvg");
    ASSERT_TRUE(Save(plainPath, game));
    const std::string plain = Read(plainPath);

    const std::string bytes = PictureBytes(1000);
    game.CarriedPicture = CarryPicture("Lake.jpg", bytes);
    const std::string carriedPath = PathOf("carried.mvg");
    ASSERT_TRUE(Save(carriedPath, game));
    const std::string carried = Read(carriedPath);

    ASSERT_EQ(carried.substr(0, plain.size()), plain);
    std::string expected = "[MosavelPicture]\r\nFileName=Lake.jpg\r\nSize=1000\r\nSHA256=" + Sha256Hex(bytes) + "\r\n";
    const std::string text = EncodeBase64(bytes);
    // 1000 bytes make 334 groups, 1336 characters: 17 lines of 76 and a last one of 44.
    for (size_t at = 0; at < text.size(); at += 76)
        expected += text.substr(at, 76) + "\r\n";
    expected += "\r\n";
    // Comparing all that follows the plain part also proves that the picture's section is the last
    // thing in the file.
    EXPECT_EQ(carried.substr(plain.size()), expected);

    TGameRecord readBack;
    ASSERT_TRUE(Load(carriedPath, readBack));
    EXPECT_TRUE(user.errors.empty());
    ASSERT_TRUE(readBack.CarriedPicture);
    EXPECT_EQ(readBack.CarriedPicture->Bytes, bytes);
    EXPECT_EQ(readBack.CarriedPicture->FileName, "Lake.jpg");
    EXPECT_TRUE(readBack.SameGame(game));

    // Saved again from what was read, the file is the same; without the picture, the plain one.
    ASSERT_TRUE(Save(PathOf("again.mvg"), readBack));
    EXPECT_EQ(Read(PathOf("again.mvg")), carried);
    readBack.CarriedPicture.reset();
    // This save goes over the longer file, so the comparison also shows that no tail of the old
    // section stays behind.
    ASSERT_TRUE(Save(carriedPath, readBack));
    EXPECT_EQ(Read(carriedPath), plain);
}

TEST_F(CarriedPictureFiles, a_reader_of_the_designed_keys_passes_the_section_over_and_keeps_it)
{
    game.CarriedPicture = CarryPicture("Lake.jpg", PictureBytes(5000));
    const std::string path = PathOf("carried.mvg");
    ASSERT_TRUE(Save(path, game));
    const std::string saved = Read(path);

    // What an older version reads: the designed keys, the section left in the list.
    TStoredTextList list(path);
    // Neither OnLoad nor OnSave is set on this list, so no record interprets the section: it is
    // kept and written as the list's own text.
    ASSERT_TRUE(list.Load());
    int32_t moves = 0;
    list.ReadInt(GameFileKey::GameSection, GameFileKey::MovesCount, 0, 2147483647, moves);
    EXPECT_EQ(moves, 4);
    std::string picture;
    list.ReadText(GameFileKey::GameSection, GameFileKey::PictureTitle, 4095, picture, true);
    EXPECT_EQ(picture, "/Pictures/Lake.jpg");
    // ... and writes back as it found it, the section whole.
    ASSERT_TRUE(list.Save(PathOf("older.mvg"), false));
    EXPECT_EQ(Read(PathOf("older.mvg")), saved);
}

TEST_F(CarriedPictureFiles, a_damaged_section_is_reported_once_and_gives_no_game)
{
    const std::string bytes = PictureBytes(3000);
    game.CarriedPicture = CarryPicture("Lake.jpg", bytes);
    const std::string path = PathOf("carried.mvg");
    ASSERT_TRUE(Save(path, game));
    const std::string whole = Read(path);
    const size_t section = whole.find("[MosavelPicture]");
    ASSERT_NE(section, std::string::npos);
    // The hash is the section's last key, so the data begins just after the line break that ends
    // it.
    const size_t data = whole.find("\r\n", whole.find("SHA256=", section)) + 2;
    const std::string sha = Sha256Hex(bytes);
    // Each call changes a fresh copy of the whole file and searches from the section on, so the
    // game's own keys before it stay intact and each case has one fault.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = whole;
        text.replace(text.find(from, section), from.size(), to);
        return text;
    };
    // The data's first character changed for another of the alphabet: other bytes, the same size.
    std::string otherBytes = whole;
    otherBytes[data] = otherBytes[data] == 'A' ? 'B' : 'A';
    std::string notBase64 = whole;
    notBase64[data + 10] = '*';
    // The cut case steps back over the closing four bytes to the previous line's end. 3000 bytes
    // make 4000 characters, 52 full lines and one of 48; without that last line the rest is still
    // valid base64 but gives 2964 bytes, so only the stated size betrays it.
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"the last line cut off", whole.substr(0, whole.rfind("\r\n", whole.size() - 5) + 2) + "\r\n"},
        {"a character not of base64", notBase64},
        {"other bytes than the hash's", otherBytes},
        {"a size larger than the bytes", replaced("Size=3000", "Size=3001")},
        {"a size beyond the limit", replaced("Size=3000", "Size=67108865")},
        {"a size that is no number", replaced("Size=3000", "Size=3k")},
        {"no hash", replaced("SHA256=" + sha, "SHA256=")},
        {"no file name", replaced("FileName=Lake.jpg", "FileName=")},
        {"a line before the keys", replaced("[MosavelPicture]\r\n", "[MosavelPicture]\r\nNote=1\r\n")},
        {"no bytes at all", whole.substr(0, data) + "\r\n"},
    };
    for (const auto& c : cases) {
        // user is shared by all cases, so the errors of the previous one must go before exactly
        // one is expected.
        user.errors.clear();
        Write(path, c.file);
        TGameRecord record;
        record.PictureTitle = "before.png";
        EXPECT_FALSE(Load(path, record)) << c.name;
        // A fatal check, since the lines after it index the first error.
        ASSERT_EQ(user.errors.size(), 1u) << c.name;
        EXPECT_EQ(user.errors[0].description, "Failed to load file.") << c.name;
        EXPECT_NE(user.errors[0].contextText.find(CarriedPictureText::Damaged), std::string::npos)
            << c.name << ": " << user.errors[0].contextText;
    }
}

TEST_F(CarriedPictureFiles, a_picture_beyond_the_limit_is_not_carried)
{
    try {
        // One byte past the limit, the smallest size that must be refused. The failure after the
        // call is reached only if nothing was raised.
        CarryPicture("Huge.jpg", std::string(size_t(GameFileLimit::MaxCarriedPictureBytes) + 1, 'x'));
        ADD_FAILURE() << "a picture beyond the limit was carried";
    } catch (const TRaisedErr&) {
        // The details of a raised error are read from the global Err, not from the caught object.
        EXPECT_EQ(Err.Description, CarriedPictureText::TooLargeToCarry);
        EXPECT_EQ(Err.Parameter1, "Huge.jpg");
    }
}
}  // namespace
