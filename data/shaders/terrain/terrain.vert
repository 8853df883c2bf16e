// Terrain vertices carry only positions, which are world positions: the
// fragment program colours and lights the ground from them, and gl_ClipVertex
// lets the waterline clip plane cut the tiles.
#version 120
varying vec3 World;
void main() {
  World = gl_Vertex.xyz;
  gl_ClipVertex = gl_ModelViewMatrix * gl_Vertex;
  gl_Position = ftransform();
}
