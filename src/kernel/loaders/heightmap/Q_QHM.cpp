#include "Q_QHM.h"

#include "Globals.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_Resource.h"
#include "Q_HeightMap.h"
#include "Utils.h"

Q_DEFINE_CLASS_WITH(tQHMLoader, tHeightMapLoader, [](tClassInfo& I) {
  I.FileExtension = [] { return std::string(".QHM"); };
  I.CanSave = [] { return false; };
})

tResource* tQHMLoader::LoadQHM(tIStream& Stream, const std::string& FileName) {
  tProcScope Trail("tQHMLoader.LoadQHM()");
  auto* HeightMap = Linker->InstantiateAs<tHeightMapResource>("tHeightMapResource", "");
  // Bound before the description is read, so that its messages name the file
  // (as written); the deviation cache files are named after it, upper-cased.
  HeightMap->FileName = UpCaseStr(FileName);
  HeightMap->WrittenName = FileName;
  Load(Stream, HeightMap);
  return HeightMap;
}
