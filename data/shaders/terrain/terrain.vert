// Terrain vertices carry world positions and the normals of the full-resolution
// map: the fragment program colours and lights the ground from them, and
// gl_ClipVertex lets the waterline clip plane cut the tiles.
varying vec3 World;
varying vec3 Normal;
void main() {
  World = gl_Vertex.xyz;
  Normal = gl_Normal;
  gl_ClipVertex = gl_ModelViewMatrix * gl_Vertex;
  gl_Position = ftransform();
}
