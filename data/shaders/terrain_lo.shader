!!QSS1.1
; The far tiles share the near tiles' program, so the two meet without a seam.
SurfaceShader {
  ShaderProgram {
    VertexProgram shaders\terrain\terrain.vert
    FragmentProgram shaders\terrain\terrain.frag
  }
}
