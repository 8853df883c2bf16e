/*
 * Registers the loader of surface shader scripts for ".SHADER" files, without saving.
 */
#include "L_QSSLoader.h"

Q_DEFINE_CLASS_WITH(tQSSLoader, tShaderLoader, [](tClassInfo& I) {
  I.FileExtension = [] { return std::string(".SHADER"); };
  I.CanSave = [] { return false; };
})
