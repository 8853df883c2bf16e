#include "O_Texture.h"

#include "Globals.h"
#include "O_INIFile.h"

Q_DEFINE_CLASS(tTextureResource, tResource)
Q_DEFINE_CLASS(tBitmapLoader, tLoader)

std::string tTextureResource::GetCachingDir() { return EngineINI->GetValue("ResourcesCache", "TexturesCachingDir"); }
