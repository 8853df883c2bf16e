/*
 * Defines the abstract height-map loader class under the parametrizable loader class.
 */
#include "O_HeightMapLoader.h"

Q_DEFINE_CLASS(tHeightMapLoader, tParametrizableLoader)
