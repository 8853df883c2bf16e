!!QSS1.1
SurfaceShader {
  ShaderProgram {
    VertexProgram shaders\terrain\terrain.vert
    FragmentProgram shaders\terrain\terrain.frag
  }
}
