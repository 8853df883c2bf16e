/*
 * Supplies the single out-of-line class definition that tTerrainTestDevice's declaration relies
 * on.
 */
#include "TestHeightMaps.h"

Q_DEFINE_CLASS(tTerrainTestDevice, tStandInRenderDevice)
