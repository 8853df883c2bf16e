!!QSS1.1
SurfaceShader {
  Texture0 {
    File tree\tree.bmp
  }
  Blend {
    BlendFunc GL_SRC_ALPHA GL_ONE_MINUS_SRC_ALPHA
  }
  Disable {
    DepthWrites
  }
  ShaderProgram {
    VertexProgram tree\tree.vert
    FragmentProgram tree\tree.frag
  }
}
