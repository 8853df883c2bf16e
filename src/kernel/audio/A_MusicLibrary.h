// tMusicLibrary: the music library's calls (musiclib, QMusic.h), resolved by
// name from the shared library that the audio subsystem loads at start-up
// and releases at shut-down. The music players reach it as MusicLibrary.
#pragma once

#include <string>

#include "QMusic.h"

class tOSLibrary;

// Where the audio subsystem loads the library from, relative to the working
// directory (the game folder), and the name its start-up messages give.
inline const std::string MusicLibraryPath = "data/system/libqmusic.so";
inline const std::string MusicLibraryName = "libqmusic.so";
// The channels the library is started with: 0 .. MusicChannels - 1.
constexpr int MusicChannels = 32;

class tMusicLibrary {
public:
  // Loads the library at Path and resolves every call; false, with nothing
  // loaded, when the file or one of the calls is missing.
  bool Load(const std::string& Path);
  void Unload();
  bool IsLoaded() const { return Library != nullptr; }
  // The library's text for its last error, followed by the decoder's reason
  // when it gave one: "Unknown file format (libxmp does not know ...)".
  std::string ErrorText() const;

  decltype(&QMusic_GetVersion) GetVersion = nullptr;
  decltype(&QMusic_Init) Init = nullptr;
  decltype(&QMusic_Close) Close = nullptr;
  decltype(&QMusic_GetError) GetError = nullptr;
  decltype(&QMusic_ErrorString) ErrorString = nullptr;
  decltype(&QMusic_GetErrorReason) GetErrorReason = nullptr;
  decltype(&QMusic_GetSoundFont) GetSoundFont = nullptr;
  decltype(&QMusic_Stream_Open) StreamOpen = nullptr;
  decltype(&QMusic_Stream_Play) StreamPlay = nullptr;
  decltype(&QMusic_Stream_Close) StreamClose = nullptr;
  decltype(&QMusic_SetSFXMasterVolume) SetSFXMasterVolume = nullptr;
  decltype(&QMusic_SetVolume) SetVolume = nullptr;
  decltype(&QMusic_SetVolumeAbsolute) SetVolumeAbsolute = nullptr;
  decltype(&QMusic_LoadSong) LoadSong = nullptr;
  decltype(&QMusic_PlaySong) PlaySong = nullptr;
  decltype(&QMusic_StopSong) StopSong = nullptr;
  decltype(&QMusic_FreeSong) FreeSong = nullptr;
  decltype(&QMusic_SetMasterVolume) SetMasterVolume = nullptr;

private:
  tOSLibrary* Library = nullptr;
};

extern tMusicLibrary MusicLibrary;
