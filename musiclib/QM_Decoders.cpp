#include "QM_Decoders.h"

#include <fluidsynth.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>
#include <xmp.h>

#include <cstdio>
#include <cstring>

#include "QMusic.h"

namespace {

// The first four bytes of the file; empty when it cannot be read.
std::string Signature(const std::string& FileName) {
  char Bytes[4] = {};
  FILE* F = std::fopen(FileName.c_str(), "rb");
  if (!F) return "";
  const size_t Got = std::fread(Bytes, 1, 4, F);
  std::fclose(F);
  return std::string(Bytes, Got);
}

class tVorbisDecoder : public tDecoder {
public:
  ~tVorbisDecoder() override {
    if (Open) ov_clear(&File);
  }
  int Start(const std::string& FileName) {
    if (ov_fopen(FileName.c_str(), &File) != 0) return QMUSIC_ERR_FILE_BAD;
    Open = true;
    const vorbis_info* Info = ov_info(&File, -1);
    if (!Info || Info->channels < 1 || Info->channels > 2) return QMUSIC_ERR_FILE_FORMAT;
    Channels = Info->channels;
    Rate = static_cast<int>(Info->rate);
    return QMUSIC_ERR_NONE;
  }
  long Read(int16_t* Out, long Frames) override {
    char* To = reinterpret_cast<char*>(Out);
    long Left = Frames * Channels * 2;
    while (Left > 0) {
      int Section = 0;
      const long Got = ov_read(&File, To, static_cast<int>(Left), 0, 2, 1, &Section);
      if (Got == OV_HOLE) continue;  // a gap in the data: go on after it
      if (Got <= 0) break;
      To += Got;
      Left -= Got;
    }
    return Frames - Left / (Channels * 2);
  }
  bool Rewind() override { return ov_pcm_seek(&File, 0) == 0; }

private:
  OggVorbis_File File{};
  bool Open = false;
};

class tMP3Decoder : public tDecoder {
public:
  ~tMP3Decoder() override {
    if (Handle) mpg123_delete(Handle);
  }
  int Start(const std::string& FileName) {
    Handle = mpg123_new(nullptr, nullptr);
    if (!Handle) return QMUSIC_ERR_FILE_BAD;
    mpg123_param(Handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (mpg123_open(Handle, FileName.c_str()) != MPG123_OK) return QMUSIC_ERR_FILE_BAD;
    long FileRate = 0;
    int FileChannels = 0, Encoding = 0;
    if (mpg123_getformat(Handle, &FileRate, &FileChannels, &Encoding) != MPG123_OK) return QMUSIC_ERR_FILE_FORMAT;
    // Fix the output to 16-bit signed samples at the file's rate and channels.
    mpg123_format_none(Handle);
    if (mpg123_format(Handle, FileRate, FileChannels, MPG123_ENC_SIGNED_16) != MPG123_OK) return QMUSIC_ERR_FILE_FORMAT;
    Channels = FileChannels;
    Rate = static_cast<int>(FileRate);
    return QMUSIC_ERR_NONE;
  }
  long Read(int16_t* Out, long Frames) override {
    unsigned char* To = reinterpret_cast<unsigned char*>(Out);
    size_t Left = static_cast<size_t>(Frames) * Channels * 2;
    while (Left > 0) {
      size_t Got = 0;
      const int Result = mpg123_read(Handle, To, Left, &Got);
      To += Got;
      Left -= Got;
      if (Result != MPG123_OK && Result != MPG123_NEW_FORMAT) break;
      if (Got == 0 && Result == MPG123_OK) break;
    }
    return Frames - static_cast<long>(Left) / (Channels * 2);
  }
  bool Rewind() override { return mpg123_seek(Handle, 0, SEEK_SET) >= 0; }

private:
  mpg123_handle* Handle = nullptr;
};

class tModuleDecoder : public tDecoder {
public:
  ~tModuleDecoder() override {
    if (!Context) return;
    if (Loaded) {
      xmp_end_player(Context);
      xmp_release_module(Context);
    }
    xmp_free_context(Context);
  }
  int Start(const std::string& FileName, int MixRate) {
    Context = xmp_create_context();
    if (!Context) return QMUSIC_ERR_FILE_BAD;
    if (xmp_load_module(Context, const_cast<char*>(FileName.c_str())) != 0) return QMUSIC_ERR_FILE_FORMAT;
    Loaded = true;
    if (xmp_start_player(Context, MixRate, 0) != 0) return QMUSIC_ERR_FILE_BAD;
    Channels = 2;
    Rate = MixRate;
    return QMUSIC_ERR_NONE;
  }
  long Read(int16_t* Out, long Frames) override {
    // Played once through (loop count 1): the end comes back to the caller,
    // which starts the song again.
    if (xmp_play_buffer(Context, Out, static_cast<int>(Frames * 4), 1) != 0) return 0;
    return Frames;
  }
  bool Rewind() override {
    xmp_end_player(Context);
    return xmp_start_player(Context, Rate, 0) == 0;
  }

private:
  xmp_context Context = nullptr;
  bool Loaded = false;
};

class tMIDIDecoder : public tDecoder {
public:
  ~tMIDIDecoder() override {
    if (Player) {
      fluid_player_stop(Player);
      delete_fluid_player(Player);
    }
    if (Synth) delete_fluid_synth(Synth);
    if (Settings) delete_fluid_settings(Settings);
  }
  int Start(const std::string& Name, int MixRate) {
    // The synthesizer's own messages would go to standard error.
    for (int Level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(Level, nullptr, nullptr);
    FileName = Name;
    if (!fluid_is_midifile(FileName.c_str())) return QMUSIC_ERR_FILE_FORMAT;
    Settings = new_fluid_settings();
    fluid_settings_setnum(Settings, "synth.sample-rate", MixRate);
    // The player's clock runs on the samples rendered, not on the wall clock,
    // so the song keeps its tempo however fast it is rendered.
    fluid_settings_setstr(Settings, "player.timing-source", "sample");
    Synth = new_fluid_synth(Settings);
    if (!Synth) return QMUSIC_ERR_FILE_BAD;
    if (fluid_synth_sfload(Synth, GeneralMIDISoundFont, 1) == FLUID_FAILED) return QMUSIC_ERR_SOUND_FONT;
    Channels = 2;
    Rate = MixRate;
    return StartPlayer() ? QMUSIC_ERR_NONE : QMUSIC_ERR_FILE_BAD;
  }
  long Read(int16_t* Out, long Frames) override {
    if (fluid_player_get_status(Player) != FLUID_PLAYER_PLAYING) return 0;
    if (fluid_synth_write_s16(Synth, static_cast<int>(Frames), Out, 0, 2, Out, 1, 2) != FLUID_OK) return 0;
    return Frames;
  }
  // A new player from the file's start; notes still sounding are cut.
  bool Rewind() override {
    fluid_player_stop(Player);
    delete_fluid_player(Player);
    Player = nullptr;
    fluid_synth_system_reset(Synth);
    return StartPlayer();
  }

private:
  bool StartPlayer() {
    Player = new_fluid_player(Synth);
    return Player && fluid_player_add(Player, FileName.c_str()) == FLUID_OK && fluid_player_play(Player) == FLUID_OK;
  }
  std::string FileName;
  fluid_settings_t* Settings = nullptr;
  fluid_synth_t* Synth = nullptr;
  fluid_player_t* Player = nullptr;
};

// The decoder when Start succeeded; Error holds its code either way.
template <class tKind, class... tArgs>
std::unique_ptr<tDecoder> Started(int& Error, tArgs&&... Args) {
  auto D = std::make_unique<tKind>();
  Error = D->Start(Args...);
  if (Error != QMUSIC_ERR_NONE) return nullptr;
  return D;
}

}  // namespace

std::unique_ptr<tDecoder> OpenStreamDecoder(const std::string& FileName, int& Error) {
  const std::string Sign = Signature(FileName);
  if (Sign.empty()) {
    Error = QMUSIC_ERR_FILE_NOTFOUND;
    return nullptr;
  }
  if (Sign == "OggS") return Started<tVorbisDecoder>(Error, FileName);
  return Started<tMP3Decoder>(Error, FileName);
}

std::unique_ptr<tDecoder> OpenSongDecoder(const std::string& FileName, int Rate, int& Error) {
  const std::string Sign = Signature(FileName);
  if (Sign.empty()) {
    Error = QMUSIC_ERR_FILE_NOTFOUND;
    return nullptr;
  }
  if (Sign == "MThd") return Started<tMIDIDecoder>(Error, FileName, Rate);
  return Started<tModuleDecoder>(Error, FileName, Rate);
}
