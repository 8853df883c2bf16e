// Terrain vertices carry only positions: the height picks the colour, and
// gl_ClipVertex lets the waterline clip plane cut the tiles.
#version 120
varying float Height;
varying vec2 Detail;
void main() {
  Height = gl_Vertex.z;
  Detail = gl_Vertex.xy * (92.0 / 1025.0);
  gl_ClipVertex = gl_ModelViewMatrix * gl_Vertex;
  gl_Position = ftransform();
}
