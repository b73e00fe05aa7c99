// quillmark-cli's failures: each is one line on stderr, exit status 1, and
// leaves nothing behind (no output, no temporary file).
#include "exif_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace {

// Exit status and the two output streams of one finished run, decoded as UTF-8.
struct CliResult {
    int code;
    QString out, err;
};

// The program is looked up in the test's current folder, the build folder.
QString cli_path()
{
    return QDir::current().absoluteFilePath(QStringLiteral("quillmark-cli"));
}

// Starts the program, waits up to 120 seconds, and collects what it wrote to each stream.
CliResult run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// kUnknownMake is a typed record whose make has no logo of its own, so the render needs the
// fallback logo; the time is there because a render needs a shooting time.
const QString kSample = QStringLiteral(QM_SAMPLES_DIR "/jpeg/Canon_EOS_7D.jpg");
const QString kUnknownMake = QStringLiteral(R"({"相机品牌": "Nobody", "拍摄时间": "2020:02:02 02:02:02"})");

// A data folder like the build's, with one logo cut short.
QString data_folder_with_damaged_logo(const QString& root, const QString& logo)
{
    const QDir build = QDir::current();
    QDir d(root);
    d.mkpath(QStringLiteral("Source/Logo"));
    d.mkpath(QStringLiteral("Source/Font"));
    QFile::copy(build.filePath(QStringLiteral("settings.json")), d.filePath(QStringLiteral("settings.json")));
    QFile::link(build.absoluteFilePath(QStringLiteral("Source/Font/MiSans-Regular.ttf")),
                d.filePath(QStringLiteral("Source/Font/MiSans-Regular.ttf")));
    for (const QString& png : QDir(build.filePath(QStringLiteral("Source/Logo"))).entryList({QStringLiteral("*.png")}))
        QFile::copy(build.filePath(QStringLiteral("Source/Logo/") + png), d.filePath(QStringLiteral("Source/Logo/") + png));
    // The named logo is replaced by its first 300 bytes, a file that exists but cannot be decoded
    // in full.
    const QString damaged = d.filePath(QStringLiteral("Source/Logo/") + logo);
    const QByteArray whole = qm_fixture::read_file(damaged);
    QFile::remove(damaged);
    qm_fixture::write_file(d.filePath(QStringLiteral("Source/Logo")), logo, whole.left(300));
    return root;
}

// Each failure must be exit 1, one line on stderr starting with the program's name, nothing on
// stdout, and no file at all in the output folder.
void expect_one_line_failure(const CliResult& r, const QString& out_dir, const char* name)
{
    EXPECT_EQ(r.code, 1) << name;
    EXPECT_EQ(r.err.count(u'\n'), 1) << name << ": " << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("quillmark-cli: "))) << name << ": " << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << name << ": " << r.out.toStdString();
    // No output and no temporary file.
    EXPECT_EQ(QDir(out_dir).entryList(QDir::Files | QDir::Hidden), QStringList()) << name;
}

// One row of the failure table: the arguments with placeholders and the texts the error line must
// contain.
struct CliFailure {
    const char* name;
    // {SRC} is a good photo, {OUT} the output path, {DIR} the output folder,
    // {DATA} a data folder whose fallback logo is damaged, {DAMAGED_PNG}
    // that logo.
    QStringList args;
    // Texts the error line must hold.
    QStringList says;
};

class CliFailures : public ::testing::TestWithParam<CliFailure> {};

// Placeholders are filled in per run, so each row gets fresh temporary folders.
TEST_P(CliFailures, OneLineExitOneNothingWritten)
{
    QTemporaryDir out_dir, data_dir;
    const QString out = out_dir.filePath(QStringLiteral("o.jpg"));
    QStringList args;
    for (QString a : GetParam().args) {
        // {DATA} and {DAMAGED_PNG} take a whole argument; both build the damaged folder in
        // data_dir with Koadk.png cut short.
        if (a == QStringLiteral("{DATA}"))
            a = data_folder_with_damaged_logo(data_dir.path(), QStringLiteral("Koadk.png"));
        if (a == QStringLiteral("{DAMAGED_PNG}"))
            a = QDir(data_folder_with_damaged_logo(data_dir.path(), QStringLiteral("Koadk.png")))
                    .filePath(QStringLiteral("Source/Logo/Koadk.png"));
        // {SRC}, {OUT} and {DIR} are replaced inside an argument too, so "{DIR}/gone.svg" becomes
        // a path in the output folder.
        a.replace(QStringLiteral("{SRC}"), kSample).replace(QStringLiteral("{OUT}"), out);
        a.replace(QStringLiteral("{DIR}"), out_dir.path());
        args << a;
    }
    const CliResult r = run(cli_path(), args);
    expect_one_line_failure(r, out_dir.path(), GetParam().name);
    for (const QString& s : GetParam().says)
        EXPECT_TRUE(r.err.contains(s)) << GetParam().name << ": \"" << s.toStdString() << "\" not in "
                                       << r.err.toStdString();
}

// The options go between render and the source, with {SRC} and {OUT} last, as most rows need.
QStringList render(std::initializer_list<QString> options)
{
    QStringList a{QStringLiteral("render")};
    a << QStringList(options) << QStringLiteral("{SRC}") << QStringLiteral("{OUT}");
    return a;
}

// The typed record stands in for the EXIF of the HEIF and AVIF rows and of the damaged fallback
// row.
const QString kRecordOption = QStringLiteral("--record");

// One row a line, however long.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, CliFailures,
    ::testing::Values(
        CliFailure{"NoCommand", {}, {QStringLiteral("--help")}},
        CliFailure{"UnknownCommand", {QStringLiteral("frame")}, {QStringLiteral("frame")}},
        CliFailure{"UnknownOption", render({QStringLiteral("--colour"), QStringLiteral("red")}), {QStringLiteral("--colour")}},
        CliFailure{"MissingValue", {QStringLiteral("render"), QStringLiteral("{SRC}"), QStringLiteral("{OUT}"), QStringLiteral("--quality")}, {QStringLiteral("--quality")}},
        CliFailure{"MissingOutput", {QStringLiteral("render"), QStringLiteral("{SRC}")}, {QStringLiteral("OUT")}},
        CliFailure{"QualityZero", render({QStringLiteral("--quality"), QStringLiteral("0")}), {QStringLiteral("--quality"), QStringLiteral("1 to 100")}},
        CliFailure{"QualityAbove", render({QStringLiteral("--quality"), QStringLiteral("101")}), {QStringLiteral("--quality"), QStringLiteral("1 to 100")}},
        CliFailure{"FontsizeBelow", render({QStringLiteral("--fontsize"), QStringLiteral("48")}), {QStringLiteral("--fontsize"), QStringLiteral("49 to 149")}},
        CliFailure{"FontsizeHuge", render({QStringLiteral("--fontsize"), QStringLiteral("100000")}), {QStringLiteral("--fontsize"), QStringLiteral("49 to 149")}},
        CliFailure{"FontsizeNotANumber", render({QStringLiteral("--fontsize"), QStringLiteral("big")}), {QStringLiteral("--fontsize")}},
        CliFailure{"LogoSizeBelow", render({QStringLiteral("--logo-size"), QStringLiteral("48")}), {QStringLiteral("--logo-size"), QStringLiteral("49 to 149")}},
        CliFailure{"LogoSizeAbove", render({QStringLiteral("--logo-size"), QStringLiteral("150")}), {QStringLiteral("--logo-size"), QStringLiteral("49 to 149")}},
        CliFailure{"MiddleBelow", render({QStringLiteral("--middle"), QStringLiteral("-201")}), {QStringLiteral("--middle"), QStringLiteral("-200 to 200")}},
        CliFailure{"MiddleAbove", render({QStringLiteral("--middle"), QStringLiteral("201")}), {QStringLiteral("--middle"), QStringLiteral("-200 to 200")}},
        CliFailure{"BottomBlankNegative", render({QStringLiteral("--bottom-blank"), QStringLiteral("-1000")}), {QStringLiteral("--bottom-blank"), QStringLiteral("69 to 149")}},
        CliFailure{"BottomBlankAbove", render({QStringLiteral("--bottom-blank"), QStringLiteral("150")}), {QStringLiteral("--bottom-blank"), QStringLiteral("69 to 149")}},
        CliFailure{"HorizontalBlankBelow", render({QStringLiteral("--horizontal-blank"), QStringLiteral("68")}), {QStringLiteral("--horizontal-blank"), QStringLiteral("69 to 119")}},
        CliFailure{"HorizontalBlankAbove", render({QStringLiteral("--horizontal-blank"), QStringLiteral("120")}), {QStringLiteral("--horizontal-blank"), QStringLiteral("69 to 119")}},
        CliFailure{"UnknownStyle", render({QStringLiteral("--style"), QStringLiteral("Leica")}), {QStringLiteral("unknown border style"), QStringLiteral("Leica")}},
        CliFailure{"OwnLogoMissing", render({QStringLiteral("--logo"), QStringLiteral("{DIR}/gone.svg")}), {QStringLiteral("gone.svg"), QStringLiteral("cannot read the logo")}},
        // libpng's own complaint stays off the console.
        CliFailure{"OwnLogoDamaged", render({QStringLiteral("--logo"), QStringLiteral("{DAMAGED_PNG}")}), {QStringLiteral("Koadk.png"), QStringLiteral("cannot read the logo")}},
        CliFailure{"OwnLogoNotPngOrSvg", render({QStringLiteral("--logo"), QStringLiteral("{SRC}")}), {QStringLiteral("Canon_EOS_7D.jpg"), QStringLiteral("neither a PNG nor an SVG")}},
        CliFailure{"DpiZero", render({QStringLiteral("--dpi"), QStringLiteral("0")}), {QStringLiteral("--dpi"), QStringLiteral("positive")}},
        CliFailure{"DpiNotANumber", render({QStringLiteral("--dpi"), QStringLiteral("nan")}), {QStringLiteral("--dpi")}},
        CliFailure{"RatioNotARatio", render({QStringLiteral("--ratio"), QStringLiteral("4/5")}), {QStringLiteral("--ratio"), QStringLiteral("W:H")}},
        CliFailure{"LongEdgeAbove", render({QStringLiteral("--long-edge"), QStringLiteral("65501")}), {QStringLiteral("--long-edge"), QStringLiteral("16 to 65500")}},
        CliFailure{"CodersNegative", render({QStringLiteral("--coders"), QStringLiteral("-1")}), {QStringLiteral("--coders"), QStringLiteral("0 to 64")}},
        CliFailure{"SourceMissing", {QStringLiteral("render"), QStringLiteral("{DIR}/gone.jpg"), QStringLiteral("{OUT}")}, {QStringLiteral("gone.jpg")}},
        CliFailure{"SourcePathWithNewline", {QStringLiteral("render"), QStringLiteral("{DIR}/a\nb.jpg"), QStringLiteral("{OUT}")}, {QStringLiteral("a\\nb.jpg")}},
        CliFailure{"OutputOfNoFormat", {QStringLiteral("render"), QStringLiteral("{SRC}"), QStringLiteral("{DIR}/o.gif")}, {QStringLiteral("o.gif")}},
        CliFailure{"OutputFolderMissing", {QStringLiteral("render"), QStringLiteral("{SRC}"), QStringLiteral("{DIR}/nowhere/o.jpg")}, {QStringLiteral("nowhere")}},
        // The HEVC decoder prints its own complaint; only ours is shown.
        CliFailure{"HeifDecoderChatter",
                   {QStringLiteral("render"), kRecordOption, kUnknownMake,
                    QStringLiteral(QM_SOURCE_DIR "/tests/regressions/heif-decoder-chatter-de265.heic"), QStringLiteral("{OUT}")},
                   {QStringLiteral("heif-decoder-chatter-de265.heic"), QStringLiteral("not a readable HEIF")}},
        // An AVIF whose first OBU header is flipped: the AV1 decoder names the type it does not know.
        CliFailure{"AvifDecoderChatter",
                   {QStringLiteral("render"), kRecordOption, kUnknownMake,
                    QStringLiteral(QM_SOURCE_DIR "/tests/regressions/heif-decoder-chatter-av1.avif"), QStringLiteral("{OUT}")},
                   {QStringLiteral("heif-decoder-chatter-av1.avif"), QStringLiteral("not a readable HEIF")}},
        CliFailure{"DamagedFallbackLogo",
                   {QStringLiteral("--data"), QStringLiteral("{DATA}"), QStringLiteral("render"), kRecordOption, kUnknownMake,
                    QStringLiteral("{SRC}"), QStringLiteral("{OUT}")},
                   {QStringLiteral("Koadk.png")}}),
    [](const ::testing::TestParamInfo<CliFailure>& i) { return std::string(i.param.name); });
// clang-format on

TEST(CliFailure, NameThatIsNotUtf8IsRefusedBeforeWriting)
{
    // The shell gets the program as $0, the sample as $1 and the folder as $2; printf with the
    // octal escape 377 puts the byte 0xFF in the output name.
    QTemporaryDir out_dir;
    // The shell passes the raw byte 0xFF, which no QString argument can.
    const CliResult r = run(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"), QStringLiteral("exec \"$0\" render \"$1\" \"$2/o$(printf '\\377').jpg\""),
                       cli_path(), kSample, out_dir.path()});
    expect_one_line_failure(r, out_dir.path(), "NotUtf8");
    // The bad byte shows in the error as the escape \xff, keeping the line printable.
    EXPECT_TRUE(r.err.contains(QStringLiteral("\\xff"))) << r.err.toStdString();
}

// --help prints the usage on stdout, with the style list taken from the style table, and exits 0.
TEST(CliFailure, HelpPrintsTheUsageAndADamagedMakeLogoStaysQuiet)
{
    const CliResult help = run(cli_path(), {QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("usage")));
    // The styles, from the table.
    EXPECT_TRUE(help.out.contains(QStringLiteral("[--style 默认|Mi徕卡|等边|暗色|居中|纯文字]")))
        << help.out.toStdString();
    EXPECT_TRUE(help.err.isEmpty());

    // The make's logo is cut short: the fallback logo is drawn, and the
    // PNG library's complaint stays off the console.
    QTemporaryDir out_dir, data_dir;
    const QString out = out_dir.filePath(QStringLiteral("o.jpg"));
    // The make's own logo (Canon, as the sample) is cut short; the fallback is drawn and nothing
    // reaches stderr.
    const CliResult r = run(cli_path(), {QStringLiteral("--data"), data_folder_with_damaged_logo(data_dir.path(), QStringLiteral("Canon.png")),
                                   QStringLiteral("render"), kSample, out});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(out));
}

TEST(CliFailure, StripGpsFlagLeavesTheGpsEntriesOut)
{
    QTemporaryDir out_dir;
    const QString src = QStringLiteral(QM_SAMPLES_DIR "/jpeg/Apple_iPhone_4.jpg");
    const QString out = out_dir.filePath(QStringLiteral("o.jpg"));
    const CliResult r = run(cli_path(), {QStringLiteral("render"), QStringLiteral("--strip-gps"), src, out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(out).toStdString());
    image->readMetadata();
    int gps = 0;
    // Every entry in the GPSInfo group is counted; there must be none.
    for (const Exiv2::Exifdatum& e : image->exifData())
        gps += e.groupName() == "GPSInfo";
    EXPECT_EQ(gps, 0);
    // The model tag is still there, so the EXIF block was written and only the GPS entries were
    // left out.
    EXPECT_NE(image->exifData().findKey(Exiv2::ExifKey("Exif.Image.Model")), image->exifData().end());
}

TEST(CliFailure, FullDiskSaysSoWithThePath)
{
    QTemporaryDir mount_point;
    // A 16 KiB tmpfs is too small for the framed sample, so the write fails on a full disk.
    const CliResult mounted = run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                      QStringLiteral("size=16k"), QStringLiteral("tmpfs"), mount_point.path()});
    if (mounted.code != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and mount rights): " << mounted.err.toStdString();
    // Unmount is declared after the temporary folder, so its destructor unmounts first, before the
    // folder is removed, on every way out of the test.
    struct Unmount {
        QString at;
        ~Unmount() { run(QStringLiteral("umount"), {at}); }
    } unmount{mount_point.path()};

    const QString out = mount_point.filePath(QStringLiteral("o.jpg"));
    const CliResult r = run(cli_path(), {QStringLiteral("render"), kSample, out});
    // The full disk leaves neither a partial output nor a temporary file in the mount.
    expect_one_line_failure(r, mount_point.path(), "FullDisk");
    // The error carries the system's message for a full disk and the output path.
    EXPECT_TRUE(r.err.contains(QStringLiteral("No space left on device"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(out)) << r.err.toStdString();
}

} // namespace
