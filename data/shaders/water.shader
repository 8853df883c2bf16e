!!QSS1.1
; The sea near the camera: two layers of waves drawn by the water program.
SurfaceShader {
 ShaderProgram {
  VertexProgram shaders\water.vert
  FragmentProgram shaders\water.frag
 }
}
