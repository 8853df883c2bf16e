!!QSS1.1
; The surface of a mesh object that names no material: a neutral grey lit
; from over the viewer's shoulder, so its shape shows on any background.
SurfaceShader {
 ShaderProgram {
  VertexProgram shaders\default_material.vert
  FragmentProgram shaders\default_material.frag
 }
}
