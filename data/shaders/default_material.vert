// A mesh without a material: its normal in eye space, for the light that
// comes from over the viewer's shoulder.
varying vec3 Normal;
void main() {
  Normal = gl_NormalMatrix * gl_Normal;
  gl_Position = ftransform();
  gl_ClipVertex = gl_ModelViewMatrix * gl_Vertex;
}
