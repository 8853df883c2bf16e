/*
 * Defines the class data of tRenderable, whose Render derived classes supply.
 */
#include "O_Renderable.h"

Q_DEFINE_CLASS(tRenderable, tQObject)
