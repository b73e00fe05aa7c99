// The current photo's reduced pixels: kept for its previews, decoded again
// larger when a layout shows the photo bigger than they hold, and kept as
// they were when that larger decode fails.

#include "photo_page_test_support.h"

#include "engine/render/scaled_preview.h"
#include "gui/uis/pages/photo_page/work/page_jobs.h"

using namespace photo_test;

namespace {

class DecodedPhotoTest : public PhotoPageTest {
protected:
    void SetUp() override
    {
        PhotoPageTest::SetUp();
        file = write_photo(path("in"), QStringLiteral("big.jpg"), 1600, 1200);
        small = Function::decode_reduced(page->data_root, file, 1.0);
        ASSERT_LT(small.pixels.width(), 1600) << "the page's scale must need a reduced decode";
        kept.reset(1);
        kept.put(file, small, 1);
    }

    std::optional<Function::LaidPhoto> get(int rotatecount, QSize at_least = {}, quint64 ticket = 1)
    {
        return kept.get(page->data_root, file, ticket, 1.0, rotatecount, at_least);
    }

    QString file;
    Function::ReducedPhoto small;
    page_jobs::DecodedPhoto kept;
};

} // namespace

TEST_F(DecodedPhotoTest, KeptPixelsServeWhatTheyCover)
{
    const auto laid = get(0, small.pixels.size());
    ASSERT_TRUE(laid);
    EXPECT_EQ(laid->pixels.size(), small.pixels.size());
    EXPECT_EQ(laid->full, QSize(1600, 1200));
    // A quarter turn lays the same pixels on their side.
    const auto turned = get(1);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->pixels.size(), small.pixels.size().transposed());
    EXPECT_EQ(turned->full, QSize(1200, 1600));
}

TEST_F(DecodedPhotoTest, ALargerShownSizeDecodesAgainAtLeastThatLarge)
{
    const QSize wanted = small.pixels.size() * 2;
    const auto larger = get(0, wanted);
    ASSERT_TRUE(larger);
    EXPECT_GE(larger->pixels.width(), wanted.width());
    EXPECT_GE(larger->pixels.height(), wanted.height());
    EXPECT_EQ(larger->full, QSize(1600, 1200));

    // On its side the wanted size is laid out turned too.
    kept.put(file, small, 1);
    const auto turned = get(1, wanted.transposed());
    ASSERT_TRUE(turned);
    EXPECT_GE(turned->pixels.width(), wanted.height());
    EXPECT_GE(turned->pixels.height(), wanted.width());

    // The larger pixels stay for the next preview: no decode when the file is gone.
    ASSERT_TRUE(QFile::remove(file));
    const auto again = get(1, wanted.transposed());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixels.size(), turned->pixels.size());
}

TEST_F(DecodedPhotoTest, AFailedLargerDecodeKeepsTheSmallerPixels)
{
    ASSERT_TRUE(QFile::remove(file));
    const auto fallback = get(0, small.pixels.size() * 2);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->pixels.size(), small.pixels.size());
    // Still in use afterwards.
    const auto next = get(0);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->pixels.size(), small.pixels.size());
}

TEST_F(DecodedPhotoTest, ANewerPickMakesTheOldPixelsUnavailable)
{
    kept.reset(2);
    EXPECT_FALSE(get(0, {}, 1));
    // The new ticket's photo is decoded at its first ask.
    const auto fresh = get(0, {}, 2);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->pixels.size(), small.pixels.size());
}
