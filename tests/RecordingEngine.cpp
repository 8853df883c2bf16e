/*
 * Supplies the Q_DEFINE_CLASS part of an engine whose methods are inline.
 */
#include "RecordingEngine.h"

Q_DEFINE_CLASS(tRecordingEngine, tEngine)
