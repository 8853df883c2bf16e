// A tree's quad: its texture coordinates and its world position, for the fog.
varying vec3 World;
void main() {
  World = gl_Vertex.xyz;
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = ftransform();
}
