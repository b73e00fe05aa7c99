// HEIF containers that would cost libheif seconds or gigabytes: too many
// items, grids whose tiles do not make their declared size, tiles claiming
// more pixels than their data holds. Each is refused before libheif parses
// it, by the record and the render alike.
#include "heif_grid_fixture.h"
#include "render_fixture.h"
#include "row_name.h"

#include "engine/base/engine_error.h"
#include "engine/codec/heif_container_check.h"
#include "engine/codec/heif_reader.h"
#include "engine/record/exif_record.h"

#include <QtEndian>

#include <string>

using namespace Function;
using namespace render_fixture;

namespace {

const QString kCorpus = QStringLiteral(QM_SOURCE_DIR "/fuzz/corpus/heif/");

QByteArray box(const char* type, const QByteArray& body)
{
    QByteArray out(4, '\0');
    qToBigEndian(quint32(8 + body.size()), out.data());
    return out + QByteArray(type, 4) + body;
}

QByteArray full_box(const char* type, const QByteArray& body)
{
    return box(type, QByteArray(4, '\0') + body);
}

QByteArray be16(int v)
{
    QByteArray out(2, '\0');
    qToBigEndian(quint16(v), out.data());
    return out;
}

// A container whose item table lists `items` real entries, as a file of
// that many tiles does; nothing to decode.
QByteArray heif_with_items(int items)
{
    QByteArray entries;
    for (int i = 1; i <= items; ++i) {
        QByteArray infe = QByteArray(1, '\2') + QByteArray(3, '\0') + be16(i) + be16(0) + "hvc1" +
            QByteArray(1, '\0');
        entries += box("infe", infe);
    }
    const QByteArray ftyp = box("ftyp", QByteArray("heic") + QByteArray(4, '\0') + "mif1heic");
    const QByteArray meta = full_box(
        "meta",
        full_box("hdlr", QByteArray(4, '\0') + "pict" + QByteArray(13, '\0')) +
            full_box("pitm", be16(1)) + full_box("iinf", be16(items) + entries));
    return ftyp + meta;
}

struct ContainerCase {
    const char* name;
    std::function<QString(const QString& dir)> file;
    const char* says;
};

void PrintTo(const ContainerCase& c, std::ostream* os) { *os << c.name; }

class HeifContainer : public RenderTest, public ::testing::WithParamInterface<ContainerCase> {};

TEST_P(HeifContainer, RecordAndRenderRefuseItWithTheReason)
{
    const QString src = GetParam().file(dir_.path());
    for (const auto& call : std::initializer_list<std::function<void()>>{
             [&] { get_exif(src); }, [&] { render(src, record()); }, [&] { HeifReader reader(src); }}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(GetParam().says))) << e.what();
            EXPECT_TRUE(e.message().startsWith(src)) << e.what();
        }
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.jpg"))));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeifContainer,
    ::testing::Values(
        ContainerCase{
            "TilesDoNotCoverTheGrid",
            [](const QString&) {
                return QStringLiteral(QM_SOURCE_DIR
                                      "/tests/regressions/heif-grid-tiles-do-not-cover-5000.heic");
            },
            "its grid of 2 x 2 tiles of 256 x 256 pixels does not match its declared 5000 x 5000"},
        ContainerCase{"TilesDoNotCoverALargerGrid",
                      [](const QString&) {
                          return kCorpus + QStringLiteral("grid-tiles-do-not-cover-20000.heic");
                      },
                      "declared 20000 x 20000"},
        ContainerCase{"TilesClaimMoreThanTheirData",
                      [](const QString&) {
                          return kCorpus + QStringLiteral("grid-tiles-claim-10000-on-20000.heic");
                      },
                      "its tiles claim 10000 x 10000 pixels, but their coded data holds 256 x 256"},
        ContainerCase{"ManyItems",
                      [](const QString& dir) {
                          return qm_fixture::write_file(dir, QStringLiteral("many.heic"),
                                                        heif_with_items(kMaxHeifItems + 1));
                      },
                      "holds 2049 items, more than the 2048"},
        ContainerCase{"EmptyExtents",
                      [](const QString& dir) {
                          return qm_fixture::write_file(
                              dir, QStringLiteral("extents.heic"),
                              qm_fixture::make_heif_with_empty_extents(kMaxHeifItems, 65535));
                      },
                      "damaged HEIF: its items are said to lie in more than 8192 pieces"},
        ContainerCase{"SizeLiedAboutByItsParameterSet",
                      [](const QString&) {
                          return QStringLiteral(QM_SOURCE_DIR
                                                "/tests/regressions/heif-sps-30000-ispe-1600.heic");
                      },
                      "damaged HEIF: an image declares 1600 x 1200 pixels, but its coded data is "
                      "30000 x 30000"}),
    [](const ::testing::TestParamInfo<ContainerCase>& i) { return std::string(i.param.name); });

// The grids built box by box, each lying in one way.
class HostileGrid : public RenderTest,
                    public ::testing::WithParamInterface<qm_fixture::HostileGrid> {};

TEST_P(HostileGrid, IsRefusedBeforeLibheifParsesIt)
{
    const QString src = qm_fixture::write_file(dir_.path(), QStringLiteral("grid.heic"),
                                               qm_fixture::make_heif_grid(GetParam().grid));
    for (const auto& call : std::initializer_list<std::function<void()>>{
             [&] { get_exif(src); }, [&] { render(src, record()); }}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(GetParam().says))) << e.what();
        }
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.jpg"))));
}

INSTANTIATE_TEST_SUITE_P(Grids, HostileGrid, ::testing::ValuesIn(qm_fixture::hostile_heif_grids()),
                         qm_test::NameBy<&qm_fixture::HostileGrid::name>());

struct HonestGrid {
    const char* name;
    qm_fixture::HeifGrid grid;
};

class GridWithinBounds : public RenderTest, public ::testing::WithParamInterface<HonestGrid> {};

// What the checks let through renders: the generator's files are sound, so
// each hostile one above is refused for its lie alone.
TEST_P(GridWithinBounds, RendersAtItsDeclaredSize)
{
    const qm_fixture::HeifGrid& g = GetParam().grid;
    const QString src = qm_fixture::write_file(dir_.path(), QStringLiteral("grid.heic"),
                                               qm_fixture::make_heif_grid(g));
    const QSize declared = g.single
        ? QSize(g.tile, g.tile)
        : QSize(g.width ? g.width : g.columns * g.tile, g.height ? g.height : g.rows * g.tile);
    EXPECT_EQ(HeifReader(src).size(), declared);
    const QString out = render(src, record());
    EXPECT_FALSE(QImage(out).isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Grids, GridWithinBounds,
    ::testing::Values(
        // A 12 MP phone's layout, at a smaller tile.
        HonestGrid{"eight_by_six", {.columns = 8, .rows = 6, .tile = 64}},
        // The last row and column run past the canvas, cropped.
        HonestGrid{"cropped_at_its_edges",
                   {.columns = 3, .rows = 2, .tile = 64, .width = 3 * 64 - 20, .height = 2 * 64 - 1}},
        HonestGrid{"as_many_tiles_as_the_bound",
                   {.columns = 32, .rows = kMaxHeifGridTiles / 32, .tile = 16, .grain = true}},
        HonestGrid{"avif", {.columns = 3, .rows = 2, .tile = 64, .grain = true, .av1 = true}},
        // The sequence header in the av1C only, as the check's first source.
        HonestGrid{"avif_sequence_header_in_its_configuration",
                   {.columns = 2,
                    .rows = 2,
                    .tile = 64,
                    .width = 2 * 64 - 5,
                    .av1 = true,
                    .data_without_sequence_header = true}},
        HonestGrid{"single_image", {.tile = 64, .single = true}}),
    qm_test::NameBy<&HonestGrid::name>());

// An encoder pads a picture to whole coding blocks of up to 64 pixels; a
// parameter set coding more than that beyond the declared size lies.
TEST(HeifContainerBound, CodedSizeMayExceedTheDeclaredOneByThePaddingOnly)
{
    const struct {
        int declared, coded;
        bool refused;
    } cases[] = {{64, 64, false}, {1, 64, false}, {65, 128, false},  {64, 65, true},
                 {1, 65, true},   {64, 63, true}, {500, 512, false}, {500, 576, true}};
    for (const auto& c : cases) {
        qm_fixture::HeifGrid g;
        g.single = true;
        g.claimed_tile = c.declared;
        g.coded_tile = c.coded;
        const QByteArray file = qm_fixture::make_heif_grid(g);
        const HeifReadAt read_at = [&](qint64 at, qint64 length) { return file.mid(at, length); };
        bool refused = false;
        try {
            check_heif_container(read_at, file.size(), QStringLiteral("f.heic"));
        } catch (const EngineError&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused) << c.declared << " coded as " << c.coded;
    }
}

TEST(HeifContainerBound, ExtentsUpToTheBoundPassOnToLibheif)
{
    const struct {
        int items, extents;
        bool refused;
    } cases[] = {{kMaxHeifItems, kMaxHeifExtents / kMaxHeifItems, false},
                 {1, kMaxHeifExtents, false},
                 {1, kMaxHeifExtents + 1, true},
                 {kMaxHeifItems, kMaxHeifExtents / kMaxHeifItems + 1, true}};
    for (const auto& c : cases) {
        const QByteArray file = qm_fixture::make_heif_with_empty_extents(c.items, c.extents);
        const HeifReadAt read_at = [&](qint64 at, qint64 length) { return file.mid(at, length); };
        bool refused = false;
        try {
            check_heif_container(read_at, file.size(), QStringLiteral("f.heic"));
        } catch (const EngineError& e) {
            refused = e.message().contains(QLatin1String("pieces"));
        }
        EXPECT_EQ(refused, c.refused) << c.items << " items of " << c.extents << " extents";
    }
}

TEST(HeifContainerBound, AsManyItemsAsTheBoundPassOnToLibheif)
{
    // At the bound the check lets libheif speak; it finds no image here.
    try {
        HeifReader reader(heif_with_items(kMaxHeifItems), QStringLiteral("bound.heic"));
        ADD_FAILURE() << "no error";
    } catch (const EngineError& e) {
        EXPECT_FALSE(e.message().contains(QLatin1String("items, more than"))) << e.what();
        EXPECT_TRUE(e.message().contains(QLatin1String("not a readable HEIF"))) << e.what();
    }
}

} // namespace
