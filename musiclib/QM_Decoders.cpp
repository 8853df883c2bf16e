#include "QM_Decoders.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <fluidsynth.h>
#include <mpg123.h>
#include <pthread.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>
#include <xmp.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "QM_Limiter.h"
#include "QM_Loudness.h"
#include "QMusic.h"

namespace {

// Why Path is no file to read ("it is a FIFO, not a file to read"), checked
// before it is opened: an open of a FIFO would wait for a writer for ever,
// and a folder opens but reads as empty. Empty for a file, and for a path
// that is not there, which its open tells.
std::string NotAFileToRead(const std::string& Path) {
  struct stat St {};
  if (stat(Path.c_str(), &St) != 0 || S_ISREG(St.st_mode)) return "";
  const char* Kind = S_ISDIR(St.st_mode)    ? "a folder"
                     : S_ISFIFO(St.st_mode) ? "a FIFO"
                     : S_ISSOCK(St.st_mode) ? "a socket"
                     : S_ISCHR(St.st_mode) || S_ISBLK(St.st_mode) ? "a device"
                                                                    : "no file of a known kind";
  return std::string("it is ") + Kind + ", not a file to read";
}

// The first four bytes of the file (fewer for a shorter file); none when the
// file cannot be opened.
std::optional<std::string> Signature(const std::string& FileName) {
  char Bytes[4] = {};
  FILE* F = std::fopen(FileName.c_str(), "rb");
  if (!F) return std::nullopt;
  const size_t Got = std::fread(Bytes, 1, 4, F);
  std::fclose(F);
  return std::string(Bytes, Got);
}

// The first bytes of the file, up to Count; empty when it cannot be read.
std::string Head(const std::string& FileName, size_t Count) {
  std::ifstream In(FileName, std::ios::binary);
  std::string Bytes(Count, '\0');
  In.read(Bytes.data(), static_cast<std::streamsize>(Count));
  Bytes.resize(static_cast<size_t>(In.gcount()));
  return Bytes;
}

long FileSize(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary | std::ios::ate);
  return In ? static_cast<long>(In.tellg()) : 0;
}

bool EndsWithNoCase(const std::string& Text, const std::string& End) {
  return Text.size() >= End.size() && strcasecmp(Text.c_str() + Text.size() - End.size(), End.c_str()) == 0;
}

// What the file is by the signature of its kind ("an Impulse Tracker
// module", "text"), so that a refusal can say what was given in place of
// music; empty when nothing is recognised.
std::string KindOf(const std::string& FileName) {
  const std::string H = Head(FileName, 1084);
  const auto At = [&](size_t Offset, const std::string& Sign) {
    return H.size() >= Offset + Sign.size() && H.compare(Offset, Sign.size(), Sign) == 0;
  };
  if (At(0, "OggS")) return "an Ogg file";
  if (At(0, "ID3") || (H.size() > 1 && uint8_t(H[0]) == 0xFF && (uint8_t(H[1]) & 0xE0) == 0xE0)) return "an MP3 file";
  if (At(0, "RIFF") && At(8, "WAVE")) return "a WAV file";
  if (At(0, "fLaC")) return "a FLAC file";
  if (At(0, "MThd")) return "a MIDI file";
  if (At(0, "IMPM")) return "an Impulse Tracker module";
  if (At(0, "Extended Module: ")) return "a Fast Tracker II module";
  if (At(44, "SCRM")) return "a Scream Tracker 3 module";
  static const char* const ModSigns[] = {"M.K.", "M!K!", "FLT4", "FLT8", "4CHN", "6CHN", "8CHN"};
  for (const char* Sign : ModSigns)
    if (At(1080, Sign)) return "a ProTracker module";
  const size_t Sample = std::min<size_t>(H.size(), 256);
  const bool Text = Sample > 0 && std::all_of(H.begin(), H.begin() + static_cast<long>(Sample), [](char C) {
    return uint8_t(C) >= 0x20 || C == '\t' || C == '\r' || C == '\n' || uint8_t(C) >= 0x80;
  });
  return Text ? "text" : "";
}

// "it holds text", "it is a WAV file", or nothing known.
std::string WhatItIs(const std::string& FileName) {
  const std::string Kind = KindOf(FileName);
  if (Kind.empty()) return "its bytes are of no kind the library knows";
  return Kind == "text" ? "it holds text" : "it is " + Kind;
}

std::string Bytes(long Count) { return std::to_string(Count) + (Count == 1 ? " byte" : " bytes"); }

// Why the file at Path is no sound font FluidSynth can read ("the file is
// empty"), from its RIFF header of kind "sfbk" and the length the header
// gives; empty for a whole sound font. FluidSynth's own refusal of such a
// file says only that it failed, and the library it asks about other kinds
// of sound font writes its complaints to standard error.
std::string NotASoundFont(const std::string& Path) {
  const std::string H = Head(Path, 12);
  if (H.empty()) return "the file is empty";
  if (H.size() < 12 || H.compare(0, 4, "RIFF") != 0 || H.compare(8, 4, "sfbk") != 0)
    return "the file is no sound font (it does not begin with a RIFF header of kind \"sfbk\"): " + WhatItIs(Path);
  const auto Byte = [&](size_t I) { return static_cast<unsigned long>(static_cast<unsigned char>(H[I])); };
  const unsigned long Stated = (Byte(4) | Byte(5) << 8 | Byte(6) << 16 | Byte(7) << 24) + 8;
  const long Size = FileSize(Path);
  if (static_cast<unsigned long>(Size) < Stated)
    return "the sound font is cut short (" + Bytes(Size) + " of the " + Bytes(static_cast<long>(Stated)) +
           " its header gives)";
  return "";
}

class tVorbisDecoder : public tDecoder {
public:
  ~tVorbisDecoder() override {
    if (Open) ov_clear(&File);
  }
  tOpenError Start(const std::string& FileName) {
    const int Result = ov_fopen(FileName.c_str(), &File);
    if (Result != 0) return {QMUSIC_ERR_FILE_BAD, VorbisReason(Result)};
    Open = true;
    const vorbis_info* Info = ov_info(&File, -1);
    if (!Info || Info->channels < 1 || Info->channels > 2)
      return {QMUSIC_ERR_FILE_FORMAT, "the stream has " + std::to_string(Info ? Info->channels : 0) + " channels, not 1 or 2"};
    Channels = Info->channels;
    Rate = static_cast<int>(Info->rate);
    // A file cut short after its headers opens, but holds no sound.
    int16_t First[2];
    if (Read(First, 1) == 0) return {QMUSIC_ERR_FILE_BAD, "the stream holds no samples (is the file cut short?)"};
    if (!Rewind()) return {QMUSIC_ERR_FILE_BAD, "the stream cannot be played from its start again"};
    return {};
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
  static std::string VorbisReason(int Result) {
    switch (Result) {
      case OV_EREAD: return "libvorbisfile could not read the file";
      case OV_ENOTVORBIS: return "libvorbisfile finds no Vorbis stream in it";
      case OV_EVERSION: return "libvorbisfile does not know its Vorbis version";
      case OV_EBADHEADER: return "libvorbisfile finds its Vorbis headers broken";
    }
    return "libvorbisfile refuses it (error " + std::to_string(Result) + ")";
  }
  OggVorbis_File File{};
  bool Open = false;
};

class tMP3Decoder : public tDecoder {
public:
  ~tMP3Decoder() override {
    if (Handle) mpg123_delete(Handle);
  }
  tOpenError Start(const std::string& FileName) {
    int Result = MPG123_OK;
    Handle = mpg123_new(nullptr, &Result);
    if (!Handle) return {QMUSIC_ERR_FILE_BAD, std::string("libmpg123: ") + mpg123_plain_strerror(Result)};
    mpg123_param(Handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (mpg123_open(Handle, FileName.c_str()) != MPG123_OK) return Refused();
    long FileRate = 0;
    int FileChannels = 0, Encoding = 0;
    if (mpg123_getformat(Handle, &FileRate, &FileChannels, &Encoding) != MPG123_OK) return NoFrame(FileName);
    // Fix the output to 16-bit signed samples at the file's rate and channels.
    mpg123_format_none(Handle);
    if (mpg123_format(Handle, FileRate, FileChannels, MPG123_ENC_SIGNED_16) != MPG123_OK) return Refused();
    Channels = FileChannels;
    Rate = static_cast<int>(FileRate);
    return {};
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
  tOpenError Refused() { return {QMUSIC_ERR_FILE_BAD, std::string("libmpg123: ") + mpg123_strerror(Handle)}; }
  // No audio frame was found: an MP3 file without sound, or no MP3 file at all.
  tOpenError NoFrame(const std::string& FileName) {
    const std::string Kind = KindOf(FileName);
    const std::string Library = std::string(" (libmpg123: ") + mpg123_strerror(Handle) + ")";
    if (Kind == "an MP3 file")
      return {QMUSIC_ERR_FILE_BAD,
              "the MP3 file holds no audio frame (" + Bytes(FileSize(FileName)) + ": no sound, or cut short)" + Library};
    return {QMUSIC_ERR_FILE_FORMAT, "the file is no MP3 file, " + WhatItIs(FileName) + Library};
  }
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
  tOpenError Start(const std::string& FileName, int MixRate) {
    Context = xmp_create_context();
    if (!Context) return {QMUSIC_ERR_FILE_BAD, "libxmp has no memory for a player"};
    errno = 0;
    const int Result = xmp_load_module(Context, const_cast<char*>(FileName.c_str()));
    if (Result != 0) return LoadRefused(FileName, -Result);
    Loaded = true;
    if (!HasSound()) return {QMUSIC_ERR_FILE_BAD, "the module has no sample that holds sound"};
    Rate = MixRate;
    if (!StartPlayer()) return {QMUSIC_ERR_FILE_BAD, "libxmp cannot play at this rate"};
    Channels = 2;
    return {};
  }
  long Read(int16_t* Out, long Frames) override {
    // Loop count 0: libxmp plays the song for ever as the module itself
    // repeats, a jump back to a later order included.
    if (xmp_play_buffer(Context, Out, static_cast<int>(Frames * 4), 0) != 0) return 0;
    return Frames;
  }
  bool Rewind() override {
    xmp_end_player(Context);
    return StartPlayer();
  }

private:
  // libxmp's documented default stereo separation: a module's channels are
  // panned hard left and right, which would leave a one-channel module in one
  // speaker; at 70 % each channel is heard on both sides, as libxmp's own
  // player plays it.
  static constexpr int StereoSeparation = 70;
  bool StartPlayer() {
    if (xmp_start_player(Context, Rate, 0) != 0) return false;
    xmp_set_player(Context, XMP_PLAYER_MIX, StereoSeparation);
    return true;
  }
  bool HasSound() {
    xmp_module_info Info{};
    xmp_get_module_info(Context, &Info);
    if (!Info.mod) return false;
    for (int I = 0; I < Info.mod->smp; ++I)
      if (Info.mod->xxs[I].len > 0) return true;
    return false;
  }
  // libxmp tells only that it knows no format in the file, or that the
  // module is damaged: the file's own signature says which kind it is, so
  // that a module cut short is not called a file of unknown format.
  static tOpenError LoadRefused(const std::string& FileName, int Code) {
    const std::string Kind = KindOf(FileName);
    const std::string Size = Bytes(FileSize(FileName));
    if (Code != XMP_ERROR_FORMAT && Code != XMP_ERROR_LOAD) return {QMUSIC_ERR_FILE_BAD, XMPReason(Code)};
    if (Kind.ends_with(" module"))
      return {QMUSIC_ERR_FILE_BAD, "the file is " + Kind + " that is cut short or damaged (" + Size +
                                       "): libxmp cannot read it"};
    if (Code == XMP_ERROR_LOAD) return {QMUSIC_ERR_FILE_BAD, XMPReason(Code) + " (" + Size + ")"};
    // Soundtracker's 15-instrument modules carry no signature.
    if (Kind.empty() && EndsWithNoCase(FileName, ".mod"))
      return {QMUSIC_ERR_FILE_FORMAT, "the file has no module signature, and as a 15-instrument Soundtracker module "
                                      "it is cut short or damaged (" + Size + ": " + XMPReason(Code) + ")"};
    return {QMUSIC_ERR_FILE_FORMAT, "the file is no module, " + WhatItIs(FileName) + " (" + XMPReason(Code) + ")"};
  }
  static std::string XMPReason(int Code) {
    switch (Code) {
      case XMP_ERROR_FORMAT: return "libxmp does not know the module's format";
      case XMP_ERROR_LOAD: return "libxmp finds the module damaged or cut short";
      case XMP_ERROR_DEPACK: return "libxmp cannot unpack the file";
      case XMP_ERROR_SYSTEM: return std::string("libxmp: ") + std::strerror(errno);
    }
    return "libxmp refuses it (error " + std::to_string(Code) + ")";
  }
  xmp_context Context = nullptr;
  bool Loaded = false;
};

// FluidSynth's calls, resolved by name from its library, which is loaded the
// first time a call is needed: on the thread that loads the sound font ahead
// (PrepareSynthesizer), so the program's start does not wait for FluidSynth
// and the dozen libraries it brings (GLib, JACK, PulseAudio, OpenMP...).
struct tFluidSynth {
  std::string Error;  // why the library cannot be used; empty when it can
  decltype(&fluid_set_log_function) SetLogFunction = nullptr;
  decltype(&new_fluid_settings) NewSettings = nullptr;
  decltype(&delete_fluid_settings) DeleteSettings = nullptr;
  decltype(&fluid_settings_setnum) SetNumber = nullptr;
  decltype(&fluid_settings_setstr) SetText = nullptr;
  decltype(&new_fluid_synth) NewSynth = nullptr;
  decltype(&delete_fluid_synth) DeleteSynth = nullptr;
  decltype(&fluid_synth_sfload) LoadSoundFont = nullptr;
  decltype(&fluid_synth_system_reset) Reset = nullptr;
  decltype(&fluid_synth_all_notes_off) AllNotesOff = nullptr;
  decltype(&fluid_synth_all_sounds_off) AllSoundsOff = nullptr;
  decltype(&fluid_synth_cc) Controller = nullptr;
  decltype(&fluid_synth_write_float) Write = nullptr;
  decltype(&fluid_is_midifile) IsMIDIFile = nullptr;
  decltype(&new_fluid_player) NewPlayer = nullptr;
  decltype(&delete_fluid_player) DeletePlayer = nullptr;
  decltype(&fluid_player_add) AddFile = nullptr;
  decltype(&fluid_player_play) Play = nullptr;
  decltype(&fluid_player_stop) Stop = nullptr;
  decltype(&fluid_player_get_current_tick) CurrentTick = nullptr;
  decltype(&fluid_player_get_total_ticks) TotalTicks = nullptr;
};

// The library of FluidSynth 2 (its interface version 3).
constexpr const char* FluidSynthLibrary = "libfluidsynth.so.3";

tFluidSynth LoadFluidSynth() {
  tFluidSynth F;
  // It stays loaded (RTLD_NODELETE): its OpenMP run time keeps threads of its own.
  void* Library = dlopen(FluidSynthLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!Library) {
    const char* Reason = dlerror();
    F.Error = Reason ? Reason : FluidSynthLibrary;
    return F;
  }
  const auto Resolve = [&](auto& Call, const char* Name) {
    Call = reinterpret_cast<std::remove_reference_t<decltype(Call)>>(dlsym(Library, Name));
    if (!Call && F.Error.empty()) F.Error = std::string(FluidSynthLibrary) + " has no " + Name;
  };
  Resolve(F.SetLogFunction, "fluid_set_log_function");
  Resolve(F.NewSettings, "new_fluid_settings");
  Resolve(F.DeleteSettings, "delete_fluid_settings");
  Resolve(F.SetNumber, "fluid_settings_setnum");
  Resolve(F.SetText, "fluid_settings_setstr");
  Resolve(F.NewSynth, "new_fluid_synth");
  Resolve(F.DeleteSynth, "delete_fluid_synth");
  Resolve(F.LoadSoundFont, "fluid_synth_sfload");
  Resolve(F.Reset, "fluid_synth_system_reset");
  Resolve(F.AllNotesOff, "fluid_synth_all_notes_off");
  Resolve(F.AllSoundsOff, "fluid_synth_all_sounds_off");
  Resolve(F.Controller, "fluid_synth_cc");
  Resolve(F.Write, "fluid_synth_write_float");
  Resolve(F.IsMIDIFile, "fluid_is_midifile");
  Resolve(F.NewPlayer, "new_fluid_player");
  Resolve(F.DeletePlayer, "delete_fluid_player");
  Resolve(F.AddFile, "fluid_player_add");
  Resolve(F.Play, "fluid_player_play");
  Resolve(F.Stop, "fluid_player_stop");
  Resolve(F.CurrentTick, "fluid_player_get_current_tick");
  Resolve(F.TotalTicks, "fluid_player_get_total_ticks");
  return F;
}

// The library is loaded once, under a lock, by whichever thread needs it
// first: the sound font's loading thread, or a MIDI song opened before it
// got there. Both live as long as the process.
struct tFluidSynthLoad {
  std::mutex Lock;
  std::unique_ptr<tFluidSynth> Loaded;
};

tFluidSynthLoad& FluidLoad() {
  static auto* L = new tFluidSynthLoad;
  return *L;
}

const tFluidSynth& Fluid() {
  tFluidSynthLoad& L = FluidLoad();
  std::lock_guard<std::mutex> Hold(L.Lock);
  if (!L.Loaded) L.Loaded = std::make_unique<tFluidSynth>(LoadFluidSynth());
  return *L.Loaded;
}

// What FluidSynth last reported as an error on this thread: its own
// messages would go to standard error, and the last one says why a file or
// the sound font was refused.
thread_local std::string FluidError;

void KeepFluidError(int, const char* Message, void*) { FluidError = Message ? Message : ""; }

void QuietFluidSynth() {
  static std::once_flag Once;
  std::call_once(Once, [] {
    for (int Level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) Fluid().SetLogFunction(Level, nullptr, nullptr);
    for (int Level : {FLUID_PANIC, FLUID_ERR}) Fluid().SetLogFunction(Level, KeepFluidError, nullptr);
  });
}

// A FluidSynth synthesizer with the sound font loaded, at Rate.
struct tSynthesizer {
  ~tSynthesizer() {
    if (Synth) Fluid().DeleteSynth(Synth);
    if (Settings) Fluid().DeleteSettings(Settings);
  }
  fluid_settings_t* Settings = nullptr;
  fluid_synth_t* Synth = nullptr;
  int Rate = 0;
  // Why the sound font could not be loaded, empty when it was, and the
  // library's error code for it.
  std::string Error;
  int ErrorCode = QMUSIC_ERR_SOUND_FONT;
};

// Each MIDI song plays at its own gain, set once from the loudness of its
// first seconds (rendered ahead, far faster than they play) so that it stands
// at the level of the shipped music (the menu theme, -13.7 LUFS), and held
// for the whole song: a solo piano and a full band alike, each with its own
// dynamics. FluidSynth's own gain is 1, the song's gain is applied after it.
// A song whose first seconds hold nothing to measure plays at the gain that
// brings an ordinary band arrangement there. A song whose peaks stand far
// above its loudness (a kick at full velocity under a quiet chord) plays up to
// PeakRoom quieter, so that its first seconds' loudest sample stays at the
// limiter's ceiling: the limiter then catches only the rare peaks beyond, the
// rendered blocks being limited to a ceiling below full scale, its gain
// coming back up over the release time (seconds), short, so that it ducks the
// music around a peak only.
constexpr double MIDILoudness = -14;           // LUFS
constexpr double LevelSeconds = 1;             // rendered ahead to measure
constexpr double PeakRoom = 3;                 // dB
constexpr float UnmeasuredGain = 1.2f, LargestGain = 30, SmallestGain = 0.05f;
constexpr float LimiterCeiling = 0.84f;  // -1.5 dBFS
constexpr double LimiterRelease = 0.05;

// Why MIDI files cannot be played when FluidSynth cannot be loaded.
std::string NoFluidSynth() { return "MIDI files are played by FluidSynth, which cannot be loaded: " + Fluid().Error; }

std::unique_ptr<tSynthesizer> MakeSynthesizer(int Rate) {
  auto S = std::make_unique<tSynthesizer>();
  S->Rate = Rate;
  if (!Fluid().Error.empty()) {
    S->Error = NoFluidSynth();
    return S;
  }
  QuietFluidSynth();
  const tSoundFont Font = FindSoundFont();
  if (!Font.Found) {
    S->Error = Font.Path;
    return S;
  }
  // Read here, on the sound font's thread, not where the font is looked for:
  // a call must not wait for the open of a slow file.
  if (const std::string Unreadable = NotASoundFont(Font.Path); !Unreadable.empty()) {
    S->Error = Font.Path + ": " + Unreadable;
    S->ErrorCode = QMUSIC_ERR_SOUND_FONT_BAD;
    return S;
  }
  S->Settings = Fluid().NewSettings();
  Fluid().SetNumber(S->Settings, "synth.sample-rate", Rate);
  Fluid().SetNumber(S->Settings, "synth.gain", 1.0);
  // The player's clock runs on the samples rendered, not on the wall clock,
  // so the song keeps its tempo however fast it is rendered.
  Fluid().SetText(S->Settings, "player.timing-source", "sample");
  S->Synth = Fluid().NewSynth(S->Settings);
  if (!S->Synth || Fluid().LoadSoundFont(S->Synth, Font.Path.c_str(), 1) == FLUID_FAILED) {
    S->Error = Font.Path + ": " + (FluidError.empty() ? "FluidSynth cannot load it" : FluidError);
    S->ErrorCode = QMUSIC_ERR_SOUND_FONT_BAD;
  }
  return S;
}

// The synthesizer loaded ahead (on a thread of its own, at the library's
// start) and given back by each MIDI song that ends: the 6 MB sound font is
// parsed once, not on the caller's thread when a song starts. It lives as
// long as the process, like the library.
struct tSpareSynthesizer {
  std::mutex Lock;
  bool Loading = false;
  std::unique_ptr<tSynthesizer> Ready;
  // The thread that loads or silences it: one at a time, each started once
  // the one before has set Loading back. It is joined, never left running:
  // the program's exit must not meet FluidSynth being loaded or its OpenMP
  // run time at work on the sound font (such an exit ended in an abort
  // inside the run time).
  std::thread Loader;
};

tSpareSynthesizer& Spare() {
  static auto* S = new tSpareSynthesizer;
  return *S;
}

// Starts Work on the spare's thread; the caller holds Spare().Lock, with
// Loading false: the thread before has done its work and only returns.
template <class tWork>
void StartLoader(tWork Work) {
  if (Spare().Loader.joinable()) Spare().Loader.join();
  Spare().Loading = true;
  Spare().Loader = std::thread(std::move(Work));
}

// At the program's exit (the library's static objects end before the
// libraries it loaded are finalised), the loading thread is waited for.
struct tLoaderAtExit {
  ~tLoaderAtExit() { FinishLoadingSynthesizer(); }
} LoaderAtExit;

// Takes the spare synthesizer for Rate when it is loaded; nil while it
// loads, and when there is none for Rate (one in use, or made for another
// rate), which starts loading one. A sound font that could not be loaded is
// not tried again at each song: the spare keeps the refusal, and each song
// takes a copy of it.
std::unique_ptr<tSynthesizer> TakeLoadedSynthesizer(int Rate) {
  {
    std::lock_guard<std::mutex> Hold(Spare().Lock);
    if (Spare().Loading) return nullptr;
    if (const tSynthesizer* Ready = Spare().Ready.get(); Ready && Ready->Rate == Rate && !Ready->Error.empty()) {
      auto Refused = std::make_unique<tSynthesizer>();
      Refused->Rate = Rate;
      Refused->Error = Ready->Error;
      Refused->ErrorCode = Ready->ErrorCode;
      return Refused;
    }
    if (Spare().Ready && Spare().Ready->Rate == Rate) return std::move(Spare().Ready);
  }
  PrepareSynthesizer(Rate);
  return nullptr;
}

// Resets S and renders until it is silent: FluidSynth's reset leaves the
// voices to die away (seconds of a band's notes), which are cut at once
// here, and what they left in the reverb and the chorus would sound in the
// next song's start otherwise. So a few milliseconds of rendering silence
// a synthesizer, and a song that replaces another waits for no more. At most
// a minute of sound (a note that never dies away gives up there).
void Silence(tSynthesizer& S) {
  Fluid().Reset(S.Synth);
  Fluid().AllSoundsOff(S.Synth, -1);
  constexpr long Frames = 64;
  constexpr float Quiet = 1e-5f;  // -100 dBFS
  std::vector<float> Block(Frames * 2);
  long QuietFrames = 0;
  for (long Rendered = 0; Rendered < 60L * S.Rate && QuietFrames < S.Rate / 10; Rendered += Frames) {
    if (Fluid().Write(S.Synth, Frames, Block.data(), 0, 2, Block.data(), 1, 2) != FLUID_OK) return;
    const float Peak = *std::max_element(Block.begin(), Block.end(), [](float A, float B) { return std::fabs(A) < std::fabs(B); });
    QuietFrames = std::fabs(Peak) < Quiet ? QuietFrames + Frames : 0;
  }
}

// A song that ends gives its synthesizer back to be the spare, silenced on
// a thread of its own; a song opened meanwhile waits for it as for a load.
void GiveBackSynthesizer(std::unique_ptr<tSynthesizer> S) {
  std::lock_guard<std::mutex> Hold(Spare().Lock);
  if (Spare().Ready || Spare().Loading) return;
  StartLoader([Given = S.release()] {
    std::unique_ptr<tSynthesizer> Made(Given);
    Silence(*Made);
    std::lock_guard<std::mutex> Done(Spare().Lock);
    Spare().Ready = std::move(Made);
    Spare().Loading = false;
  });
}

}  // namespace

tMIDIScan ScanMIDI(const std::string& File) {
  tMIDIScan Scan;
  size_t At = 0;
  const auto Byte = [&](size_t I) { return static_cast<unsigned char>(File[I]); };
  const auto U32 = [&](size_t I) { return uint32_t(Byte(I)) << 24 | Byte(I + 1) << 16 | Byte(I + 2) << 8 | Byte(I + 3); };
  if (File.size() >= 12 && File.compare(0, 4, "MThd") == 0) Scan.Tracks = Byte(10) << 8 | Byte(11);
  while (At + 8 <= File.size()) {
    const std::string Kind = File.substr(At, 4);
    const size_t Begin = At + 8, End = std::min<size_t>(File.size(), Begin + U32(At + 4));
    At = End;
    if (Kind != "MTrk") continue;
    if (End - Begin == U32(Begin - 4)) ++Scan.WholeTracks;
    size_t I = Begin;
    // A variable-length number: 7 bits a byte, the high bit set on all but
    // the last, four bytes at most.
    const auto Number = [&] {
      size_t V = 0;
      for (int Bytes = 0; Bytes < 4 && I < End; ++Bytes) {
        const unsigned char B = Byte(I++);
        V = V << 7 | (B & 0x7F);
        if (!(B & 0x80)) break;
      }
      return V;
    };
    // Past N bytes of data, or to the track's end when it holds fewer.
    const auto Skip = [&](size_t N) { I = N < End - I ? I + N : End; };
    unsigned char Status = 0;
    unsigned long Ticks = 0;  // of the track's events so far
    while (I < End) {
      Ticks += Number();  // the time since the event before
      if (I >= End) break;
      if (Byte(I) & 0x80) Status = Byte(I++);  // else the status of the event before goes on
      if (Status == 0xFF) {  // a meta event: kind, length, data
        const bool TrackEnds = I < End && Byte(I) == 0x2F;
        Skip(1);
        Skip(Number());
        if (TrackEnds) break;
      } else if (Status == 0xF0 || Status == 0xF7) {  // system exclusive: length, data
        Skip(Number());
      } else if (Status >= 0x80 && Status < 0xF0) {
        const size_t Data = (Status & 0xF0) == 0xC0 || (Status & 0xF0) == 0xD0 ? 1 : 2;
        if ((Status & 0xF0) == 0x90 && I + 1 < End && Byte(I + 1) > 0) Scan.PlaysNotes = true;
        Skip(Data);
      } else {
        break;  // not an event a file holds: the rest of the track is not read
      }
    }
    Scan.Ticks = std::max(Scan.Ticks, Ticks);
  }
  return Scan;
}

namespace {

class tMIDIDecoder : public tDecoder {
public:
  ~tMIDIDecoder() override {
    DeletePlayer();
    if (Synth && Synth->Synth) GiveBackSynthesizer(std::move(Synth));
  }
  tOpenError Start(const std::string& Name, int MixRate) {
    if (!Fluid().Error.empty()) return {QMUSIC_ERR_FILE_FORMAT, NoFluidSynth()};
    QuietFluidSynth();
    FileName = Name;
    if (!Fluid().IsMIDIFile(FileName.c_str())) return {QMUSIC_ERR_FILE_FORMAT, "not a standard MIDI file"};
    std::ifstream In(FileName, std::ios::binary);
    const std::string File(std::istreambuf_iterator<char>(In), {});
    const tMIDIScan Scan = ScanMIDI(File);
    if (Scan.WholeTracks < Scan.Tracks)
      return {QMUSIC_ERR_FILE_BAD, "the MIDI file is cut short (" + Bytes(static_cast<long>(File.size())) + ": it holds " +
                                       std::to_string(Scan.WholeTracks) + " of its " + std::to_string(Scan.Tracks) +
                                       " tracks whole)"};
    if (!Scan.PlaysNotes) return {QMUSIC_ERR_FILE_BAD, "the MIDI file plays no note"};
    if (Scan.Ticks == 0) return {QMUSIC_ERR_FILE_BAD, "the MIDI file is empty: its tracks end at tick 0"};
    // A missing sound font is told at once, not when its load has failed.
    if (const tSoundFont Font = FindSoundFont(); !Font.Found) return {QMUSIC_ERR_SOUND_FONT, Font.Path};
    Channels = 2;
    Rate = MixRate;
    Limiter = tLimiter(LimiterCeiling, LimiterRelease, MixRate);
    // With the synthesizer loaded already, what goes wrong is told here.
    Waiting();
    return Failure;
  }
  bool Waiting() override {
    if (Synth || Failure.Code != QMUSIC_ERR_NONE) return false;
    Synth = TakeLoadedSynthesizer(Rate);
    if (!Synth) return true;
    if (!Synth->Error.empty())
      Failure = {Synth->ErrorCode, Synth->Error};
    else if (!StartPlayer())
      Failure = {QMUSIC_ERR_FILE_BAD, FluidError.empty() ? "FluidSynth cannot play it" : FluidError};
    return false;
  }
  // Rendered a synthesizer block at a time up to the song's last event, where
  // a player of the format starts it again (FluidSynth's player itself goes
  // on for seconds while the last notes die away), each block limited once
  // the one after it is rendered.
  long Read(int16_t* Out, long Frames) override {
    long Done = 0;
    while (Done < Frames) {
      if (LimitedAt == Limited.size() && !LimitNextBlock()) break;
      const long Take = std::min<long>(Frames - Done, static_cast<long>(Limited.size() - LimitedAt) / 2);
      std::copy_n(Limited.begin() + static_cast<long>(LimitedAt), Take * 2, Out + Done * 2);
      LimitedAt += static_cast<size_t>(Take) * 2;
      Done += Take;
    }
    return Done;
  }
  // Played again after a stop, the song starts from silence: the
  // synthesizer goes back to be silenced, and the song waits for one.
  bool Rewind() override {
    DeletePlayer();
    if (Synth && Synth->Synth) GiveBackSynthesizer(std::move(Synth));
    Synth.reset();
    return Failure.Code == QMUSIC_ERR_NONE;
  }
  // A new player from the file's start on the same synthesizer: the notes
  // still sounding at the song's end are released, not cut, and ring on into
  // its new start, which finds the controllers as a song's start does.
  bool Loop() override {
    if (!Synth) return true;  // not started yet: it starts at its beginning
    DeletePlayer();
    Fluid().AllNotesOff(Synth->Synth, -1);
    for (int Channel = 0; Channel < 16; ++Channel) Fluid().Controller(Synth->Synth, Channel, ResetControllers, 0);
    return StartPlayer(false);
  }

private:
  static constexpr long BlockFrames = 64;  // FluidSynth's block: the player's clock moves once a block
  static constexpr int ResetControllers = 121;  // the MIDI controller "reset all controllers"
  // A new player; the limiter starts again too unless the song goes on from its end (Loop).
  bool StartPlayer(bool FromSilence = true) {
    if (!Synth->Synth) return false;
    Player = Fluid().NewPlayer(Synth->Synth);
    if (!Player || Fluid().AddFile(Player, FileName.c_str()) != FLUID_OK || Fluid().Play(Player) != FLUID_OK)
      return false;
    EndTick = -1;
    if (FromSilence) {
      Limiter.Reset();
      RenderAhead();
    }
    AheadFrames = 0;
    Limited.clear();
    LimitedAt = 0;
    return true;
  }
  void DeletePlayer() {
    if (!Player) return;
    Fluid().Stop(Player);
    Fluid().DeletePlayer(Player);
    Player = nullptr;
  }
  // The next block of the song from the synthesizer into Block; 0 frames at its last event.
  long Synthesize(float* Block) {
    if (!Player || (EndTick >= 0 && Fluid().CurrentTick(Player) >= EndTick)) return 0;
    if (Fluid().Write(Synth->Synth, BlockFrames, Block, 0, 2, Block, 1, 2) != FLUID_OK) return 0;
    // The player reads the file in its first block.
    if (EndTick < 0) EndTick = Fluid().TotalTicks(Player);
    return BlockFrames;
  }
  // Renders the song's first LevelSeconds (fewer when it ends before) into
  // Lead and sets the song's gain from their loudness.
  void RenderAhead() {
    const long Blocks = std::lround(LevelSeconds * Rate / BlockFrames);
    Lead.assign(static_cast<size_t>(Blocks * BlockFrames * 2), 0.0f);
    LeadFrames = 0;
    LeadAt = 0;
    while (LeadFrames < Blocks * BlockFrames) {
      const long Got = Synthesize(Lead.data() + LeadFrames * 2);
      if (Got == 0) break;
      LeadFrames += Got;
    }
    tLoudnessMeter Meter(Rate);
    Meter.Add(Lead.data(), LeadFrames);
    const double Loudness = Meter.Integrated();
    if (Loudness <= tLoudnessMeter::AbsoluteGate) {
      Gain = UnmeasuredGain;
      return;
    }
    const double Level = std::pow(10, (MIDILoudness - Loudness) / 20);
    const double Peak = tLimiter::Peak(Lead.data(), LeadFrames);
    const double Peaks = std::max(Level * std::pow(10, -PeakRoom / 20), LimiterCeiling / Peak);
    Gain = std::clamp(static_cast<float>(std::min(Level, Peaks)), SmallestGain, LargestGain);
  }
  // The next block of the song into Block, at the song's gain: first what was
  // rendered ahead; 0 frames at its last event.
  long Render(std::vector<float>& Block) {
    long Got = 0;
    if (LeadAt < LeadFrames) {
      Got = std::min(BlockFrames, LeadFrames - LeadAt);
      std::copy_n(Lead.begin() + LeadAt * 2, Got * 2, Block.begin());
      LeadAt += Got;
    } else {
      Got = Synthesize(Block.data());
    }
    for (long I = 0; I < Got * 2; ++I) Block[static_cast<size_t>(I)] *= Gain;
    return Got;
  }
  // The block rendered ahead, limited now that the one after it is rendered
  // too, into Limited as 16-bit samples; false at the song's end.
  bool LimitNextBlock() {
    if (AheadFrames == 0) AheadFrames = Render(Ahead);
    if (AheadFrames == 0) return false;
    const long NextFrames = Render(Next);
    Limiter.Apply(Ahead.data(), AheadFrames, NextFrames ? tLimiter::Peak(Next.data(), NextFrames) : 0);
    Limited.resize(static_cast<size_t>(AheadFrames) * 2);
    for (size_t I = 0; I < Limited.size(); ++I) Limited[I] = static_cast<int16_t>(std::lround(Ahead[I] * 32767));
    LimitedAt = 0;
    std::swap(Ahead, Next);
    AheadFrames = NextFrames;
    return true;
  }
  std::string FileName;
  std::unique_ptr<tSynthesizer> Synth;  // nil until the sound font is loaded
  fluid_player_t* Player = nullptr;
  int EndTick = -1;  // the tick of the song's last event; -1 until the player has read the file
  tLimiter Limiter{LimiterCeiling, LimiterRelease, 44100};  // made for the song's rate in Start
  std::vector<float> Ahead = std::vector<float>(BlockFrames * 2), Next = std::vector<float>(BlockFrames * 2);
  long AheadFrames = 0;  // of Ahead, rendered and not yet limited
  std::vector<float> Lead;  // the song's first seconds, rendered ahead, before its gain
  long LeadFrames = 0, LeadAt = 0;  // of Lead, those rendered and those given out
  float Gain = UnmeasuredGain;      // the song's, set from Lead's loudness
  std::vector<int16_t> Limited;  // the block limited last
  size_t LimitedAt = 0;          // of Limited, the next value to give
};

// The decoder when Start succeeded; Error holds its code and reason either way.
template <class tKind, class... tArgs>
std::unique_ptr<tDecoder> Started(tOpenError& Error, tArgs&&... Args) {
  auto D = std::make_unique<tKind>();
  Error = D->Start(Args...);
  if (Error.Code != QMUSIC_ERR_NONE) return nullptr;
  return D;
}

// The file's signature, or why there is none (Error set).
std::optional<std::string> SignatureOf(const std::string& FileName, tOpenError& Error) {
  if (const std::string NoFile = NotAFileToRead(FileName); !NoFile.empty()) {
    Error = {QMUSIC_ERR_FILE_BAD, NoFile};
    return std::nullopt;
  }
  std::optional<std::string> Sign = Signature(FileName);
  if (!Sign) Error = {QMUSIC_ERR_FILE_NOTFOUND, std::strerror(errno)};
  else if (Sign->empty()) Error = {QMUSIC_ERR_FILE_BAD, "the file is empty"};
  else return Sign;
  return std::nullopt;
}

}  // namespace

tSoundFont FindSoundFont() {
  if (const char* Chosen = std::getenv("QMUSIC_SOUNDFONT")) {
    // FluidSynth would wait for ever in the open of a FIFO, on the thread that loads it.
    if (const std::string NoFile = NotAFileToRead(Chosen); !NoFile.empty()) return {Chosen + (": " + NoFile), false};
    return {Chosen, access(Chosen, R_OK) == 0};
  }
  static const char* const Places[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"};
  for (const char* Place : Places)
    if (access(Place, R_OK) == 0 && NotAFileToRead(Place).empty()) return {Place, true};
  return {Places[0], false};
}

std::string SoundFontFaultAtOnce(const std::string& Path) {
  // Opened without waiting: an open that would wait fails at once (EWOULDBLOCK).
  const int Font = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Font < 0) return "";
  close(Font);
  return NotASoundFont(Path);
}

namespace {

// FluidSynth reads a sound font's samples in parallel on every core its
// OpenMP runtime (loaded with it) offers, and the runtime's threads then spin
// a while waiting for more work. Loading ahead, while the program starts, one
// core is enough: the others stay with the start-up, whose first frame would
// wait for them. The setting holds for the calling thread only.
void LoadOnOneCore() {
  void* Runtime = dlopen("libgomp.so.1", RTLD_NOW | RTLD_NOLOAD);
  if (!Runtime) return;
  if (auto SetThreads = reinterpret_cast<void (*)(int)>(dlsym(Runtime, "omp_set_num_threads"))) SetThreads(1);
  dlclose(Runtime);  // only the reference taken here; FluidSynth keeps the runtime loaded
}

}  // namespace

void PrepareSynthesizer(int Rate) {
  std::lock_guard<std::mutex> Hold(Spare().Lock);
  // A refusal is kept until the library starts again, which tries the sound font again.
  if (Spare().Loading || (Spare().Ready && Spare().Ready->Rate == Rate && Spare().Ready->Error.empty())) return;
  Spare().Ready.reset();
  StartLoader([Rate] {
    pthread_setname_np(pthread_self(), "qmusic sf2");  // as tools list the threads
    Fluid();  // first: the OpenMP run time comes with it
    LoadOnOneCore();
    std::unique_ptr<tSynthesizer> Made = MakeSynthesizer(Rate);
    std::lock_guard<std::mutex> Done(Spare().Lock);
    Spare().Ready = std::move(Made);
    Spare().Loading = false;
  });
}

void FinishLoadingSynthesizer() {
  std::thread Loader;
  {
    std::lock_guard<std::mutex> Hold(Spare().Lock);
    Loader = std::move(Spare().Loader);
  }
  if (Loader.joinable()) Loader.join();
}

std::unique_ptr<tDecoder> OpenStreamDecoder(const std::string& FileName, tOpenError& Error) {
  const std::optional<std::string> Sign = SignatureOf(FileName, Error);
  if (!Sign) return nullptr;
  if (*Sign == "OggS") return Started<tVorbisDecoder>(Error, FileName);
  // A file named as Ogg Vorbis that is none is refused as such, not with
  // the reason the MP3 decoder would give; one that holds MP3 plays.
  const std::string Kind = KindOf(FileName);
  if (EndsWithNoCase(FileName, ".ogg") && Kind != "an MP3 file") {
    Error = {QMUSIC_ERR_FILE_FORMAT, "the file is no Ogg Vorbis file (it does not begin with \"OggS\"): " +
                                         WhatItIs(FileName)};
    return nullptr;
  }
  // libmpg123 searches a whole file for frame headers, and finds some in
  // the samples of a WAV file or any other long file: a file known to be of
  // another kind would play as seconds of noise or silence.
  if (!Kind.empty() && Kind != "an MP3 file") {
    Error = {QMUSIC_ERR_FILE_FORMAT, "the file is no MP3 file, " + WhatItIs(FileName)};
    return nullptr;
  }
  return Started<tMP3Decoder>(Error, FileName);
}

std::unique_ptr<tDecoder> OpenSongDecoder(const std::string& FileName, int Rate, tOpenError& Error) {
  const std::optional<std::string> Sign = SignatureOf(FileName, Error);
  if (!Sign) return nullptr;
  if (*Sign == "MThd") return Started<tMIDIDecoder>(Error, FileName, Rate);
  if (EndsWithNoCase(FileName, ".mid")) {
    Error = {QMUSIC_ERR_FILE_FORMAT, "the file is no MIDI file (it does not begin with \"MThd\"): " +
                                         WhatItIs(FileName)};
    return nullptr;
  }
  return Started<tModuleDecoder>(Error, FileName, Rate);
}
