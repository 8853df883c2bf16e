#include "Q_QHM.h"

#include "Globals.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_Resource.h"

Q_DEFINE_CLASS_WITH(tQHMLoader, tHeightMapLoader, [](tClassInfo& I) {
  I.FileExtension = [] { return std::string(".QHM"); };
  I.CanSave = [] { return false; };
})

tResource* tQHMLoader::LoadQHM(tIStream& Stream) {
  tProcScope Trail("tQHMLoader.LoadQHM()");
  auto* HeightMap = Linker->InstantiateAs<tResource>("tHeightMapResource", "");
  Load(Stream, HeightMap);
  return HeightMap;
}
