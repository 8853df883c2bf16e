#include "O_RenderDevice.h"

Q_DEFINE_CLASS(tRenderDevice, tQObject)
