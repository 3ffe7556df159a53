// Damaged and odd sound files through the real reader, as the analyzer reads
// a file and as the live input loops one: a file read whole gives all of its
// signal, any other gives a message naming it, never a short read taken for
// the end.
#include <gtest/gtest.h>

#include "audio/FileToneBackend.h"
#include "audio/SoundFileStream.h"
#include "audio/tests/support/BadSoundFiles.h"
#include "testsupport/PitchMeasure.h"
#include "testsupport/TempDir.h"

namespace svt {
namespace {

class BadSoundFileTest : public ::testing::Test {
  protected:
    void SetUp() override { files_ = test::WriteBadSoundFiles(dir_.Path().string()); }

    test::TempDir dir_;
    std::vector<test::BadSoundFile> files_;
};

TEST_F(BadSoundFileTest, FileReadingGivesTheWholeSignalOrAnError) {
    for (const auto& file : files_) {
        SCOPED_TRACE(file.name);
        std::string error;
        auto stream = SoundFileStream::Open(file.path, &error);
        std::vector<int16_t> samples;
        if (stream) {
            int16_t chunk[4096];
            while (const size_t n = stream->Read(chunk, 4096)) {
                samples.insert(samples.end(), chunk, chunk + n);
                ASSERT_LT(samples.size(), 200000u) << "reads past the signal";
            }
            error = stream->Error();
        }
        if (file.readable) {
            ASSERT_TRUE(stream) << error;
            EXPECT_FALSE(stream->Failed()) << error;
            EXPECT_EQ(samples.size(), 2u * 44100);
            EXPECT_NEAR(test::MeasurePitch(samples), 440.0, 0.05);
        } else {
            EXPECT_TRUE(!stream || stream->Failed()) << samples.size() << " samples read";
            EXPECT_NE(error.find(file.path), std::string::npos) << error;
        }
    }
}

TEST_F(BadSoundFileTest, LoopedFileRepeatsAWholeFileAndStopsAtADamagedOne) {
    for (const auto& file : files_) {
        SCOPED_TRACE(file.name);
        std::string error;
        auto stream = SoundFileStream::Open(file.path, &error);
        if (!stream) {
            EXPECT_FALSE(file.readable) << error;
            continue;
        }
        LoopedFile looped(std::move(stream));
        std::vector<int16_t> samples(5 * 44100);  // two and a half passes
        bool ok = true;
        for (size_t at = 0; ok && at < samples.size(); at += 4410)
            ok = looped.Render(samples.data() + at, 4410, &error);
        if (file.readable) {
            ASSERT_TRUE(ok) << error;
            // The file ends on a whole number of 440 Hz cycles, so the loop
            // joins without a jump.
            EXPECT_NEAR(test::MeasurePitch(samples), 440.0, 0.05);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(file.path), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace svt
