/*
 * Maps virtual music names to Linux paths, and strips the creator from player classes that serve
 * only as bases.
 */
#include "A_StreamPlayer.h"

#include "Globals.h"
#include "O_FileSystem.h"

Q_DEFINE_CLASS(tStreamPlayer, tLoader)

std::string tStreamPlayer::SystemPath(const std::string& FileName) {
  return tFileSystem::LinuxPath(FileSystem->VirtualNameToPhysical(FileName));
}

void MarkAbstractPlayer(tClassInfo& Info) {
  Info.Abstract = true;
  Info.Create = nullptr;
}
