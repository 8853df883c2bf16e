/*
 * Defines the light source class; its fields start at zero.
 */
#include "O_LightSource.h"

Q_DEFINE_CLASS(tLightSource, tQObject)
