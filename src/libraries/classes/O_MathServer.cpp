/*
 * Defines the abstract math server class; implementations supply the calculations.
 */
#include "O_MathServer.h"

Q_DEFINE_CLASS(tMathServer, tQObject)
