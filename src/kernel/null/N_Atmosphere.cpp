#include "N_Atmosphere.h"

Q_DEFINE_CLASS(tNullAtmosphere, tAtmosphere)

void tNullAtmosphere::SetWeatherConditions(tWeatherConditions* Conditions) {
  // Called from the weather's own Instanciated: the linker touches nothing of
  // the object after that returns, and its callers do not keep the result.
  DisposeObject(Conditions);
}
