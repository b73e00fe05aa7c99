// get_exif on the real sample photos (tests/samples, see SOURCE.md) and on
// damaged copies of them: every outcome as expected_records.json says, and
// never a crash or a hang.
#include "engine/base/engine_error.h"
#include "engine/record/exif_record.h"

#include "exif_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <random>
#include <thread>

namespace {

using Function::EngineError;
using Function::PhotoRecord;

const QString kSamples = QStringLiteral(QM_SAMPLES_DIR);

QJsonArray expected_records()
{
    QFile f(kSamples + QStringLiteral("/expected_records.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).array();
}

std::string show(const PhotoRecord& r)
{
    std::string s;
    for (const auto& e : r.entries())
        s += "  " + e.first.toStdString() + " = '" + e.second.toStdString() + "'\n";
    return s;
}

// Runs get_exif, giving up the whole test program if it takes longer than
// `limit` (a hang cannot be recovered from in-process). Returns whether a
// record came back; a failure must be an EngineError naming the file.
bool read_guarded(const QString& path, std::chrono::seconds limit = std::chrono::seconds(20))
{
    std::packaged_task<int()> task([path] {
        const auto read = [&path](Function::RecordForm form) {
            try {
                const PhotoRecord r = Function::get_exif(path, form);
                return r.entries().size() == 10 ? 1 : 2;
            } catch (const EngineError& e) {
                return e.message().startsWith(path) ? 0 : 3;
            } catch (...) {
                return 4;
            }
        };
        // The tidy form reads further: the maker notes and the XMP packet.
        const int tidy = read(Function::RecordForm::Tidy);
        const int plain = read(Function::RecordForm::Plain);
        return tidy > 1 ? tidy : plain;
    });
    std::future<int> result = task.get_future();
    std::thread worker(std::move(task));
    if (result.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "get_exif did not finish within %llds on %s\n",
                     static_cast<long long>(limit.count()), qPrintable(path));
        std::fflush(stderr);
        std::_Exit(3);
    }
    worker.join();
    const int outcome = result.get();
    EXPECT_NE(outcome, 2) << "record without ten entries: " << path.toStdString();
    EXPECT_NE(outcome, 3) << "error does not name the file: " << path.toStdString();
    EXPECT_NE(outcome, 4) << "an error other than EngineError: " << path.toStdString();
    return outcome == 1;
}

TEST(Samples, EveryFileIsListedAndEveryEntryHasAFile)
{
    const QJsonArray records = expected_records();
    ASSERT_FALSE(records.isEmpty());
    QStringList listed;
    for (const QJsonValue& v : records)
        listed << v.toObject().value(QStringLiteral("file")).toString();
    QStringList present = QDir(kSamples + QStringLiteral("/jpeg")).entryList(QDir::Files);
    listed.sort();
    present.sort();
    EXPECT_EQ(listed, present);
}

TEST(Samples, EveryFileGivesItsExpectedRecordOrFailure)
{
    const QJsonArray records = expected_records();
    ASSERT_FALSE(records.isEmpty());
    int checked = 0;
    for (const QJsonValue& v : records) {
        const QJsonObject o = v.toObject();
        const QString file = o.value(QStringLiteral("file")).toString();
        const QString path = kSamples + QStringLiteral("/jpeg/") + file;
        SCOPED_TRACE(file.toStdString());
        QStringList loose;
        for (const QJsonValue& k : o.value(QStringLiteral("impl_defined")).toArray())
            loose << k.toString();

        if (loose.contains(QStringLiteral("ok"))) {
            read_guarded(path); // may fail or give a record; must not crash or hang
            ++checked;
            continue;
        }
        const bool ok = o.value(QStringLiteral("ok")).toBool();
        if (!ok) {
            try {
                const PhotoRecord r = Function::get_exif(path);
                ADD_FAILURE() << "expected a failure, got:\n" << show(r);
            } catch (const EngineError& e) {
                EXPECT_TRUE(e.message().startsWith(path)) << e.what();
            }
            ++checked;
            continue;
        }
        PhotoRecord r;
        try {
            r = Function::get_exif(path);
        } catch (const EngineError& e) {
            ADD_FAILURE() << "unexpected failure: " << e.what();
            continue;
        }
        const QJsonObject expected = o.value(QStringLiteral("record")).toObject();
        ASSERT_EQ(r.entries().size(), 10);
        for (int i = 0; i < 10; ++i) {
            const QString& k = PhotoRecord::keys()[i];
            EXPECT_EQ(r.entries()[i].first, k);
            if (loose.contains(k)) {
                EXPECT_FALSE(r.value(k).isNull()) << k.toStdString(); // any text
                continue;
            }
            EXPECT_EQ(r.value(k).toStdString(), expected.value(k).toString().toStdString())
                << "key " << k.toStdString();
        }
        ++checked;
    }
    EXPECT_EQ(checked, records.size());
}

// The Bushnell file stores ExposureBiasValue as four SHORTs; the multi-value
// printable text is not a number, so the read fails (the reference does too).
TEST(Samples, MultiValueCompensationFailsTheRead)
{
    const QHash<QString, QString> tags
        = Function::read_exif_tags(kSamples + QStringLiteral("/jpeg/Bushnell_Trophy_HD.jpg"));
    EXPECT_EQ(tags.value(QStringLiteral("EXIF ExposureBiasValue")), QStringLiteral("[36, 0, 18, 0]"));
    EXPECT_THROW(Function::get_exif(kSamples + QStringLiteral("/jpeg/Bushnell_Trophy_HD.jpg")),
                 EngineError);
}

// ------------------------------------------------------------ hostile files

class HostileFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    int count_ = 0;
    // A new name for every file: rewriting one file in place makes some
    // file systems flush it to disk each time, which is slow.
    QString write(const QByteArray& bytes)
    {
        return qm_fixture::write_file(dir.path(), QStringLiteral("h%1.jpg").arg(count_++), bytes);
    }
    bool check(const QByteArray& bytes)
    {
        const QString path = write(bytes);
        const bool ok = read_guarded(path);
        QFile::remove(path);
        return ok;
    }
};

TEST_F(HostileFiles, TruncatedCopiesOfSamples)
{
    for (const char* name : {"Canon_EOS_7D.jpg", "Nikon_D3100.jpg", "Olympus_PEN_E-P3.jpg",
                             "FujiFilm_FinePixS1Pro_3.jpg", "Apple_iPhone_XR_1x1.jpg"}) {
        const QByteArray full = qm_fixture::read_file(kSamples + QStringLiteral("/jpeg/") + name);
        // Every cut in the first 64 KiB that matters (headers, IFD entries,
        // maker notes) at a coarse step, plus fine steps at the start.
        std::vector<qsizetype> cuts;
        for (qsizetype n = 0; n < 64; ++n)
            cuts.push_back(n);
        for (qsizetype n = 64; n < std::min<qsizetype>(full.size(), 70000); n += 97)
            cuts.push_back(n);
        cuts.push_back(full.size() / 2);
        cuts.push_back(full.size() - 1);
        for (qsizetype n : cuts) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(n));
            check(full.left(n));
        }
    }
}

TEST_F(HostileFiles, RandomBytes)
{
    std::mt19937 rng(20240601);
    for (int i = 0; i < 200; ++i) {
        QByteArray bytes(static_cast<qsizetype>(rng() % 4096), '\0');
        for (char& c : bytes)
            c = static_cast<char>(rng());
        if (i % 2 == 0 && bytes.size() >= 2) { // half of them look like JPEG at the start
            bytes[0] = char(0xFF);
            bytes[1] = char(0xD8);
        }
        SCOPED_TRACE("random file " + std::to_string(i));
        check(bytes);
    }
}

// Flips bytes inside the EXIF segment of real photos (fuzzing the TIFF
// structure, offsets, counts and maker notes).
TEST_F(HostileFiles, MutatedExifOfSamples)
{
    std::mt19937 rng(7);
    for (const char* name : {"Canon_EOS_7D.jpg", "Nikon_D5000.jpg", "Olympus_C3030Z.jpg",
                             "Pentax_ist_D.jpg", "Sony_E5823.jpg"}) {
        const QByteArray full = qm_fixture::read_file(kSamples + QStringLiteral("/jpeg/") + name);
        const qsizetype span = std::min<qsizetype>(full.size(), 65536);
        for (int i = 0; i < 60; ++i) {
            QByteArray bytes = full.left(span); // the metadata is all in front
            const int flips = 1 + static_cast<int>(rng() % 16);
            for (int f = 0; f < flips; ++f)
                bytes[static_cast<qsizetype>(4 + rng() % static_cast<std::uint32_t>(span - 4))]
                    = static_cast<char>(rng());
            SCOPED_TRACE(std::string(name) + " mutation " + std::to_string(i));
            check(bytes);
        }
    }
}

// An EXIF segment as large as JPEG allows, full of long tags.
TEST_F(HostileFiles, HugeExif)
{
    const QByteArray bytes = qm_fixture::make_jpeg_with_exif(16, 16, [](Exiv2::ExifData& e) {
        qm_fixture::set_typical_tags(e);
        qm_fixture::set_ascii(e, "Exif.Image.Artist", std::string(30000, 'a'));
        qm_fixture::set_ushorts(e, "Exif.Photo.ISOSpeedRatings", std::vector<std::uint16_t>(10000, 7));
    });
    const QString path = write(bytes);
    ASSERT_TRUE(read_guarded(path));
    const PhotoRecord r = Function::get_exif(path);
    EXPECT_EQ(r.value(Function::key::artist).size(), 30000);
    EXPECT_TRUE(r.value(Function::key::iso).startsWith(QStringLiteral("[7, 7, ")));
}

} // namespace
