/*
 * Defines the abstract OS rendering layer class; implementations supply the glyphs.
 */
#include "O_OSRenderingLayer.h"

Q_DEFINE_CLASS(tOSRenderingLayer, tQObject)
