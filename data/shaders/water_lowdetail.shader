!!QSS1.1
; The sea seen from high above: one flat colour, no waves.
SurfaceShader {
 ShaderProgram {
  VertexProgram shaders\water.vert
  FragmentProgram shaders\water_lowdetail.frag
 }
}
