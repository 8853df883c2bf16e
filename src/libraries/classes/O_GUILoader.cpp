/*
 * Defines the layout loader class; concrete loaders do the parsing.
 */
#include "O_GUILoader.h"

Q_DEFINE_CLASS(tUserInterfaceLoader, tLoader)
