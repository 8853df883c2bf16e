/*
 * Defines the abstract vertex-array mender and geometry server classes, without operation bodies.
 */
#include "O_GeometryServer.h"

Q_DEFINE_CLASS(tVertexArrayMender, tQObject)
Q_DEFINE_CLASS(tGeometryServer, tQObject)
