// tQSSLoader reads surface shader scripts (".SHADER", XQML of type QSS 1.1)
// into a shader through the XQML visit of its parent; it writes none.
#pragma once

#include "O_Shader.h"

class tQSSLoader : public tShaderLoader {
  Q_CLASS(tQSSLoader, tShaderLoader)
};
