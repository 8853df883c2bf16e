// The WAV loader over real files: every 8- or 16-bit mono or stereo PCM file
// reads its format and exactly its data chunk's bytes, whatever chunks lie
// around them; other kinds and truncated or crafted files are refused with
// their texts, through the fatal path when decoded.
#include "Q_WAV.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TestBytes.h"
#include "TestData.h"
#include "TestFileSystem.h"

namespace {

tBytes ReadWAV(const std::string& Name) {
  const std::string Text = ReadFile(TestDataDir() + "/wav/" + Name);
  return tBytes(Text.begin(), Text.end());
}

// An empty result means the file was accepted and Layout describes it; otherwise the result is the
// refusal text. The name passed in is the one the messages quote, so the expected texts say
// TEST.WAV whichever file the bytes came from.
std::string Examine(const tBytes& File, tWAVLayout& Layout) {
  return tWAVLoader::Examine("TEST.WAV", File.data(), static_cast<int64_t>(File.size()), Layout);
}

// What Examine should report for one file. Offset counts from the start of the file to the first
// sample byte, past the data chunk's own 8-byte header, and Size is in bytes.
struct tPlayable {
  const char* File;
  int32_t Channels, Rate, Bits;
  int64_t Offset;
  int32_t Size;
};

TEST(WAVLoader, ReadsTheFormatAndDataChunksWhereverTheyLie) {
  SKIP_WITHOUT_TEST_DATA();
  // The offsets follow from the chunks before the samples. The RIFF header takes 12 bytes, a
  // 16-byte format chunk with its header 24 and the data header 8, which makes 44. An 18-byte
  // format gives 46 and the 40-byte extensible one 68; an extra chunk in front moves the samples
  // further, to 78 or 80.
  const tPlayable Cases[] = {
      {"audiofile/wav_mono_16bit_44100.wav", 1, 44100, 16, 44, 705600},
      {"audiofile/wav_stereo_16bit_44100.wav", 2, 44100, 16, 80, 1411200},  // JUNK first, chunks after
      {"audiofile/wav_stereo_8bit_44100.wav", 2, 44100, 8, 80, 705600},
      {"hound/pcmwaveformat-8bit-44100Hz-mono.wav", 1, 44100, 8, 44, 4},
      {"hound/pcmwaveformat-16bit-44100Hz-mono.wav", 1, 44100, 16, 44, 8},
      {"hound/pcmwaveformat-16bit-44100Hz-mono-extra.wav", 1, 44100, 16, 78, 8},  // LIST before data
      {"hound/waveformatex-16bit-44100Hz-stereo.wav", 2, 44100, 16, 46, 16},     // 18-byte format
      {"hound/pop.wav", 1, 44100, 16, 68, 200},                                   // extensible PCM
      {"hound/waveformatex-8bit-11025Hz-mono.wav", 1, 11025, 8, 46, 4},  // its RIFF size claims far more
  };
  for (const tPlayable& C : Cases) {
    SCOPED_TRACE(C.File);
    const tBytes File = ReadWAV(C.File);
    tWAVLayout L;
    ASSERT_EQ(Examine(File, L), "");
    // Compared as one list, so a failure prints all five numbers together.
    EXPECT_EQ((std::vector<int64_t>{L.Channels, L.SamplesPerSec, L.BitsPerSample, L.DataOffset, L.DataSize}),
              (std::vector<int64_t>{C.Channels, C.Rate, C.Bits, C.Offset, C.Size}));
  }
}

TEST(WAVLoader, DecodesExactlyTheDataBytes) {
  SKIP_WITHOUT_TEST_DATA();
  const tBytes File = ReadWAV("hound/pcmwaveformat-16bit-44100Hz-mono-extra.wav");
  const tWaveform W = tWAVLoader::Decode("TEST.WAV", File.data(), static_cast<int64_t>(File.size()));
  // The samples start at 78 and are 8 bytes long, as the table above has it for this file; byte 86
  // is the first one that must not be copied.
  EXPECT_EQ(tBytes(W.WaveData, W.WaveData + W.DataSize), tBytes(File.begin() + 78, File.begin() + 86));
  // Decode hands over an array that the caller has to release.
  delete[] W.WaveData;
}

TEST(WAVLoader, RefusesWhatTheAudioCannotPlayAndWhatIsDamaged) {
  SKIP_WITHOUT_TEST_DATA();
  const std::pair<const char*, const char*> Cases[] = {
      {"hound/pcmwaveformat-24bit-4byte-48kHz-stereo.wav",
       "Can only read 8-bit or 16-bit mono or stereo wave files: TEST.WAV has 24 bits and 2 channels"},
      {"hound/waveformatextensible-32bit-48kHz-stereo.wav",
       "Can only read 8-bit or 16-bit mono or stereo wave files: TEST.WAV has 32 bits and 2 channels"},
      {"hound/nonstandard-01.wav", "Can only read 8-bit or 16-bit mono or stereo wave files: TEST.WAV has "},
      {"hound/waveformatextensible-ieeefloat-44100Hz-mono.wav",
       "Can only read PCM wave files: TEST.WAV has format 65534 (extensible) of sub-format 3 (IEEE float)"},
      {"hound/fuzz_crash-e5471f5b58397287b509db7d026e95f1724454f5.wav", "Can only read PCM wave files: TEST.WAV has format "},
      {"hound/fuzz_crash-24728523ef4be15c838293b676f6853e73723bf4.wav", "File TEST.WAV has a chunk that runs past its end"},
      {"hound/fuzz_crash-b8447179832529c48f9c6bf17feab6337bbc78ea.wav", "File TEST.WAV has a chunk that runs past its end"},
      {"hound/fuzz_crash-cbd757427cea12bd8a21f86cd8cf74d98ce56bee.wav", "File TEST.WAV has a chunk that runs past its end"},
      {"hound/fuzz_crash-e879de4eb4d206c59e21f0e01def16457af80fdc.wav", "File TEST.WAV has no format chunk"},
      {"hound/fuzz_oom-48ae4cd061ff8578ad3f23dc87624bd365cf5216.wav", "File TEST.WAV has a chunk that runs past its end"},
  };
  for (const auto& [Name, Text] : Cases) {
    SCOPED_TRACE(Name);
    tWAVLayout L;
    // Only the beginning is compared, because some of the expected texts stop before details that
    // depend on the file.
    EXPECT_EQ(Examine(ReadWAV(Name), L).substr(0, std::string(Text).size()), Text);
  }
}

// The smallest canonical file: a 16-byte format chunk (PCM, mono, 44,100 Hz,
// 16 bits) and a data chunk of four samples.
const tBytes Canonical = {
    'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E',                       // RIFF, 44 bytes follow
    'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,                               // PCM, one channel
    0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0,                           // rate, bytes a second, frame, bits
    'd', 'a', 't', 'a', 8, 0, 0, 0, 2, 0, 0xFD, 0xFF, 5, 0, 0xF9, 0xFF};  // the samples

// Each refusal opens with its fixed text, then names the file and what it
// found there.
TEST(WAVLoader, RefusesCraftedHeaders) {
  // Overwrites bytes in a fresh copy of the canonical file, so each case differs from a playable
  // file in one place. It never lengthens the copy: At plus the number of bytes must stay within
  // 52.
  auto With = [&](size_t At, std::initializer_list<uint8_t> Bytes) {
    tBytes B = Canonical;
    std::copy(Bytes.begin(), Bytes.end(), B.begin() + At);
    return B;
  };
  // The canonical chunks swapped: its data chunk, then its format chunk.
  tBytes DataFirst(Canonical.begin(), Canonical.begin() + 12);
  // The data chunk is bytes 36 to 51 and the format chunk bytes 12 to 35. Both keep their
  // contents; only their order changes.
  DataFirst.insert(DataFirst.end(), Canonical.begin() + 36, Canonical.end());
  DataFirst.insert(DataFirst.end(), Canonical.begin() + 12, Canonical.begin() + 36);
  // The patched offsets are fields of the canonical file: 8 the form type, 12 the format chunk's
  // name, 16 its size, 20 the format code, 22 the channels, 24 the sample rate and 34 the bits.
  // Renaming the chunk at 12 leaves no format chunk at all, while DataFirst has one that comes too
  // late, hence the two different texts. The files cut short still claim 44 bytes in their RIFF
  // header, yet the refusal names the missing or short data chunk.
  const std::pair<tBytes, const char*> Cases[] = {
      {With(0, {'R', 'I', 'F', 'X'}), "Can only read RIFF files: TEST.WAV is a big-endian RIFX file"},
      {tBytes(Canonical.begin(), Canonical.begin() + 8), "Can only read RIFF files: TEST.WAV is 8 bytes long, shorter than a RIFF header"},
      {tBytes(), "Can only read RIFF files: TEST.WAV is empty"},
      {tBytes{'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0, 0}, "Can only read RIFF files: TEST.WAV is MP3 audio"},
      {tBytes{'S', 'o', 'u', 'n', 'd', ' ', 'o', 'f', ' ', 'r', 'a', 'i', 'n'},
       "Can only read RIFF files: TEST.WAV begins with \"Soun\", not \"RIFF\""},
      {With(8, {'A', 'V', 'I', ' '}), "File TEST.WAV is not a wave file"},
      {With(20, {3}), "Can only read PCM wave files: TEST.WAV has format 3 (IEEE float)"},
      {With(20, {7}), "Can only read PCM wave files: TEST.WAV has format 7 (\xC2\xB5-law)"},
      {With(16, {14}), "File TEST.WAV has a format chunk too short"},
      {With(22, {3}), "Can only read 8-bit or 16-bit mono or stereo wave files: TEST.WAV has 16 bits and 3 channels"},
      {With(22, {0}), "Can only read 8-bit or 16-bit mono or stereo wave files: TEST.WAV has 16 bits and 0 channels"},
      {With(34, {12}), "Can only read 8-bit or 16-bit mono or stereo wave files: TEST.WAV has 12 bits and 1 channel"},
      {With(24, {0, 0, 0, 0}), "Wave file has no sample rate: TEST.WAV gives 0 samples a second"},
      {With(12, {'d', 'a', 't', 'a'}), "File TEST.WAV has its data before its format: it holds no fmt chunk"},
      {DataFirst, "File TEST.WAV has its data before its format"},
      {tBytes(Canonical.begin(), Canonical.begin() + 36), "File TEST.WAV has no data chunk"},
      {tBytes(Canonical.begin(), Canonical.end() - 1), "File TEST.WAV is shorter than its data chunk claims"},
  };
  for (const auto& [File, Text] : Cases) {
    SCOPED_TRACE(Text);
    tWAVLayout L;
    // The whole text must match here, unlike in the test over the damaged files, since these bytes
    // fix every detail of it.
    EXPECT_EQ(Examine(File, L), Text);
  }
  // Trailing bytes are ignored; a partial sample frame is dropped.
  tBytes Longer = Canonical;
  // This byte lies after the end of the data chunk, so the size stays 8.
  Longer.push_back(7);
  tWAVLayout L;
  ASSERT_EQ(Examine(Longer, L), "");
  EXPECT_EQ(L.DataSize, 8);
  // Offset 40 is the data chunk's size. A mono 16-bit frame takes 2 bytes, so 7 bytes hold three
  // whole frames and 6 bytes remain.
  tBytes Odd = With(40, {7});
  ASSERT_EQ(Examine(Odd, L), "");
  EXPECT_EQ(L.DataSize, 6);
}

TEST(WAVLoader, DecodingARefusedFileEndsThroughTheFatalPath) {
  SKIP_WITHOUT_TEST_DATA();
  const tBytes File = ReadWAV("hound/fuzz_oom-48ae4cd061ff8578ad3f23dc87624bd365cf5216.wav");
  // The table above gets this same text back from Examine as a result; Decode has no way to return
  // it and ends the program with it instead.
  ExpectFatal([&] { tWAVLoader::Decode("TEST.WAV", File.data(), static_cast<int64_t>(File.size())); },
              "File TEST.WAV has a chunk that runs past its end");
}

}  // namespace
