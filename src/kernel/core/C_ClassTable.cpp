#include "C_ClassTable.h"

#include "M_GenericMathServer.h"
#include "O_Linker.h"
#include "O_MathServer.h"
#include "O_Parametrizable.h"
#include "O_SubSystem.h"
#include "RS_ResourcesManager.h"

// The order is part of the engine's behaviour: keep new classes at their place
// in it (the number is each class's position in the engine's full table).
void RegisterBuiltInClasses(tLinker& Linker) {
  Linker.AddClass(tSubSystem::StaticClass());          // 7
  Linker.AddClass(tQObject::StaticClass());            // 8
  Linker.AddClass(tResourcesManager::StaticClass());   // 11
  Linker.AddClass(tQResourcesManager::StaticClass());  // 12
  Linker.AddClass(tLoader::StaticClass());             // 18
  Linker.AddClass(tMathServer::StaticClass());         // 19
  Linker.AddClass(tGenericMathServer::StaticClass());  // 92
}
