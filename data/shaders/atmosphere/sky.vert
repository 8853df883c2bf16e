// The sky dome: the direction from the eye to each vertex, for the scattering.
uniform vec4 CameraPos;
varying vec3 Dir;
void main() {
  Dir = gl_Vertex.xyz - CameraPos.xyz;
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = ftransform();
  // Mesa clips against user planes (the waterline) only through this.
  gl_ClipVertex = gl_ModelViewMatrix * gl_Vertex;
}
