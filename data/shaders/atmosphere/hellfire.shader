!!QSS1.1
SurfaceShader {
 Texture0 {
  File textures\atmosphere\hellfire.bmp
 }
 Blend {
  BlendFunc GL_ONE GL_ONE_MINUS_SRC_ALPHA
 }
 Disable {
  DepthWrites
 }
 ShaderProgram {
  VertexProgram shaders\atmosphere\sky.vert
  FragmentProgram shaders\atmosphere\sky.frag
 }
}
