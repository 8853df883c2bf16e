/*
 * Holds just the class definition, since the event handlers have inline defaults.
 */
#include "I_Responder.h"

Q_DEFINE_CLASS(tGUIResponder, tGUIAtom)
