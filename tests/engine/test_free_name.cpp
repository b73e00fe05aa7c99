// A finished file put under a name that did not exist: never over a file
// that is there, whoever made it, by either way of claiming the name.
#include "engine/base/free_name.h"

#include "exif_fixture.h"
#include "row_name.h"

#include <QDir>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace Function;

namespace {

// One row for numbered_path: the wanted path, the number n, and the expected result.
struct NumberCase {
    const char* path;
    int n;
    const char* numbered;
};

class NumberedPath : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberedPath, NumbersTheFileNameOnly)
{
    // The number goes before the file name's last dot, and n=1 leaves the path alone. Row by row:
    // "a.x.JPG" with 12 gives "a.x (12).JPG", keeping the case. ".hidden" is treated as having no
    // extension. The dot in "/o.d/" is ignored because only the file name is numbered.
    EXPECT_EQ(numbered_path(QString::fromUtf8(GetParam().path), GetParam().n),
              QString::fromUtf8(GetParam().numbered));
}

INSTANTIATE_TEST_SUITE_P(Table, NumberedPath,
                         ::testing::Values(NumberCase{"/o/a.jpg", 1, "/o/a.jpg"},
                                           NumberCase{"/o/a.jpg", 2, "/o/a (2).jpg"},
                                           NumberCase{"/o/a.x.JPG", 12, "/o/a.x (12).JPG"},
                                           NumberCase{"a", 3, "a (3)"},
                                           NumberCase{"/o/.hidden", 2, "/o/.hidden (2)"},
                                           NumberCase{"/o.d/x", 2, "/o.d/x (2)"}),
                         qm_test::NameBy<&NumberCase::numbered>());

// A finished file as the writers leave it: written to a QSaveFile for
// `path`, not yet committed.
std::unique_ptr<QSaveFile> finished(const QString& path, const QByteArray& bytes)
{
    // Held in a unique_ptr because QSaveFile cannot be copied and the concurrent test keeps
    // several in a vector. Any failed open, short write or failed flush gives nullptr. Flushing
    // pushes the bytes to the descriptor that claim_free_name is handed.
    auto f = std::make_unique<QSaveFile>(path);
    if (!f->open(QIODevice::WriteOnly) || f->write(bytes) != bytes.size() || !f->flush())
        return nullptr;
    return f;
}

// With writing cancelled, commit discards the temporary file instead of putting it over the path,
// so only what claim_free_name made remains.
void drop(QSaveFile& f)
{
    f.cancelWriting();
    f.commit();
}

// Sorting by name puts a space before a dot, so "a (2).jpg" and "a (3).jpg" come before "a.jpg" in
// the expected lists.
QStringList files_in(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Parameterized by ClaimWay: every test below runs once for each way of claiming a name.
class FreeName : public ::testing::TestWithParam<ClaimWay> {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

TEST_P(FreeName, TakesTheFirstFreeNumberAndLeavesWhatIsThere)
{
    // "a.jpg" and "a (2).jpg" already exist, so the first free number is 3.
    qm_fixture::write_file(dir_.path(), QStringLiteral("a.jpg"), "first");
    qm_fixture::write_file(dir_.path(), QStringLiteral("a (2).jpg"), "second");
    const auto f = finished(path(QStringLiteral("a.jpg")), "mine");
    ASSERT_TRUE(f);
    // The claim gets the open descriptor of the unfinished file and the wanted name; the save file
    // itself is never committed.
    const Claim c = claim_free_name(f->handle(), path(QStringLiteral("a.jpg")), GetParam());
    // Dropped before the ASSERT, so the temporary file is gone even if the test stops on that
    // ASSERT.
    drop(*f);
    ASSERT_TRUE(c.ok()) << c.error;
    EXPECT_EQ(c.taken, path(QStringLiteral("a (3).jpg")));
    EXPECT_EQ(qm_fixture::read_file(c.taken), QByteArray("mine"));
    EXPECT_EQ(qm_fixture::read_file(path(QStringLiteral("a.jpg"))), QByteArray("first"));
    EXPECT_EQ(qm_fixture::read_file(path(QStringLiteral("a (2).jpg"))), QByteArray("second"));
    // No temporary file or copy is left beside them.
    EXPECT_EQ(files_in(dir_.path()), (QStringList{"a (2).jpg", "a (3).jpg", "a.jpg"}));
}

TEST_P(FreeName, KeepsTheFinishedFilesMode)
{
    const auto f = finished(path(QStringLiteral("m.jpg")), "mode");
    ASSERT_TRUE(f);
    // The permission bits are set to 0640 on the unfinished file's descriptor; whichever way is
    // used, the claimed name must end up with the same bits.
    ASSERT_EQ(::fchmod(f->handle(), 0640), 0);
    const Claim c = claim_free_name(f->handle(), path(QStringLiteral("m.jpg")), GetParam());
    drop(*f);
    ASSERT_TRUE(c.ok()) << c.error;
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(c.taken).constData(), &st), 0);
    // Masking with 0777 keeps only the permission bits and drops the file-type bits of st_mode.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_P(FreeName, ManyAtOnceForOneNameEachTakeTheirOwn)
{
    constexpr int kClaims = 8;
    const QString wanted = path(QStringLiteral("same.jpg"));
    std::vector<std::unique_ptr<QSaveFile>> files;
    for (int i = 0; i < kClaims; ++i) {
        // Each file's content is its own index repeated 1000 times, so a claimed file shows whose
        // bytes it holds.
        files.push_back(finished(wanted, QByteArray::number(i).repeated(1000)));
        ASSERT_TRUE(files.back());
    }
    // Sized up front, so each thread writes only its own slot and no slot is shared.
    std::vector<Claim> claims(kClaims);
    std::vector<std::thread> threads;
    for (int i = 0; i < kClaims; ++i)
        threads.emplace_back(
            [&, i] { claims[i] = claim_free_name(files[i]->handle(), wanted, GetParam()); });
    for (std::thread& t : threads)
        t.join();
    QSet<QString> taken;
    for (int i = 0; i < kClaims; ++i) {
        drop(*files[i]);
        ASSERT_TRUE(claims[i].ok()) << i << ": " << claims[i].error;
        // No two claims may land on the same name.
        EXPECT_FALSE(taken.contains(claims[i].taken)) << claims[i].taken.toStdString();
        taken.insert(claims[i].taken);
        // Each name holds its own claimer's bytes, so no claim overwrote another's file.
        EXPECT_EQ(qm_fixture::read_file(claims[i].taken), QByteArray::number(i).repeated(1000));
    }
    // Exactly one file per claim and nothing more, so no temporary files or copies remain.
    EXPECT_EQ(files_in(dir_.path()).size(), kClaims);
}

TEST_P(FreeName, AFolderThatIsGoneFailsWithTheSystemsReasonAndLeavesNothing)
{
    const auto f = finished(path(QStringLiteral("x.jpg")), "bytes");
    ASSERT_TRUE(f);
    // The "gone" folder never exists, so the claim cannot succeed.
    const QString gone = path(QStringLiteral("gone/x.jpg"));
    const Claim c = claim_free_name(f->handle(), gone, GetParam());
    drop(*f);
    EXPECT_FALSE(c.ok());
    // failed_at gives the path that could not be claimed, and error carries the system's errno.
    EXPECT_EQ(c.failed_at, gone);
    EXPECT_EQ(c.error, ENOENT);
    // After the drop nothing is left, not even the save file's temporary.
    EXPECT_EQ(files_in(dir_.path()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Ways, FreeName,
                         ::testing::Values(ClaimWay::Link, ClaimWay::RenamedCopy,
                                           ClaimWay::CopyOverClaim),
                         [](const ::testing::TestParamInfo<ClaimWay>& i) {
                             // CopyOverClaim breaks out of the switch to the return below, so
                             // every path of the lambda returns a name.
                             switch (i.param) {
                             case ClaimWay::Link:
                                 return std::string("Link");
                             case ClaimWay::RenamedCopy:
                                 return std::string("RenamedCopy");
                             case ClaimWay::CopyOverClaim:
                                 break;
                             }
                             return std::string("CopyOverClaim");
                         });

} // namespace
