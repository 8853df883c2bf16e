/*
 * Fills a table of function pointers from a shared library, so that the audio code can call the
 * music library without being linked to it. Load either resolves the whole table or undoes itself
 * through Unload. The other audio code shares the one global table and may call through it only
 * between a successful Load and Unload.
 */
#include "A_MusicLibrary.h"

#include "Globals.h"
#include "O_OSSystem.h"

tMusicLibrary MusicLibrary;

namespace {

// The pointer type is deduced from the member passed in, so the cast follows the declaration in
// QMusic.h; a null address counts as a missing call.
template <class tCall>
bool Resolve(tOSLibrary* Library, tCall& Call, const char* Name) {
  void* P = nullptr;
  Library->GetProc(P, Name);
  Call = reinterpret_cast<tCall>(P);
  return P != nullptr;
}

}  // namespace

bool tMusicLibrary::Load(const std::string& Path) {
  Library = OSSystem->LoadLibrary(Path);
  if (!Library) return false;
  const bool All = Resolve(Library, GetVersion, "QMusic_GetVersion") && Resolve(Library, Init, "QMusic_Init") &&
                   Resolve(Library, Close, "QMusic_Close") && Resolve(Library, GetError, "QMusic_GetError") &&
                   Resolve(Library, ErrorString, "QMusic_ErrorString") &&
                   Resolve(Library, GetErrorReason, "QMusic_GetErrorReason") &&
                   Resolve(Library, GetSoundFont, "QMusic_GetSoundFont") &&
                   Resolve(Library, StreamOpen, "QMusic_Stream_Open") &&
                   Resolve(Library, StreamPlay, "QMusic_Stream_Play") &&
                   Resolve(Library, StreamClose, "QMusic_Stream_Close") &&
                   Resolve(Library, SetSFXMasterVolume, "QMusic_SetSFXMasterVolume") &&
                   Resolve(Library, SetVolume, "QMusic_SetVolume") &&
                   Resolve(Library, SetVolumeAbsolute, "QMusic_SetVolumeAbsolute") &&
                   Resolve(Library, LoadSong, "QMusic_LoadSong") && Resolve(Library, PlaySong, "QMusic_PlaySong") &&
                   Resolve(Library, StopSong, "QMusic_StopSong") && Resolve(Library, FreeSong, "QMusic_FreeSong") &&
                   Resolve(Library, SetMasterVolume, "QMusic_SetMasterVolume");
  // The chain stops at the first missing name, with the earlier pointers already set; Unload puts
  // them back to null.
  if (!All) Unload();
  return All;
}

// Needs a loaded library, since it calls through the table; an empty reason adds no brackets.
std::string tMusicLibrary::ErrorText() const {
  const std::string Reason = GetErrorReason();
  return std::string(ErrorString(GetError())) + (Reason.empty() ? "" : " (" + Reason + ")");
}

void tMusicLibrary::Unload() {
  if (Library) {
    Library->Done();
    delete Library;
  }
  *this = tMusicLibrary();
}
